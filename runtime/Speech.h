#pragma once
// Speech: the text-to-speech service. speak() hands the text to the
// SpeechEngine (espeak-ng on its worker thread); the synthesised samples come
// back through the App's main-thread queue and play through the Audio
// service as an effect voice, utterance after utterance. The notices
// (started, with the sound's length; ended; cancelled) are emitted on the
// main thread in the service-poll phase after the event, so a listener may
// speak or stop from them. An utterance ends only when its whole sound has
// played (by the Audio service's clock, so also with no audio device); a
// cancelled utterance gets its cancel notice and never an end notice.
// Without the build switch (TLW_SPEECH) or when espeak-ng fails to start,
// speak() returns false and nothing is ever noticed.

#include "runtime/Audio.h"
#include "runtime/Lifetime.h"
#include "runtime/Service.h"
#include "runtime/Signal.h"
#include "runtime/SpeechEngine.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class App;

struct SpeakOptions {
    std::string voice_id; // a SpeechVoice id; empty for the engine's default
    int volume = 100; // 0 to 100
    double pitch = 1.0; // 0 to 2
    double rate = 1.0; // 0.1 to 10
    int64_t utterance_id = 0; // the caller's id, given back in the notices
    bool interrupt = false; // cancel everything queued or speaking first; else queue behind it
};

class Speech : public Service {
public:
    Speech(App& app, Audio& audio);
    ~Speech() override;
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    static bool is_built() { return SpeechEngine::is_built(); }
    // Built and started, with the voice list read (the engine starts in the background).
    bool is_ready() const { return m_engine.state() == SpeechEngine::State::READY; }
    bool wait_until_started(double timeout_seconds) const { return m_engine.wait_until_started(timeout_seconds); }

    std::vector<SpeechVoice> voices() const { return m_engine.voices(); }
    // Voices that speak a language tag ("en-US", "en_us", "zh", ...): those
    // with the tag itself first, then those with a narrower tag ("en" finds
    // "en-gb-scotland"), each group in the engine's order. Empty until ready.
    std::vector<SpeechVoice> voices_for_language(std::string_view tag) const;

    // False when speech is not built or the engine failed.
    bool speak(const std::string& text, const SpeakOptions& options);
    void stop(); // cancels everything queued or speaking
    bool is_speaking() const { return !m_queue.empty(); }

    Signal<int64_t, double> utterance_started; // id, the sound's length in seconds
    Signal<int64_t> utterance_ended;
    Signal<int64_t> utterance_cancelled;

    void poll() override;

private:
    enum class NoticeKind { STARTED, ENDED, CANCELLED };
    struct Notice {
        NoticeKind kind;
        int64_t id;
        double seconds = 0;
    };
    struct Utterance {
        int64_t id = 0;
        uint64_t job = 0;
        bool synthesised = false;
        std::shared_ptr<const AudioStream> sound;
        Audio::VoiceId voice = 0;
    };

    void on_synthesised(SynthesisResult result);
    void start_front();
    void on_sound_end(uint64_t job);
    void cancel_all();

    App& m_app;
    Audio& m_audio;
    Lifetime m_lifetime; // posts from the worker check it before touching the service
    LifetimeObserver m_alive;
    uint64_t m_next_job = 1;
    std::deque<Utterance> m_queue; // the front is speaking or next
    std::vector<Notice> m_notices;
    SpeechEngine m_engine; // last: its worker stops first
};

} // namespace tlw
