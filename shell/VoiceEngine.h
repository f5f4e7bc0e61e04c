#pragma once
// VoiceEngine: what Voice needs of a text-to-speech engine: the voice list,
// speaking with an utterance id, stopping, whether it is still speaking, and
// one notice when an utterance has ended or was cancelled. SpeechVoiceEngine
// adapts the runtime's Speech service; tests give a scripted fake.

#include "runtime/Speech.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class VoiceEngine {
public:
    virtual ~VoiceEngine() = default;

    // Every voice, in the engine's order.
    virtual std::vector<SpeechVoice> voices() const = 0;
    // The voices that speak a language tag, best first (empty when none).
    virtual std::vector<SpeechVoice> voices_for_language(std::string_view tag) const = 0;
    virtual bool speak(const std::string& text, const SpeakOptions& options) = 0;
    virtual void stop() = 0;
    virtual bool is_speaking() const = 0;

    // Called on the main thread with the id of an utterance that ended or was cancelled.
    std::function<void(int64_t)> on_done;
};

} // namespace tlw
