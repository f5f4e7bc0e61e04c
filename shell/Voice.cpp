/*
 * Plays a prompt from recorded clips where they exist and hands it to the speech engine where they
 * do not. say() tells keys from sentences and passes both to say_text(); that and say_keys() find
 * clips through clip_for() and finish in play_clips() or speak(). Both of these draw ids from one
 * counter and make theirs current in m_current, against which the end notices of the audio service
 * and the engine are checked. stop() sets it to 0, so notices still on their way are ignored.
 * Until the grace time has passed find_voice() yields nothing, so early prompts without a clip
 * stay silent.
 */
#include "shell/Voice.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/LocalClock.h"
#include "platform/Md5.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/I18n.h"
#include "shell/SpeechVoiceEngine.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace tlw {

namespace {

// True for an empty text too. The cast is needed because isspace is undefined for negative values,
// which UTF-8 bytes of Chinese text are where char is signed.
bool is_blank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

} // namespace

VoiceSetup VoiceSetup::from_system(App& app, std::function<bool()> stored_voice_on)
{
    VoiceSetup setup;
    setup.resources = AppFolders::resources();
    setup.stored_voice_on = std::move(stored_voice_on);
    setup.process_ms = [] { return LocalClock::msec(); };
    setup.supported = Speech::is_built() && !app.is_headless();
    if (setup.supported) {
        // Without a Speech service support is withdrawn again, so a setup from here that says
        // supported also holds an engine.
        if (Speech* speech = app.service<Speech>())
            setup.engine = std::make_unique<SpeechVoiceEngine>(*speech);
        else
            setup.supported = false;
    }
    return setup;
}

// m_supported is true only with an engine, so code that checks it may use m_engine without a null
// test. It reads the member, not setup.engine, which has been moved from by then; this relies on
// m_engine being declared before m_supported.
Voice::Voice(App& app, VoiceSetup setup)
    : m_app(app)
    , m_resources(std::move(setup.resources))
    , m_process_ms(std::move(setup.process_ms))
    , m_engine(std::move(setup.engine))
    , m_audio(app.service<Audio>())
    , m_supported(setup.supported && m_engine)
{
    if (!m_process_ms)
        m_process_ms = [] { return LocalClock::msec(); };
    if (m_supported)
        m_engine->on_done = [this](int64_t id) {
            if (id == m_current)
                m_current = 0;
        };
    if (setup.stored_voice_on)
        m_enabled = setup.stored_voice_on();
    m_started_ms = m_process_ms();
    if (m_supported)
        Log::info("[Voice] TTS 可用（語音清單等引擎連上再查）");
}

// Both end callbacks capture this. The engine's is cleared before the members go, so an engine
// that reports a cancelled utterance while being destroyed cannot reach a half-destroyed Voice.
Voice::~Voice()
{
    if (m_audio && m_clip_voice)
        m_audio->stop(m_clip_voice);
    if (m_engine)
        m_engine->on_done = {};
}

std::string Voice::clip_path(std::string_view locale, std::string_view key)
{
    // Replacing the slash keeps a locale's clips in one flat folder: "coach/hint_default" in zh_TW
    // becomes voice/zh_TW/coach__hint_default.clip.
    std::string name;
    for (char c : key) {
        if (c == '/')
            name += "__";
        else if (c == ' ')
            name += '_';
        else
            name += c;
    }
    return "voice/" + std::string(locale) + "/" + name + ".clip";
}

std::string Voice::text_key(std::string_view spoken)
{
    if (is_blank(spoken))
        return "";
    // The hash covers the exact bytes, so a changed comma or space gives another key. clip_path()
    // then turns the result into text__ and the 16 digits.
    return "text/" + Md5::hex(spoken).substr(0, 16);
}

std::vector<std::string> Voice::lang_tags(std::string_view locale)
{
    // The arrays are static because the spans in ROWS point into them. The lists run from close to
    // general, so plain "zh" is tried last.
    static constexpr std::string_view ZH_TW[] = { "zh-TW", "zh_TW", "zh-Hant-TW", "zh-Hant", "cmn-TW", "zh" };
    static constexpr std::string_view ZH_CN[] = { "zh-CN", "zh_CN", "zh-Hans", "cmn-CN", "zh" };
    static constexpr std::string_view ZH_SG[] = { "zh-SG", "zh-CN", "zh" };
    static constexpr std::string_view EN[] = { "en-US", "en_US", "en-GB", "en" };
    static constexpr std::string_view TH[] = { "th-TH", "th_TH", "th" };
    static constexpr std::string_view JA[] = { "ja-JP", "ja" };
    static constexpr std::string_view KO[] = { "ko-KR", "ko" };
    static constexpr std::string_view VI[] = { "vi-VN", "vi" };
    static constexpr std::string_view DE[] = { "de-DE", "de" };
    static constexpr std::string_view ES[] = { "es-ES", "es" };
    struct Row {
        std::string_view locale;
        std::span<const std::string_view> tags;
    };
    static constexpr Row ROWS[] = { { "zh_TW", ZH_TW }, { "zh_CN", ZH_CN }, { "zh_SG", ZH_SG }, { "en", EN },
        { "th", TH }, { "ja", JA }, { "ko", KO }, { "vi", VI }, { "de_DE", DE }, { "es", ES } };
    for (const Row& row : ROWS)
        if (row.locale == locale)
            return { row.tags.begin(), row.tags.end() };
    // An unlisted locale is its own only tag: "fr" gives just "fr".
    return { std::string(locale) };
}

std::string Voice::locale() const
{
    if (I18n* i18n = m_app.service<I18n>())
        return i18n->locale();
    return std::string(I18n::DEFAULT_LOCALE);
}

int64_t Voice::say(const std::string& text, bool interrupt)
{
    // A finished sentence that contains a slash has to go to say_text() directly, or it is looked
    // up as a key here.
    if (text.find('/') != std::string::npos)
        return say_text(I18n::tr(m_app, text), text, interrupt);
    return say_text(text, "", interrupt);
}

int64_t Voice::say_text(const std::string& spoken, const std::string& key, bool interrupt)
{
    m_last_source.clear();
    // Returning before stop() means a blank or disabled request does not cut off what is playing.
    if (!m_enabled || is_blank(spoken))
        return 0;
    if (interrupt)
        stop();
    auto clip = clip_for(key);
    // clip_for() gives null for an empty key, so a sentence without one lands here as well.
    if (!clip)
        clip = clip_for(text_key(spoken));
    if (clip)
        return play_clips({ std::move(clip) });
    return speak(spoken, interrupt);
}

int64_t Voice::say_keys(const std::vector<std::string>& keys, const std::string& spoken, bool interrupt)
{
    m_last_source.clear();
    // A blank sentence is accepted along with keys, since their clips may cover the whole prompt.
    if (!m_enabled || (is_blank(spoken) && keys.empty()))
        return 0;
    if (interrupt)
        stop();
    std::vector<std::shared_ptr<const AudioStream>> clips;
    for (const std::string& key : keys) {
        auto clip = clip_for(key);
        // No clip has started yet, so falling back here never leaves a prompt half recorded and
        // half spoken.
        if (!clip)
            return speak(spoken, interrupt);
        clips.push_back(std::move(clip));
    }
    if (clips.empty())
        return speak(spoken, interrupt);
    return play_clips(std::move(clips));
}

void Voice::stop()
{
    if (m_supported)
        m_engine->stop();
    if (m_audio && m_clip_voice)
        m_audio->stop(m_clip_voice);
    m_clip_voice = 0;
    m_queue.clear();
    // Ids start at 1, so 0 matches no utterance and means that nothing is current.
    m_current = 0;
}

bool Voice::is_speaking()
{
    if (m_current == 0)
        return false;
    // Speech is also polled, so a sentence whose end notice never came does not count as speaking
    // for ever. Clips rely on on_clip_end() alone.
    if (m_last_source == "tts" && m_supported && !m_engine->is_speaking()) {
        m_current = 0;
        return false;
    }
    return true;
}

void Voice::set_enabled(bool on)
{
    m_enabled = on;
    if (!on)
        stop();
}

std::shared_ptr<const AudioStream> Voice::clip_for(const std::string& key)
{
    // A back slash would be a folder separator on some systems: no such clip.
    if (key.empty() || !m_audio || key.find('\\') != std::string::npos)
        return nullptr;
    // The locale is part of the path and so of the cache key; after a language change the old
    // language's clip is not served.
    std::string path = (m_resources / clip_path(locale(), key)).string();
    if (auto it = m_cache.find(path); it != m_cache.end())
        return it->second;
    // Misses are not cached, so the disk is asked again on each request.
    if (!Files::is_file(path))
        return nullptr;
    auto opened = AudioStream::open_ogg_file(path);
    if (!opened) {
        Log::warn("[Voice] clip not readable: %s", path.c_str());
        return nullptr;
    }
    m_cache.emplace(path, *opened);
    return *opened;
}

// The list must not be empty, as front() is taken unchecked; both callers make sure of it.
// m_current is set before start_clip(), which copies it into the end callback.
int64_t Voice::play_clips(std::vector<std::shared_ptr<const AudioStream>> clips)
{
    int64_t id = m_next_id++;
    m_current = id;
    m_last_source = "clip";
    m_queue.assign(clips.begin(), clips.end());
    auto first = m_queue.front();
    m_queue.pop_front();
    start_clip(std::move(first));
    return id;
}

void Voice::start_clip(std::shared_ptr<const AudioStream> clip)
{
    if (m_clip_voice)
        m_audio->stop(m_clip_voice);
    int64_t id = m_current;
    PlayOptions options;
    options.volume_db = 0;
    m_clip_voice = m_audio->play(std::move(clip), options, [this, id] { on_clip_end(id); });
}

void Voice::on_clip_end(int64_t id)
{
    if (id != m_current)
        return;
    // This clip has ended by itself; forgetting it keeps start_clip() from stopping it again. With
    // clips A, B and C, A's end starts B under the same id, and C's end finds the queue empty and
    // clears m_current.
    m_clip_voice = 0;
    if (m_queue.empty()) {
        m_current = 0;
        return;
    }
    auto next = m_queue.front();
    m_queue.pop_front();
    start_clip(std::move(next));
}

bool Voice::grace_passed() const { return m_process_ms() >= TTS_GRACE_MS; }

std::string Voice::find_voice(const std::string& locale) const
{
    if (!m_supported || !grace_passed())
        return "";
    for (const std::string& tag : lang_tags(locale)) {
        auto found = m_engine->voices_for_language(tag);
        if (!found.empty())
            return found.front().id;
    }
    // No listed tag had a voice, so the first two letters decide: "zh_TW" becomes "zh" and takes
    // the first voice of any Chinese region, including those listed under "cmn", the code for
    // Mandarin.
    std::string two = SpeechVoice::normalised_tag(locale.substr(0, std::min<size_t>(2, locale.size())));
    if (two.empty())
        return "";
    for (const SpeechVoice& voice : m_engine->voices()) {
        std::string language = SpeechVoice::normalised_tag(voice.language);
        if (language.starts_with(two) || (two == "zh" && language.starts_with("cmn")))
            return voice.id;
    }
    return "";
}

bool Voice::available_for(const std::string& locale) const { return !find_voice(locale).empty(); }

int64_t Voice::speak(const std::string& spoken, bool interrupt)
{
    if (!m_supported)
        return 0;
    std::string current = locale();
    // A found voice is kept while the locale stays the same. An empty result is looked up again at
    // the next request, so a voice that the engine lists later is still picked up.
    if (!(!m_voice_id.empty() && m_voice_locale == current) && grace_passed()) {
        m_voice_locale = current;
        m_voice_id = find_voice(current);
    }
    if (m_voice_id.empty())
        return 0;
    int64_t id = m_next_id++;
    SpeakOptions options;
    options.voice_id = m_voice_id;
    options.volume = VOLUME;
    options.pitch = PITCH;
    options.rate = RATE;
    options.utterance_id = id;
    options.interrupt = interrupt;
    // A refused sentence uses up its id but never becomes current.
    if (!m_engine->speak(spoken, options))
        return 0;
    m_current = id;
    m_last_source = "tts";
    return id;
}

void Voice::update(double dt)
{
    (void)dt;
    if (!m_supported || m_locale_logged)
        return;
    // This counts from the creation of the service, while grace_passed() reads the process clock
    // itself. Created at 1200 ms, it logs at 7700 ms or later, when find_voice() is past its 6000
    // ms.
    if (m_process_ms() - m_started_ms < TTS_GRACE_MS + 500)
        return;
    m_locale_logged = true;
    std::string current = locale();
    Log::info("[Voice] %s 語音：%s", current.c_str(),
        available_for(current) ? "有" : "沒有（這台沒裝這個語言的語音包）");
}

} // namespace tlw
