#pragma once
// FakeVoiceEngine: a scripted speech engine for Voice's users. Its voice list
// is given, every speak call is recorded, is_speaking() answers `speaking`,
// and a test sends end or cancel notices itself with finish().

#include "shell/VoiceEngine.h"

#include <algorithm>
#include <functional>

namespace tlw::test {

class FakeVoiceEngine : public VoiceEngine {
public:
    struct Spoken {
        std::string text;
        SpeakOptions options;
    };

    std::vector<SpeechVoice> script;
    std::vector<Spoken> spoken;
    int stops = 0;
    bool speaking = false;
    // With a clock, each utterance speaks for `length` seconds of it (infinity: never ends).
    std::function<double()> clock;
    double length = 0;
    double started = 0;

    static SpeechVoice voice(std::string id, std::string language)
    {
        return SpeechVoice { id, id, language, { language } };
    }

    std::vector<SpeechVoice> voices() const override { return script; }
    std::vector<SpeechVoice> voices_for_language(std::string_view tag) const override
    {
        std::string wanted = SpeechVoice::normalised_tag(tag);
        std::vector<SpeechVoice> exact, narrower;
        for (const SpeechVoice& v : script) {
            bool e = false, n = false;
            for (const std::string& language : v.languages) {
                std::string have = SpeechVoice::normalised_tag(language);
                e = e || have == wanted;
                n = n || have.rfind(wanted + "-", 0) == 0;
            }
            if (e)
                exact.push_back(v);
            else if (n)
                narrower.push_back(v);
        }
        exact.insert(exact.end(), narrower.begin(), narrower.end());
        return exact;
    }
    bool speak(const std::string& text, const SpeakOptions& options) override
    {
        spoken.push_back({ text, options });
        speaking = true;
        if (clock)
            started = clock();
        return true;
    }
    void stop() override
    {
        ++stops;
        speaking = false;
    }
    bool is_speaking() const override { return speaking && (!clock || clock() - started < length); }

    // The engine's end (or cancel) notice of an utterance.
    void finish(int64_t id)
    {
        if (on_done)
            on_done(id);
    }
};

} // namespace tlw::test
