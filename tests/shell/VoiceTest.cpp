/*
 * Drives Voice through its choice between recorded clips and synthesised speech. VoiceRig builds
 * an app with silent audio, a small translation table and a fake engine; the tests say something,
 * then read last_source, the utterance id and what the engine was asked to speak. Two clocks
 * matter: `ms` is the process clock that holds speech back at the start, while advancing the
 * harness moves the audio along. The tests at the end turn to packaged clips and the real engine,
 * and skip where the build lacks them.
 */
#include "content/tools/appside/ProgramHints.h"
#include "content/tools/appside/VoiceClipKeys.h"
#include "platform/AppFolders.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "runtime/Audio.h"
#include "runtime/Log.h"
#include "runtime/Speech.h"
#include "shell/I18n.h"
#include "shell/Voice.h"
#include "tests/runtime/MediaFixtures.h"
#include "tests/shell/FakeVoiceEngine.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tlw::test {

namespace {

// The ja and th cells are empty. The zh_TW sentence of coach/hint_default is repeated in a test
// that hashes it to name a clip, so the two must stay the same.
const char* TABLE = "keys,zh_TW,en,ja,th\n"
                    "coach/hint_default,慢慢來,Take your time,,\n"
                    "greet/hello,你好,Hello there,,\n"
                    "greet/one,一,One,,\n"
                    "greet/two,二,Two,,\n";

// An App with Audio (no device), I18n over a table of its own, a fake engine
// and a temporary voice folder. The process clock is `ms`.
struct VoiceRig {
    // The defaults describe a rig that can speak at once: 7000 ms is past the 6000 ms before which
    // no voice is chosen.
    struct Options {
        bool supported = true;
        int64_t ms = 7000;
        DisplayMode display = DisplayMode::OFFSCREEN;
        bool voice_on = true;
    };

    // Members are destroyed in reverse order, so the app goes before the folder that holds its
    // table and clips.
    TempDir dir;
    AppHarness h;
    int64_t ms;
    // Borrowed, like `voice`: the app's services own both objects, so neither pointer may be used
    // once `h` is gone.
    FakeVoiceEngine* engine = nullptr;
    Voice* voice = nullptr;

    // Delegates instead of giving the other constructor a default argument, since some compilers
    // refuse Options' member initialisers there while VoiceRig is still being defined.
    VoiceRig()
        : VoiceRig(Options {})
    {
    }
    explicit VoiceRig(Options options)
        : h(HarnessOptions { .display = options.display })
        , ms(options.ms)
    {
        EXPECT_TRUE(Files::make_folders(dir / "i18n"));
        EXPECT_TRUE(Files::write_text(dir / "i18n/translations.csv", TABLE));
        h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
        h.app().add_service<I18n>(I18nSetup { dir.path(), {}, {} });
        auto fake = std::make_unique<FakeVoiceEngine>();
        fake->script = { FakeVoiceEngine::voice("cmn", "cmn"), FakeVoiceEngine::voice("en-us", "en-us"),
            FakeVoiceEngine::voice("th", "th") };
        // Taken before the move below, which leaves `fake` null.
        engine = fake.get();
        VoiceSetup setup;
        setup.resources = dir.path();
        // Reads the member at each call, so a test moves the clock by setting `ms`. It captures
        // `this`, so a rig must not be copied or moved: the function would go on reading the old
        // one.
        setup.process_ms = [this] { return ms; };
        setup.engine = std::move(fake);
        setup.supported = options.supported;
        // Copied, because the stored function may run after the constructor has ended and
        // `options` is gone.
        bool on = options.voice_on;
        setup.stored_voice_on = [on] { return on; };
        voice = &h.app().add_service<Voice>(h.app(), std::move(setup));
    }

    // A clip of `seconds` for a key in a locale.
    void clip(const std::string& locale, const std::string& key, double seconds = 0.3)
    {
        // The path comes from Voice itself, so the file lies where the service looks, whatever the
        // naming rule.
        auto path = dir / Voice::clip_path(locale, key);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(write_ogg_vorbis(path.string(), seconds, 8000));
    }
    void lang(const std::string& code) { h.app().service<I18n>()->apply_lang(code); }
};

} // namespace

TEST(Voice, ClipPathsFollowTheNamingRule)
{
    struct Case {
        const char* locale;
        const char* key;
        const char* path;
    };
    // The key is flattened into one file name: its slash becomes two underscores and a space
    // becomes one, so the locale is the only folder below voice.
    const Case cases[] = {
        { "zh_TW", "coach/hint_arm_curl_v3", "voice/zh_TW/coach__hint_arm_curl_v3.clip" },
        { "en", "tutorial/dialog 0", "voice/en/tutorial__dialog_0.clip" },
        { "th", "prescription/today_plan 12", "voice/th/prescription__today_plan_12.clip" },
        { "en", "text/5d41402abc4b2a76", "voice/en/text__5d41402abc4b2a76.clip" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Voice::clip_path(c.locale, c.key), c.path) << c.key;
}

TEST(Voice, TextKeyIsTheFirstSixteenDigitsOfTheMd5)
{
    EXPECT_EQ(Voice::text_key("hello"), "text/5d41402abc4b2a76"); // MD5 5d41402abc4b2a76b9719d911017c592
    EXPECT_EQ(Voice::text_key(" hello"), "text/" + Voice::text_key(" hello").substr(5)); // hashed untrimmed
    EXPECT_NE(Voice::text_key(" hello"), Voice::text_key("hello"));
    // Text that is empty or only blanks has no key, although a blank beside real words does change
    // the hash.
    EXPECT_EQ(Voice::text_key("  "), "");
    EXPECT_EQ(Voice::text_key(""), "");
}

TEST(Voice, KeyClipComesBeforeTextKeyClipAndSpeech)
{
    VoiceRig rig;
    rig.clip("zh_TW", "coach/hint_default");
    rig.clip("zh_TW", Voice::text_key("慢慢來"));
    // A nonzero result is the id of the utterance; 0 means that nothing was started.
    int64_t id = rig.voice->say("coach/hint_default");
    EXPECT_NE(id, 0);
    EXPECT_EQ(rig.voice->last_source(), "clip");
    EXPECT_TRUE(rig.engine->spoken.empty());
    EXPECT_TRUE(rig.voice->is_speaking());
    rig.voice->stop();
    EXPECT_FALSE(rig.voice->is_speaking());
}

TEST(Voice, SentenceWithoutKeyPlaysItsTextKeyClip)
{
    VoiceRig rig;
    // The active locale is zh_TW although the sentence is English: the locale picks the folder,
    // and the hash comes from the text as given.
    rig.clip("zh_TW", Voice::text_key("Raise both arms"));
    EXPECT_NE(rig.voice->say_text("Raise both arms"), 0);
    EXPECT_EQ(rig.voice->last_source(), "clip");
    EXPECT_TRUE(rig.engine->spoken.empty());
}

TEST(Voice, WithoutClipTheSentenceIsSpokenWithTheLocalesVoice)
{
    VoiceRig rig;
    int64_t id = rig.voice->say_text("No clip for this");
    ASSERT_NE(id, 0);
    EXPECT_EQ(rig.voice->last_source(), "tts");
    ASSERT_EQ(rig.engine->spoken.size(), 1u);
    const auto& call = rig.engine->spoken[0];
    EXPECT_EQ(call.text, "No clip for this");
    EXPECT_EQ(call.options.voice_id, "cmn");
    EXPECT_EQ(call.options.volume, 80);
    EXPECT_DOUBLE_EQ(call.options.rate, 1.0);
    EXPECT_DOUBLE_EQ(call.options.pitch, 1.0);
    // The engine gets the same id as the caller, so its end notice can be matched to the
    // utterance.
    EXPECT_EQ(call.options.utterance_id, id);
    EXPECT_TRUE(call.options.interrupt);
}

TEST(Voice, SpeechGivesZeroWhenItCannotSpeak)
{
    struct Case {
        const char* name;
        VoiceRig::Options options;
        bool no_voices;
    };
    // Each case takes away one condition for speech and keeps the others. 5999 is the last
    // millisecond at which speech is still held back.
    const Case cases[] = {
        { "voice option off", { .voice_on = false }, false },
        { "not supported", { .supported = false }, false },
        { "before the grace time", { .ms = 5999 }, false },
        { "no voice for the locale", {}, true },
    };
    for (const Case& c : cases) {
        VoiceRig rig(c.options);
        // Clearing the list after Voice was built is early enough, since voices are looked up when
        // a sentence is to be spoken.
        if (c.no_voices)
            rig.engine->script.clear();
        EXPECT_EQ(rig.voice->say_text("Nothing recorded"), 0) << c.name;
        EXPECT_FALSE(rig.voice->is_speaking()) << c.name;
        EXPECT_EQ(rig.voice->last_source(), "") << c.name;
        EXPECT_TRUE(rig.engine->spoken.empty()) << c.name;
    }
}

TEST(Voice, ClipsPlayWhenSpeechIsNotSupported)
{
    VoiceRig rig({ .supported = false });
    rig.clip("zh_TW", "coach/hint_default");
    EXPECT_NE(rig.voice->say("coach/hint_default"), 0);
    EXPECT_EQ(rig.voice->last_source(), "clip");
    // The fake engine does list a Thai voice, but without speech support it does not count.
    EXPECT_FALSE(rig.voice->available_for("th"));
}

TEST(Voice, HeadlessAppHasNoSpeechButPlaysClips)
{
    LogCapture log;
    TempDir dir;
    AppHarness h(HarnessOptions { .display = DisplayMode::HEADLESS });
    h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
    VoiceSetup setup = VoiceSetup::from_system(h.app(), {});
    EXPECT_FALSE(setup.supported);
    setup.resources = dir.path();
    // The clock is past the grace time, so the refusal below comes from the missing support and
    // not from waiting.
    setup.process_ms = [] { return int64_t(7000); };
    // This test adds no I18n, yet the zh_TW clip is the one that plays: zh_TW is the locale when
    // nothing sets another.
    auto path = dir / Voice::clip_path("zh_TW", "coach/hint_default");
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(write_ogg_vorbis(path.string(), 0.2, 8000));
    auto& voice = h.app().add_service<Voice>(h.app(), std::move(setup));
    EXPECT_EQ(voice.say("tutorial/no_clip"), 0);
    EXPECT_FALSE(voice.is_speaking());
    EXPECT_NE(voice.say("coach/hint_default"), 0);
    EXPECT_EQ(voice.last_source(), "clip");
    h.advance(7.0);
    EXPECT_FALSE(log.contains("[Voice] TTS"));
    EXPECT_FALSE(log.contains("語音："));
}

TEST(Voice, SayOfAKeySpeaksItsTranslationWithTheKeyAsClipKey)
{
    VoiceRig rig;
    rig.lang("en");
    EXPECT_NE(rig.voice->say("greet/hello"), 0);
    ASSERT_EQ(rig.engine->spoken.size(), 1u);
    EXPECT_EQ(rig.engine->spoken[0].text, "Hello there");
    EXPECT_EQ(rig.engine->spoken[0].options.voice_id, "en-us");
    // The clip appears after the first request and the next one finds it, so an earlier miss is
    // not remembered.
    rig.clip("en", "greet/hello");
    EXPECT_NE(rig.voice->say("greet/hello"), 0);
    EXPECT_EQ(rig.voice->last_source(), "clip");
    // A key the locale has no text for is spoken as itself.
    EXPECT_NE(rig.voice->say("greet/unknown"), 0);
    EXPECT_EQ(rig.engine->spoken.back().text, "greet/unknown");
}

TEST(Voice, SayKeysPlaysEveryClipUnderOneId)
{
    VoiceRig rig;
    rig.clip("zh_TW", "greet/one", 0.3);
    rig.clip("zh_TW", "greet/two", 0.3);
    // The clips fill 0.0 to 0.3 s and 0.3 to 0.6 s. At 0.45 s the second plays under the id of the
    // whole list, and at 0.75 s both are over.
    int64_t id = rig.voice->say_keys({ "greet/one", "greet/two" }, "一二");
    ASSERT_NE(id, 0);
    EXPECT_EQ(rig.voice->last_source(), "clip");
    rig.h.advance(0.45); // the first clip has ended, the second plays
    EXPECT_TRUE(rig.voice->is_speaking());
    EXPECT_EQ(rig.voice->current_utterance(), id);
    rig.h.advance(0.3);
    EXPECT_FALSE(rig.voice->is_speaking());
    EXPECT_TRUE(rig.engine->spoken.empty());
}

TEST(Voice, SayKeysWithAMissingKeySpeaksTheWholeSentence)
{
    VoiceRig rig;
    rig.clip("zh_TW", "greet/one");
    rig.clip("zh_TW", Voice::text_key("一二")); // never tried by say_keys
    // A list is all or nothing: one missing clip hands the whole sentence to speech, and the clip
    // of greet/one is not used.
    int64_t id = rig.voice->say_keys({ "greet/one", "greet/missing" }, "一二");
    EXPECT_NE(id, 0);
    EXPECT_EQ(rig.voice->last_source(), "tts");
    ASSERT_EQ(rig.engine->spoken.size(), 1u);
    EXPECT_EQ(rig.engine->spoken[0].text, "一二");

    VoiceRig silent({ .supported = false });
    silent.clip("zh_TW", "greet/one");
    // Neither way is open here, with one clip missing and speech unsupported. The result is 0, and
    // the clip that does exist stays silent.
    EXPECT_EQ(silent.voice->say_keys({ "greet/missing", "greet/one" }, "一二"), 0);
    EXPECT_FALSE(silent.voice->is_speaking());
}

TEST(Voice, InterruptingRequestCutsOffAClipList)
{
    VoiceRig rig;
    rig.clip("zh_TW", "greet/one", 0.3);
    rig.clip("zh_TW", "greet/two", 0.3);
    int64_t first = rig.voice->say_keys({ "greet/one", "greet/two" }, "一二");
    int64_t second = rig.voice->say_text("Something else");
    EXPECT_GT(second, first);
    EXPECT_EQ(rig.voice->last_source(), "tts");
    // The two clips would have ended after 0.6 s. If the dropped list were still followed, its end
    // could clear the new utterance by now.
    rig.h.advance(1.0);
    EXPECT_TRUE(rig.voice->is_speaking()); // the engine still speaks the new sentence
    EXPECT_EQ(rig.voice->current_utterance(), second);
}

TEST(Voice, LateEndOfCutOffSpeechDoesNotEndTheNewUtterance)
{
    VoiceRig rig;
    int64_t first = rig.voice->say_text("First sentence");
    int64_t second = rig.voice->say_text("Second sentence");
    // is_speaking also looks at the engine's own flag. Holding it true leaves the id in the notice
    // as the thing that decides.
    rig.engine->speaking = true;
    // A notice for an id that is no longer current is ignored; only the one for the second
    // sentence ends it.
    rig.engine->finish(first);
    EXPECT_TRUE(rig.voice->is_speaking());
    EXPECT_EQ(rig.voice->current_utterance(), second);
    rig.engine->finish(second);
    EXPECT_FALSE(rig.voice->is_speaking());
}

TEST(Voice, CutOffClipNeitherEndsNorAdvancesTheNewList)
{
    VoiceRig rig;
    rig.clip("zh_TW", "greet/hello", 0.3);
    rig.clip("zh_TW", "greet/one", 1.0);
    rig.clip("zh_TW", "greet/two", 1.0);
    rig.voice->say("greet/hello");
    rig.h.advance(0.1);
    int64_t id = rig.voice->say_keys({ "greet/one", "greet/two" }, "一二");
    // Had the cut-off clip's end advanced the list, it would be over by 1.3 s.
    rig.h.advance(1.5);
    EXPECT_TRUE(rig.voice->is_speaking());
    EXPECT_EQ(rig.voice->current_utterance(), id);
    // 1.5 + 0.6 = 2.1 s is just past the two clips of 1.0 s each, so the list ends at its own
    // time.
    rig.h.advance(0.6);
    EXPECT_FALSE(rig.voice->is_speaking());
}

TEST(Voice, StopEmptiesTheQueue)
{
    VoiceRig rig;
    rig.clip("zh_TW", "greet/one", 0.3);
    rig.clip("zh_TW", "greet/two", 0.3);
    rig.voice->say_keys({ "greet/one", "greet/two" }, "一二");
    rig.h.advance(0.1);
    rig.voice->stop();
    EXPECT_FALSE(rig.voice->is_speaking());
    EXPECT_EQ(rig.voice->current_utterance(), 0);
    // Well past the 0.6 s of both clips, so a second clip left in the queue would have started by
    // now.
    rig.h.advance(1.0);
    EXPECT_FALSE(rig.voice->is_speaking());
    EXPECT_EQ(rig.h.app().service<Audio>()->playing_count(), 0u);
    // The engine has been told to stop as well, though it was never given a sentence.
    EXPECT_GE(rig.engine->stops, 1);
}

TEST(Voice, SpeechEndsOnceTheEngineIsQuiet)
{
    VoiceRig rig;
    ASSERT_NE(rig.voice->say_text("Quiet soon"), 0);
    EXPECT_TRUE(rig.voice->is_speaking());
    // Speech can end without a finish notice: is_speaking sees that the engine is quiet, and the
    // id then reads 0. Without this, a lost notice would leave Voice speaking for good.
    rig.engine->speaking = false; // no notice came
    EXPECT_FALSE(rig.voice->is_speaking());
    EXPECT_EQ(rig.voice->current_utterance(), 0);
}

TEST(Voice, SwitchingOffSilencesAndRefuses)
{
    VoiceRig rig;
    rig.clip("zh_TW", "greet/one", 1.0);
    rig.voice->say("greet/one");
    rig.voice->set_enabled(false);
    EXPECT_FALSE(rig.voice->is_enabled());
    EXPECT_FALSE(rig.voice->is_speaking());
    // Switching off refuses clips too, even one whose file exists. That differs from missing
    // speech support, under which clips still play.
    EXPECT_EQ(rig.voice->say("greet/one"), 0);
    EXPECT_EQ(rig.voice->say_text("Anything"), 0);
}

TEST(Voice, VoiceChoiceFollowsTheLanguageTagOrder)
{
    struct Case {
        const char* locale;
        std::vector<SpeechVoice> script;
        const char* chosen;
    };
    using F = FakeVoiceEngine;
    // The order of a locale's tags decides, not the order of the engine's list: "us" is listed
    // after "gb" and still wins for "en". A tag also matches longer ones that begin with it. If no
    // voice of the language is found the answer is empty; Thai does not fall back to the English
    // voice.
    const Case cases[] = {
        { "zh_TW", { F::voice("zh", "zh"), F::voice("cmn-tw", "cmn-tw") }, "cmn-tw" }, // "cmn-TW" before "zh"
        { "zh_TW", { F::voice("yue", "zh-yue"), F::voice("hant", "zh-hant") }, "hant" },
        { "zh_TW", { F::voice("cmn", "cmn") }, "cmn" }, // the only Chinese voice says "cmn"
        { "en", { F::voice("gb", "en-gb"), F::voice("us", "en-us") }, "us" },
        { "en", { F::voice("sc", "en-gb-scotland") }, "sc" }, // "en" finds a narrower tag
        { "th", { F::voice("en", "en"), F::voice("th", "th") }, "th" },
        { "fr_FR", { F::voice("be", "fr_BE") }, "be" }, // no row: the two-letter scan
        { "th", { F::voice("en", "en") }, "" },
    };
    for (const Case& c : cases) {
        VoiceRig rig;
        rig.engine->script = c.script;
        std::string locale = c.locale;
        // Wrapped in std::string because comparing two char pointers would compare addresses and
        // not text.
        EXPECT_EQ(rig.voice->available_for(locale), std::string(c.chosen) != "") << c.locale << " " << c.chosen;
        // The table has no fr_FR column, so that locale is checked through available_for alone.
        if (locale == "zh_TW" || locale == "en" || locale == "th") {
            rig.lang(locale);
            rig.voice->say_text("x");
            // An empty list means the sentence was refused, which matches a case whose chosen
            // voice is empty.
            std::string got = rig.engine->spoken.empty() ? "" : rig.engine->spoken[0].options.voice_id;
            EXPECT_EQ(got, c.chosen) << c.locale;
        }
    }
}

TEST(Voice, NoVoiceIsChosenBeforeTheGraceTime)
{
    VoiceRig rig({ .ms = 5999 });
    EXPECT_FALSE(rig.voice->available_for("zh_TW"));
    EXPECT_EQ(rig.voice->say_text("Too early"), 0);
    // The limit is inclusive and counts on the process clock, not from the start of the service:
    // this one was built at 5999 and can speak at 6000. The failed attempts before it are not
    // remembered.
    rig.ms = 6000;
    EXPECT_TRUE(rig.voice->available_for("zh_TW"));
    EXPECT_NE(rig.voice->say_text("Now"), 0);
    EXPECT_EQ(rig.voice->chosen_voice(), "cmn");
}

TEST(Voice, LocaleChangeChoosesAgain)
{
    VoiceRig rig;
    rig.voice->say_text("一");
    EXPECT_EQ(rig.voice->chosen_voice(), "cmn");
    // The voice chosen for zh_TW must not be kept, or it would be asked to read Thai.
    rig.lang("th");
    rig.voice->say_text("สวัสดี");
    EXPECT_EQ(rig.voice->chosen_voice(), "th");
    EXPECT_EQ(rig.engine->spoken.back().options.voice_id, "th");
}

TEST(Voice, StartLinesAreLoggedWhenSupported)
{
    // Must exist before the rig, because the first line is logged while Voice is being built.
    LogCapture log;
    VoiceRig rig({ .ms = 0 });
    EXPECT_TRUE(log.contains("[Voice] TTS 可用（語音清單等引擎連上再查）"));
    rig.ms = 6400;
    rig.h.step();
    EXPECT_FALSE(log.contains("[Voice] zh_TW"));
    // The second line is due 6500 ms after the service started, here at 0, and comes with a step,
    // not with a request.
    rig.ms = 6500;
    rig.h.step();
    EXPECT_TRUE(log.contains("[Voice] zh_TW 語音：有"));
    // With no voices left, another report would read differently. The count of 1 shows that the
    // report is made once. The start line does not add to it, since it has no colon after those
    // two characters.
    rig.engine->script.clear();
    rig.h.step();
    EXPECT_EQ(log.count("語音："), 1u);
}

} // namespace tlw::test

// The packaged pieces: the clips beside the test executable and the real engine.
namespace tlw::test {

TEST(Voice, EveryRequiredKeyHasAPlayableClipInEachPackagedLocale)
{
    if (!Speech::is_built())
        GTEST_SKIP() << "the clips are synthesised only in builds with speech";
    auto resources = AppFolders::resources();
    for (const std::string& locale : tools::clip_locales())
        for (const std::string& key : tools::required_clip_keys()) {
            auto path = resources / Voice::clip_path(locale, key);
            // The .clip files hold Ogg Vorbis under another extension, as the clips written by the
            // rig do.
            auto clip = AudioStream::open_ogg_file(path.string());
            ASSERT_TRUE(clip) << path;
            EXPECT_GT((*clip)->duration(), 0.0) << path;
        }
}

TEST(Voice, EveryDemoHintHasItsTextKeyClipInEachPackagedLocale)
{
    if (!Speech::is_built())
        GTEST_SKIP() << "the clips are synthesised only in builds with speech";
    auto resources = AppFolders::resources();
    std::filesystem::path content = Environment::get("TLW_SOURCE_DIR") + "/content";
    for (const std::string& locale : tools::clip_locales()) {
        auto hints = tools::program_hints(content, locale);
        // A lower bound, so that a wrong content folder fails here and does not pass with an empty
        // loop.
        ASSERT_GE(hints.size(), 8u) << locale << " in " << content;
        for (const auto& hint : hints) {
            // The name depends on the exact sentence. Changing even a blank in a hint gives
            // another hash, so the clip must be made again.
            auto path = resources / Voice::clip_path(locale, Voice::text_key(hint.sentence));
            auto clip = AudioStream::open_ogg_file(path.string());
            ASSERT_TRUE(clip) << hint.game << " " << locale << ": " << path;
            EXPECT_GT((*clip)->duration(), 0.0);
        }
    }
    // The pick the tutorial makes: Thai has no text of its own, so English.
    auto th = tools::program_hints(content, "th");
    auto en = tools::program_hints(content, "en");
    ASSERT_EQ(th.size(), en.size());
    // Guards the indexing below; the sizes were just found equal, so it covers both lists.
    ASSERT_FALSE(th.empty());
    EXPECT_EQ(th[0].sentence, en[0].sentence);
    EXPECT_NE(tools::program_hints(content, "zh_TW")[0].sentence, en[0].sentence);
}

TEST(Voice, PackagedClipPlaysForAKeyInZhTw)
{
    AppHarness h;
    h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
    VoiceSetup setup;
    setup.resources = AppFolders::resources();
    // One known clip decides whether the package is there at all; without it the test skips and
    // does not fail.
    if (!Files::is_file(setup.resources / Voice::clip_path("zh_TW", "coach/hint_default")))
        GTEST_SKIP() << "no packaged clips in this build";
    auto& voice = h.app().add_service<Voice>(h.app(), std::move(setup));
    EXPECT_NE(voice.say_keys({ "tutorial/ready_to_start", "prescription/today_plan 3" }, "x"), 0);
    EXPECT_EQ(voice.last_source(), "clip");
    EXPECT_TRUE(voice.is_speaking());
    // The bound of 1200 steps turns a clip that never ends into a failure and not a hang.
    EXPECT_TRUE(h.step_until([&] { return !voice.is_speaking(); }, 60 * 20));
}

// Skipping in SetUp keeps the test body from running, so the tests below can rely on speech being
// built in.
class VoiceRealEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Speech::is_built())
            GTEST_SKIP() << "built without speech";
    }
};

TEST_F(VoiceRealEngine, LogsTheLocalesVoiceSixAndAHalfSecondsAfterStart)
{
    LogCapture log;
    AppHarness h;
    auto& audio = h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
    auto& speech = h.app().add_service<Speech>(h.app(), audio);
    ASSERT_TRUE(speech.wait_until_started(30));
    // The service starts at 100 and not at 0, so that time since its start and time on the process
    // clock can be told apart.
    int64_t ms = 100;
    VoiceSetup setup = VoiceSetup::from_system(h.app(), {});
    ASSERT_TRUE(setup.supported);
    setup.process_ms = [&ms] { return ms; };
    auto& voice = h.app().add_service<Voice>(h.app(), std::move(setup));
    EXPECT_TRUE(log.contains("[Voice] TTS 可用（語音清單等引擎連上再查）"));
    ms = 6500;
    h.step();
    // Only 6500 - 100 = 6400 ms have passed since the start. The line is due at 100 + 6500 = 6600.
    EXPECT_FALSE(log.contains("[Voice] zh_TW 語音：")) << "6.5 s after the service started, not after the process";
    ms = 6600;
    h.step();
    EXPECT_TRUE(log.contains("[Voice] zh_TW 語音：有"));
    EXPECT_TRUE(voice.available_for("en"));
    EXPECT_TRUE(voice.available_for("th"));
}

TEST_F(VoiceRealEngine, IsSpeakingTurnsFalseAfterARealUtterance)
{
    AppHarness h;
    auto& audio = h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
    auto& speech = h.app().add_service<Speech>(h.app(), audio);
    ASSERT_TRUE(speech.wait_until_started(30));
    VoiceSetup setup = VoiceSetup::from_system(h.app(), {});
    setup.resources = "/nonexistent"; // no clips: speech
    // A fixed time past the grace period, so the first sentence is not refused.
    setup.process_ms = [] { return int64_t(10000); };
    auto& voice = h.app().add_service<Voice>(h.app(), std::move(setup));
    ASSERT_NE(voice.say_text("One two."), 0);
    EXPECT_EQ(voice.last_source(), "tts");
    EXPECT_TRUE(voice.is_speaking());
    // The real engine ends in its own time, so the test pumps until it is quiet and does not
    // advance by a fixed amount.
    EXPECT_TRUE(pump_until(h, [&] { return !voice.is_speaking(); }, 30));
}

} // namespace tlw::test
