/*
 * Connects the speech service's two notices to notify, bound to m_lifetime, and passes the id on
 * only when on_done is set.
 */
#include "shell/SpeechVoiceEngine.h"

namespace tlw {

SpeechVoiceEngine::SpeechVoiceEngine(Speech& speech)
    : m_speech(speech)
{
    m_speech.utterance_ended.connect(m_lifetime, [this](int64_t id) { notify(id); });
    m_speech.utterance_cancelled.connect(m_lifetime, [this](int64_t id) { notify(id); });
}

void SpeechVoiceEngine::notify(int64_t id)
{
    if (on_done)
        on_done(id);
}

} // namespace tlw
