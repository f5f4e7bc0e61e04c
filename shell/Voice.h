#pragma once
// Voice: the global service that speaks prompts in the current language. A
// prompt is a translation key ("coach/hint_default") or a finished sentence.
// Recorded clips come first: voice/<locale>/<name>.clip beside the packaged
// resources (Ogg Vorbis whatever the extension), found by the prompt's key or,
// for a sentence without one, by its text key (an MD5 of its text). Without a
// clip the text-to-speech engine speaks it with a voice chosen for the
// locale, once its voice list can be trusted (6 s after process start).
//
// One utterance at a time. Every utterance (a clip list or a sentence of
// speech) gets an id that is never reused; a notice that a clip or sentence
// ended only counts for the current id, so a cut-off utterance's late end
// never ends or advances a newer one. Clips play through the Audio service
// without a holder, so they go on under the whole-app pause, as the service
// does; they are opened once and cached by path until exit. Main thread only.

#include "runtime/Audio.h"
#include "runtime/AudioStream.h"
#include "runtime/Service.h"
#include "shell/VoiceEngine.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class App;

struct VoiceSetup {
    std::filesystem::path resources; // the folder holding voice/
    std::function<bool()> stored_voice_on; // the user's voice option; may be empty (on)
    std::function<int64_t()> process_ms; // milliseconds since process start
    std::unique_ptr<VoiceEngine> engine; // null: no speech
    bool supported = false; // speech may be used (built and not headless)

    // The packaged resources, the process clock and, when the build has
    // speech and the display is not headless, the App's Speech service.
    static VoiceSetup from_system(App& app, std::function<bool()> stored_voice_on);
};

class Voice : public Service {
public:
    static constexpr int VOLUME = 80;
    static constexpr double RATE = 1.0;
    static constexpr double PITCH = 1.0;
    static constexpr int64_t TTS_GRACE_MS = 6000;

    Voice(App& app, VoiceSetup setup);
    ~Voice() override;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Each returns the utterance id, or 0 when nothing is spoken.
    // A text with "/" is a key: its translation is spoken, the key is the clip key.
    int64_t say(const std::string& text, bool interrupt = true);
    // The clip of `key`, else the clip of the sentence's text key, else speech.
    int64_t say_text(const std::string& spoken, const std::string& key = "", bool interrupt = true);
    // All clips of `keys` back to back as one utterance; when any is missing,
    // `spoken` goes to speech instead.
    int64_t say_keys(const std::vector<std::string>& keys, const std::string& spoken, bool interrupt = true);
    void stop();
    bool is_speaking();
    void set_enabled(bool on);
    bool is_enabled() const { return m_enabled; }
    bool is_supported() const { return m_supported; }
    // "clip", "tts", or "" when the latest request spoke nothing.
    const std::string& last_source() const { return m_last_source; }
    int64_t current_utterance() const { return m_current; }
    // Whether the engine offers a voice for a locale now.
    bool available_for(const std::string& locale) const;
    // The id of the voice chosen for speech ("" when none yet).
    const std::string& chosen_voice() const { return m_voice_id; }

    // "voice/<locale>/<key with "/" as "__" and blanks as "_">.clip".
    static std::string clip_path(std::string_view locale, std::string_view key);
    // "text/" and the first 16 hex digits of the sentence's MD5; "" when blank.
    static std::string text_key(std::string_view spoken);
    // The voice language tags tried for a locale, in order.
    static std::vector<std::string> lang_tags(std::string_view locale);

    void update(double dt) override;

private:
    std::string locale() const;
    std::shared_ptr<const AudioStream> clip_for(const std::string& key);
    int64_t play_clips(std::vector<std::shared_ptr<const AudioStream>> clips);
    void start_clip(std::shared_ptr<const AudioStream> clip);
    void on_clip_end(int64_t id);
    int64_t speak(const std::string& spoken, bool interrupt);
    std::string find_voice(const std::string& locale) const;
    bool grace_passed() const;

    App& m_app;
    std::filesystem::path m_resources;
    std::function<int64_t()> m_process_ms;
    std::unique_ptr<VoiceEngine> m_engine;
    Audio* m_audio = nullptr;
    bool m_supported = false;
    bool m_enabled = true;
    std::string m_last_source;
    int64_t m_current = 0;
    int64_t m_next_id = 1;
    std::deque<std::shared_ptr<const AudioStream>> m_queue;
    std::map<std::string, std::shared_ptr<const AudioStream>> m_cache;
    Audio::VoiceId m_clip_voice = 0;
    std::string m_voice_id;
    std::string m_voice_locale;
    int64_t m_started_ms = 0;
    bool m_locale_logged = false;
};

} // namespace tlw
