/*
 * Keeps a queue of utterances in step with two asynchronous partners, the synthesis worker and the
 * audio playback. speak() appends an utterance and sends its job to the engine; the result is
 * posted to the main thread, where on_synthesised() stores the sound and start_front() plays it
 * once it is at the front. The end of a sound removes the front and starts the next. Job numbers
 * tie late results and end callbacks to their utterance, and notices are collected until poll()
 * emits them.
 */
#include "runtime/Speech.h"

#include "runtime/App.h"
#include "runtime/Log.h"

#include <algorithm>

namespace tlw {

Speech::Speech(App& app, Audio& audio)
    : m_app(app)
    , m_audio(audio)
    , m_alive(m_lifetime.observe())
    , m_engine([this](SynthesisResult result) {
        // On the worker thread: only the queue is touched here.
        LifetimeObserver alive = m_alive;
        // The service may be gone by the time the post runs, so the observer travels with it and
        // is checked before the pointer is used.
        m_app.main_thread().post([this, alive, result = std::move(result)]() mutable {
            if (alive.alive())
                on_synthesised(std::move(result));
        });
    })
{
}

Speech::~Speech()
{
    for (auto& utterance : m_queue)
        if (utterance.voice)
            m_audio.stop(utterance.voice);
    // The engine's worker is still running here and is joined when the member is destroyed; ending
    // the lifetime first makes results still in the main-thread queue do nothing.
    m_lifetime.end();
}

std::vector<SpeechVoice> Speech::voices_for_language(std::string_view tag) const
{
    std::string wanted = SpeechVoice::normalised_tag(tag);
    std::vector<SpeechVoice> exact, narrower;
    if (wanted.empty())
        return exact;
    for (auto& voice : m_engine.voices()) {
        bool is_exact = false, is_narrower = false;
        for (auto& language : voice.languages) {
            std::string have = SpeechVoice::normalised_tag(language);
            is_exact = is_exact || have == wanted;
            // The added hyphen limits the prefix to whole subtags: "en" matches "en-gb" but not
            // "eng".
            is_narrower = is_narrower || have.rfind(wanted + "-", 0) == 0;
        }
        if (is_exact)
            exact.push_back(voice);
        else if (is_narrower)
            narrower.push_back(voice);
    }
    exact.insert(exact.end(), narrower.begin(), narrower.end());
    return exact;
}

bool Speech::speak(const std::string& text, const SpeakOptions& options)
{
    if (m_engine.state() == SpeechEngine::State::FAILED)
        return false;
    if (options.interrupt)
        cancel_all();
    Utterance utterance;
    utterance.id = options.utterance_id;
    // Numbers rise with each call, which lets cancel_all() cancel the whole queue by its last job
    // alone.
    utterance.job = m_next_job++;
    m_queue.push_back(utterance);
    SynthesisRequest request;
    request.job = utterance.job;
    request.text = text;
    request.voice_id = options.voice_id;
    request.volume = options.volume;
    request.pitch = options.pitch;
    request.rate = options.rate;
    m_engine.synthesise(std::move(request));
    return true;
}

void Speech::stop() { cancel_all(); }

void Speech::cancel_all()
{
    if (m_queue.empty())
        return;
    m_engine.cancel_through(m_queue.back().job);
    for (auto& utterance : m_queue) {
        if (utterance.voice)
            m_audio.stop(utterance.voice);
        m_notices.push_back({ NoticeKind::CANCELLED, utterance.id });
    }
    m_queue.clear();
}

void Speech::on_synthesised(SynthesisResult result)
{
    auto it = std::find_if(m_queue.begin(), m_queue.end(), [&](const Utterance& u) { return u.job == result.job; });
    if (it == m_queue.end())
        return; // cancelled meanwhile
    if (!result.ok) {
        if (!result.cancelled)
            Log::warn("[Speech] utterance %lld not spoken: %s", static_cast<long long>(it->id), result.error.c_str());
        m_notices.push_back({ NoticeKind::CANCELLED, it->id });
        // Worked out before erase(), which invalidates the iterator. Losing an utterance further
        // back does not affect the one that is playing.
        bool was_front = it == m_queue.begin();
        m_queue.erase(it);
        if (was_front)
            start_front();
        return;
    }
    it->synthesised = true;
    it->sound = AudioStream::from_pcm(result.samples, result.sample_rate, 1);
    start_front();
}

void Speech::start_front()
{
    while (!m_queue.empty()) {
        Utterance& front = m_queue.front();
        // Either the front still waits for its samples or it is already playing; later utterances
        // wait behind it even when their sound is ready.
        if (!front.synthesised || front.voice)
            return;
        double seconds = front.sound->duration();
        m_notices.push_back({ NoticeKind::STARTED, front.id, seconds });
        // A sound of no length is started and ended without being played, and the loop goes on to
        // the next utterance.
        if (seconds <= 0) {
            m_notices.push_back({ NoticeKind::ENDED, front.id });
            m_queue.pop_front();
            continue;
        }
        // Copied because the reference ends with the queue entry, while the callback needs the
        // number later to check that its utterance is still the front.
        uint64_t job = front.job;
        front.voice = m_audio.play(front.sound, {}, [this, job] { on_sound_end(job); });
        return;
    }
}

void Speech::on_sound_end(uint64_t job)
{
    if (m_queue.empty() || m_queue.front().job != job)
        return;
    m_notices.push_back({ NoticeKind::ENDED, m_queue.front().id });
    m_queue.pop_front();
    start_front();
}

void Speech::poll()
{
    // Notices raised from here on wait for the next poll.
    auto notices = std::move(m_notices);
    m_notices.clear();
    for (auto& notice : notices) {
        switch (notice.kind) {
        case NoticeKind::STARTED:
            utterance_started.emit(notice.id, notice.seconds);
            break;
        case NoticeKind::ENDED:
            utterance_ended.emit(notice.id);
            break;
        case NoticeKind::CANCELLED:
            utterance_cancelled.emit(notice.id);
            break;
        }
    }
}

} // namespace tlw
