/*
 * Runs espeak-ng on one worker thread per engine. run() starts the library once per process,
 * publishes the voices and the state, then takes requests in order and hands results to the done
 * callback on that same thread. The engine's mutex guards its requests and voices, while a
 * separate process-wide lock guards the library. Cancelling and destruction reach a running
 * synthesis through atomics that its sample callback polls. Without the build switch no thread
 * starts and the state is FAILED from construction.
 */
#include "runtime/SpeechEngine.h"

#include "runtime/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#if defined(TLW_HAS_SPEECH)
#include <espeak-ng/speak_lib.h>
#endif

namespace tlw {

#if defined(TLW_HAS_SPEECH)
namespace {

// What the synthesis callback needs; espeak-ng hands it back as user data.
struct Collecting {
    // The job is a copy; the pointers lead to the engine's atomics and to the result being filled.
    uint64_t job;
    const std::atomic<uint64_t>* cancel_through;
    const std::atomic<bool>* abort;
    std::vector<int16_t>* samples;
};

int collect_samples(short* wav, int count, espeak_EVENT* events)
{
    auto* into = events ? static_cast<Collecting*>(events->user_data) : nullptr;
    if (!into)
        return 0;
    // Checked at every block of samples, so a long text stops early. After cancelling through job
    // 5, job 5 stops here and job 6 goes on.
    if (into->job <= into->cancel_through->load() || into->abort->load())
        return 1; // stop synthesising
    if (wav && count > 0)
        into->samples->insert(into->samples->end(), wav, wav + count);
    return 0;
}

std::vector<SpeechVoice> list_voices()
{
    std::vector<SpeechVoice> out;
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    for (size_t i = 0; voices && voices[i]; ++i) {
        const espeak_VOICE* v = voices[i];
        SpeechVoice voice;
        voice.id = v->identifier ? v->identifier : "";
        voice.name = v->name ? v->name : voice.id;
        // Languages: a priority byte, a NUL-terminated tag, ... and a final 0.
        struct Tag {
            int priority;
            std::string tag;
        };
        std::vector<Tag> tags;
        // Each round reads the priority byte, then the tag, and steps over its NUL to the next
        // priority or the final 0. The entries 5 "en" and 2 "en-gb" sort to "en-gb", "en", so
        // "en-gb" becomes the voice's main language.
        for (const char* p = v->languages; p && *p;) {
            int priority = static_cast<unsigned char>(*p++);
            std::string tag(p);
            p += tag.size() + 1;
            tags.push_back({ priority, std::move(tag) });
        }
        std::stable_sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) { return a.priority < b.priority; });
        for (auto& t : tags)
            voice.languages.push_back(t.tag);
        if (!voice.languages.empty())
            voice.language = voice.languages.front();
        // The id is what a request uses to select a voice, so one without an identifier is left
        // out.
        if (!voice.id.empty())
            out.push_back(std::move(voice));
    }
    return out;
}

// espeak-ng is one global state per process, and it cannot be shut down and
// started again: the second espeak_Terminate() never returns. So it starts
// once, on the first engine's worker, stays up until the process ends, and
// every call into it is made under one lock (two engines may briefly live
// at once, one App after another).
struct EspeakProcess {
    std::mutex lock;
    bool tried = false;
    int sample_rate = 0; // 0 when it failed to start
    std::vector<SpeechVoice> voices;
    std::string voice; // the voice set last
};

EspeakProcess& espeak_process()
{
    static EspeakProcess process;
    return process;
}

} // namespace
#endif

bool SpeechEngine::is_built()
{
#if defined(TLW_HAS_SPEECH)
    return true;
#else
    return false;
#endif
}

SpeechEngine::SpeechEngine(Done on_done)
    : m_on_done(std::move(on_done))
{
#if defined(TLW_HAS_SPEECH)
    m_thread = std::thread([this] { run(); });
#else
    m_state = State::FAILED;
#endif
}

SpeechEngine::~SpeechEngine()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that the worker cannot miss it between testing its wait condition
        // and falling asleep. Requests still waiting are dropped without a result.
        m_stopping = true;
        m_requests.clear();
    }
    // Ends a synthesis in progress at its next block; otherwise the join would wait for the whole
    // text.
    m_abort = true;
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool SpeechEngine::wait_until_started(double timeout_seconds) const
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::duration<double>(timeout_seconds),
        [this] { return m_state.load() != State::STARTING; });
    // True means that starting is over, whether it ended in READY or FAILED; false means the
    // timeout came first.
    return m_state.load() != State::STARTING;
}

std::vector<SpeechVoice> SpeechEngine::voices() const
{
    std::lock_guard lock(m_mutex);
    return m_voices;
}

void SpeechEngine::synthesise(SynthesisRequest request)
{
    // After a failure no worker is left to take requests, so this one is dropped and the done
    // callback is not called for it.
    if (m_state.load() == State::FAILED)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    // Callers of wait_until_started() sleep on the same condition variable, so waking a single
    // waiter could miss the worker.
    m_wake.notify_all();
}

void SpeechEngine::cancel_through(uint64_t job)
{
    uint64_t seen = m_cancel_through.load();
    // Raises the mark and never lowers it: at 7, a call with 5 changes nothing. A failed exchange
    // reloads the current mark into seen, and the loop tests again.
    while (seen < job && !m_cancel_through.compare_exchange_weak(seen, job)) {
    }
}

void SpeechEngine::run()
{
#if defined(TLW_HAS_SPEECH)
    EspeakProcess& espeak = espeak_process();
    int rate = 0;
    std::vector<SpeechVoice> voices;
    {
        std::lock_guard lock(espeak.lock);
        if (!espeak.tried) {
            // Set before the attempt, so after a failure later engines do not try again; they read
            // a rate of 0 and fail too.
            espeak.tried = true;
            int started = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
            if (started > 0) {
                espeak_SetSynthCallback(collect_samples);
                espeak.sample_rate = started;
                espeak.voices = list_voices();
            }
        }
        rate = espeak.sample_rate;
        voices = espeak.voices;
    }
    if (rate <= 0) {
        Log::warn("[Speech] espeak-ng did not start (its voice data may be missing); speech is off");
        std::lock_guard lock(m_mutex);
        m_state = State::FAILED;
        m_wake.notify_all();
        return;
    }
    {
        // Voices and state change under one lock, so a caller that sees READY and then asks for
        // voices() gets the full list.
        std::lock_guard lock(m_mutex);
        m_voices = std::move(voices);
        m_state = State::READY;
        Log::info("[Speech] espeak-ng ready: %zu voices, %d Hz", m_voices.size(), rate);
    }
    m_wake.notify_all();

    for (;;) {
        SynthesisRequest request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
            if (m_stopping)
                break;
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        // A job cancelled while it waited is skipped without a result.
        if (request.job <= m_cancel_through.load())
            continue;

        SynthesisResult result;
        result.job = request.job;
        result.sample_rate = rate;
        std::string voice = request.voice_id.empty() ? std::string("en") : request.voice_id;
        // Held from choosing the voice to the end of the synthesis, because voice and parameters
        // are global to the library and another engine could change them in between. It is
        // released before the done callback runs.
        std::unique_lock espeak_lock(espeak.lock);
        if (voice != espeak.voice) {
            if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
                // The remembered name is forgotten after a failure, so the next request selects
                // its voice anew.
                espeak.voice.clear();
                espeak_lock.unlock();
                result.error = strf("no voice '%s'", voice.c_str());
                m_on_done(std::move(result));
                continue;
            }
            espeak.voice = voice;
        }
        // espeak-ng's scales: rate in words a minute (175 normal, 80 to 450),
        // pitch 0 to 100 (50 normal), volume 0 to 200 (100 normal).
        espeak_SetParameter(espeakRATE, int(std::lround(std::clamp(175.0 * request.rate, 80.0, 450.0))), 0);
        // Parameters outlast a request, so all three are set each time. A pitch of 1.2 becomes 60,
        // and a rate of 3 would be 525 and is held at 450.
        espeak_SetParameter(espeakPITCH, int(std::lround(std::clamp(50.0 * request.pitch, 0.0, 100.0))), 0);
        // Stops at espeak-ng's normal level, so a request can lower the loudness but not raise it
        // above normal.
        espeak_SetParameter(espeakVOLUME, std::clamp(request.volume, 0, 100), 0);

        Collecting into { request.job, &m_cancel_through, &m_abort, &result.samples };
        // In synchronous mode the call returns after the last callback, so the local collecting
        // struct lives long enough. The size includes the terminating NUL.
        espeak_ERROR rc = espeak_Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0,
            espeakCHARS_UTF8, nullptr, &into);
        espeak_lock.unlock();
        if (m_abort.load())
            break;
        // Tested before the return code, so a synthesis stopped by a cancel is reported as
        // cancelled and not as an error.
        if (request.job <= m_cancel_through.load()) {
            result.cancelled = true;
        } else if (rc != EE_OK) {
            result.error = strf("synthesis failed (%d)", int(rc));
        } else {
            result.ok = true;
        }
        m_on_done(std::move(result));
    }
#endif
}

} // namespace tlw
