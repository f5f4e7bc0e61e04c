#pragma once
// SpeechVoiceEngine: the runtime's Speech service as Voice's engine. Its end
// and cancel notices both reach on_done.

#include "runtime/Lifetime.h"
#include "shell/VoiceEngine.h"

namespace tlw {

class SpeechVoiceEngine : public VoiceEngine {
public:
    explicit SpeechVoiceEngine(Speech& speech);
    SpeechVoiceEngine(const SpeechVoiceEngine&) = delete;
    SpeechVoiceEngine& operator=(const SpeechVoiceEngine&) = delete;

    std::vector<SpeechVoice> voices() const override { return m_speech.voices(); }
    std::vector<SpeechVoice> voices_for_language(std::string_view tag) const override
    {
        return m_speech.voices_for_language(tag);
    }
    bool speak(const std::string& text, const SpeakOptions& options) override { return m_speech.speak(text, options); }
    void stop() override { m_speech.stop(); }
    bool is_speaking() const override { return m_speech.is_speaking(); }

private:
    void notify(int64_t id);

    Speech& m_speech;
    Lifetime m_lifetime;
};

} // namespace tlw
