#pragma once
// SpeechEngine: espeak-ng on a worker thread of its own. espeak-ng keeps
// global state and is not thread-safe, so every call to it (start, the voice
// list, synthesis) runs on an engine's worker under one process-wide lock.
// It is started once per process and never shut down: it cannot be started
// again after a shutdown. Synthesis uses its
// synchronous mode: the samples of one request are collected into a PCM
// buffer and handed to `on_done`, on the worker thread; the caller moves
// them to the main thread. Requests run in order; a cancelled request is
// skipped, or cut off while it is being synthesised.
// Built without speech (TLW_SPEECH off), the engine never starts.

#include "runtime/AsciiCase.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tlw {

struct SpeechVoice {
    std::string id; // the engine's voice identifier, such as "gmw/en-US"
    std::string name; // a readable name, such as "English (America)"
    std::string language; // the voice's main language tag, lower case, such as "en-us"
    std::vector<std::string> languages; // every tag it speaks, best first

    // A language tag in the form of `language`: lower case, '-' between its
    // parts ("en_US" -> "en-us"), so that tags written either way compare equal.
    static std::string normalised_tag(std::string_view tag)
    {
        std::string out;
        for (char c : tag)
            out += c == '_' ? '-' : AsciiCase::lower(c);
        return out;
    }
};

struct SynthesisRequest {
    uint64_t job = 0; // increasing
    std::string text; // UTF-8
    std::string voice_id; // empty: the engine's default voice
    int volume = 100; // 0 to 100
    double pitch = 1.0; // 0 to 2, 1 is the voice's own
    double rate = 1.0; // 0.1 to 10, 1 is the voice's normal speed
};

struct SynthesisResult {
    uint64_t job = 0;
    bool ok = false;
    bool cancelled = false;
    std::string error;
    std::vector<int16_t> samples; // mono
    int sample_rate = 0;
};

class SpeechEngine {
public:
    enum class State { STARTING, READY, FAILED };
    using Done = std::function<void(SynthesisResult)>;

    // Starts the worker (nothing when built without speech); `on_done` is
    // called on the worker thread for every request that was not skipped.
    explicit SpeechEngine(Done on_done);
    ~SpeechEngine(); // cuts off the current request and joins the worker
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    static bool is_built();
    State state() const { return m_state.load(); }
    // Waits (a real wait, for tests and tools) until the engine is no longer starting.
    bool wait_until_started(double timeout_seconds) const;
    std::vector<SpeechVoice> voices() const; // empty until READY

    void synthesise(SynthesisRequest request);
    // Every request with a job number up to `job` is dropped or cut off.
    void cancel_through(uint64_t job);

private:
    void run();

    Done m_on_done;
    std::atomic<State> m_state { State::STARTING };
    std::atomic<uint64_t> m_cancel_through { 0 };
    std::atomic<bool> m_abort { false }; // set when stopping: cuts off the current request
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    bool m_stopping = false;
    std::deque<SynthesisRequest> m_requests;
    std::vector<SpeechVoice> m_voices;
    std::thread m_thread;
};

} // namespace tlw
