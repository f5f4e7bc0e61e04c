/*
 * Plays dialog flows through an app harness in frame time and checks what the box shows, speaks
 * and reports. Apart from two tests, each builds a rig whose temporary folder is the UI root; art
 * has to be written there before the box enters the tree, because that is when it is read.
 * Stepping the harness then drives the flow: a line is typed, held for its duration or its speech,
 * and its callback runs in line order. The fake engine reads the app's clock, so a test can set a
 * speech length or cut it short midway.
 */
#include "platform/Environment.h"
#include "platform/Files.h"
#include "runtime/Audio.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/DialogSystem.h"
#include "shell/I18n.h"
#include "shell/Voice.h"
#include "tests/shell/EnvGuard.h"
#include "tests/shell/FakeVoiceEngine.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tlw::test {

namespace {

// The ja and th cells are empty, and the tests name no language, so lookups use the zh_TW column.
// Text that is not a key here, such as "Second line", is shown as it stands.
const char* TABLE = "keys,zh_TW,en,ja,th\n"
                    "tutorial/dialog init,準備好了嗎？,Are you ready?,,\n";

// ASSERT_TRUE returns from this helper, not from the test: a failed save marks the test as failed,
// but the caller still runs on.
void write_png(const std::filesystem::path& path, int w, int h, Color colour)
{
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(Image(w, h, colour).save_png(path.string()));
}

// An App with I18n, a Voice over a fake engine whose speech lasts
// `speech_seconds` of frame time, a UI root of its own (TLW_DATA) and a
// dialog box on the screen.
struct DialogRig {
    // The order of these members matters. The folder exists before TLW_DATA names it, and the
    // variable is set before the app is built. Destruction runs backwards, so the app goes while
    // the variable and the folder are still in place.
    TempDir dir;
    EnvGuard data { "TLW_DATA", dir.path().string() };
    AppHarness h;
    // These pointers are borrowed: the engine is handed to Voice, the service to the app and the
    // box to the screen. `box` stays null until make_box() runs.
    FakeVoiceEngine* engine = nullptr;
    Voice* voice = nullptr;
    DialogSystem* box = nullptr;
    int finished = 0;
    std::filesystem::path root = dir / "extracted_ui";

    // With 0 seconds the fake's `clock() - started < length` is false at once, so speech adds
    // nothing to a hold. With infinity it speaks until it is stopped or a test changes `length`.
    // Passing false for add_box leaves time to write art first.
    explicit DialogRig(double speech_seconds = 0, bool add_box = true)
    {
        std::filesystem::create_directories(root);
        std::filesystem::create_directories(dir / "i18n");
        EXPECT_TRUE(Files::write_text(dir / "i18n/translations.csv", TABLE));
        h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
        h.app().add_service<I18n>(I18nSetup { dir.path(), {}, {} });
        auto fake = std::make_unique<FakeVoiceEngine>();
        fake->script = { FakeVoiceEngine::voice("cmn", "cmn") };
        // The lambda keeps `this`, so the rig has to stay where it was built. EnvGuard cannot be
        // copied, which keeps the rig from being copied or moved.
        fake->clock = [this] { return h.app().time(); };
        fake->length = speech_seconds;
        // Taken before the move below, which leaves `fake` empty.
        engine = fake.get();
        VoiceSetup setup;
        setup.resources = dir.path();
        // This clock stands still, so a wait measured against it sees no time pass; speech is
        // timed by the frame clock above.
        setup.process_ms = [] { return int64_t(10000); };
        setup.engine = std::move(fake);
        setup.supported = true;
        voice = &h.app().add_service<Voice>(h.app(), std::move(setup));
        if (add_box)
            make_box();
    }
    void make_box()
    {
        box = &h.screen().add<DialogSystem>();
        // Counts the flows of this box alone; a second box that a test adds itself is not counted.
        box->flow_finished.connect([this] { ++finished; });
    }
    // Both writers serve boxes that are added afterwards. A box already on the screen has read its
    // files, so a test that needs them builds the rig with add_box false and calls make_box()
    // last.
    void manifest(const std::string& json) { ASSERT_TRUE(Files::write_text(root / "manifest.json", json)); }
    void name_index(const std::string& json) { ASSERT_TRUE(Files::write_text(root / "name_index.json", json)); }
    // Steps until the box stops running; the frame time it took.
    double run_out(double limit = 60)
    {
        // The result covers just the time since this call, so a test that advanced the app earlier
        // adds that part itself. The limit is in seconds at 60 steps each: the default 60 allows
        // 3600 steps.
        double start = h.app().time();
        h.step_until([&] { return !box->is_running(); }, int(limit * 60));
        return h.app().time() - start;
    }
};

// `n` counts pieces, not bytes: 30 pieces of "字" are 30 code points but 90 bytes of UTF-8.
std::string chars(int n, const char* piece = "a")
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += piece;
    return s;
}

} // namespace

TEST(DialogSystem, FlowTypesHoldsRunsCallbacksInOrderAndFinishesOnce)
{
    DialogRig rig;
    std::vector<std::string> calls;
    // Read inside the second callback, while the third line is still to come, so the flow must
    // report itself as running there.
    bool running_in_second = false;
    rig.box->start_flow({
        { chars(45), 0.05, [&] { calls.push_back("first"); }, {} },
        { "Second line", 0.05,
            [&] {
                calls.push_back("second");
                running_in_second = rig.box->is_running();
            },
            {} },
        { "Third line", 0.05, [&] { calls.push_back("third"); }, {} },
    });
    EXPECT_TRUE(rig.box->is_running());
    EXPECT_TRUE(rig.box->is_visible());
    EXPECT_EQ(rig.box->line_index(), 0);
    rig.h.advance(0.5); // a 45-character line types for 1.5 s
    // At 30 characters a second about 15 of the 45 are out by now. The wide bounds leave room for
    // a few frames either way.
    int shown = rig.box->content_label()->visible_characters();
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, 40);
    rig.run_out();
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "second", "third" }));
    EXPECT_TRUE(running_in_second);
    EXPECT_EQ(rig.finished, 1);
    // The flow is over before the box is gone: the index is back at -1 and flow_finished has been
    // sent, while the box still fades out.
    EXPECT_EQ(rig.box->line_index(), -1);
    EXPECT_TRUE(rig.box->is_visible()) << "fading";
    // Long enough for the fade to end. The box is then hidden and its opacity is back at 1, so a
    // later flow does not start out transparent.
    rig.h.advance(0.35);
    EXPECT_FALSE(rig.box->is_visible());
    EXPECT_FLOAT_EQ(rig.box->opacity(), 1.f);
    EXPECT_EQ(rig.finished, 1);
}

// The hold is 0 here, so the time measured is the typing alone. Counted in bytes, the Chinese line
// would take 3 s in place of 1 s.
TEST(DialogSystem, TypingTimeCountsCodePoints)
{
    struct Case {
        std::string text;
        double seconds;
    };
    const Case cases[] = { { chars(30), 1.0 }, { chars(30, "字"), 1.0 }, { "a", 0.0333 }, { "", 0.02 } };
    for (const Case& c : cases) {
        DialogRig rig;
        rig.box->start_flow({ { c.text, 0, {}, {} } });
        double t = rig.run_out();
        // The tolerance is two and a half frames, about 0.042 s. For "a" and the empty text this
        // shows that the line ends within a few frames, not the exact time.
        EXPECT_NEAR(t, c.seconds, 2.5 / 60) << c.text;
    }
}

// Starting a flow over a running one drops the old lines without their callbacks and without
// flow_finished. Skipping is different: it counts as finishing, so the signal is sent and the last
// line's callback runs, but those of the lines before it do not.
TEST(DialogSystem, ReplacedFlowEmitsNothingAndSkipRunsOnlyTheLastCallback)
{
    DialogRig rig;
    std::vector<std::string> calls;
    rig.box->start_flow({ { "Old one", 30, [&] { calls.push_back("old1"); }, {} },
        { "Old two", 30, [&] { calls.push_back("old2"); }, {} } });
    rig.h.step(3);
    rig.box->start_flow({ { "New one", 30, [&] { calls.push_back("new1"); }, {} },
        { "New two", 30, [&] { calls.push_back("new2"); }, {} } });
    // "New one" has 7 characters and is typed in about 0.23 s, so after one second the flow sits
    // in the 30 s hold of its first line.
    rig.h.advance(1.0);
    EXPECT_EQ(rig.finished, 0);
    EXPECT_EQ(rig.box->line_index(), 0);
    rig.box->skip();
    // No step is taken after skip(), so the callback and the signal have to come from within the
    // call.
    EXPECT_EQ(calls, (std::vector<std::string> { "new2" }));
    EXPECT_EQ(rig.finished, 1);
    EXPECT_FALSE(rig.box->is_running());
    EXPECT_FALSE(rig.voice->is_speaking());
    // The old first line would have been due after about 30.2 s. Waiting 40 s shows that no timer
    // of the replaced or the skipped flow is left behind.
    rig.h.advance(40);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(rig.finished, 1);
    rig.box->skip(); // nothing runs
    EXPECT_EQ(rig.finished, 1);
}

TEST(DialogSystem, KeysAreTranslatedAndStopEndsEverythingQuietly)
{
    // Endless speech makes sure that the voice is still speaking when stop() is called, so that
    // the silence afterwards is stop()'s doing.
    DialogRig rig(std::numeric_limits<double>::infinity());
    bool called = false;
    rig.box->start_flow({ { "tutorial/dialog init", 0.05, [&] { called = true; }, {} } });
    EXPECT_EQ(rig.box->content_label()->text(), "準備好了嗎？");
    ASSERT_EQ(rig.engine->spoken.size(), 1u);
    // The voice is given the translated text, not the key.
    EXPECT_EQ(rig.engine->spoken[0].text, "準備好了嗎？");
    rig.box->start_flow({ { "Plain literal text", 0.05, {}, {} } });
    EXPECT_EQ(rig.box->content_label()->text(), "Plain literal text");
    EXPECT_TRUE(rig.voice->is_speaking());
    rig.box->stop();
    EXPECT_FALSE(rig.box->is_visible());
    EXPECT_FALSE(rig.box->is_running());
    EXPECT_FALSE(rig.voice->is_speaking());
    // Outlasts the longest the line could have run: under 1 s of typing, the 0.05 s hold and the
    // 12 s that speech may add. The count of 0 covers both flows, the replaced one and the stopped
    // one.
    rig.h.advance(20);
    EXPECT_FALSE(called);
    EXPECT_EQ(rig.finished, 0);
}

TEST(DialogSystem, EmptyFlowHidesAndFinishesAtOnce)
{
    DialogRig rig;
    rig.box->start_flow({ { "Something", 5, {}, {} } });
    // An empty flow still replaces the running one and finishes inside the call, with no step
    // taken. The count of 1 is its own signal; the replaced flow sends none.
    rig.box->start_flow({});
    EXPECT_FALSE(rig.box->is_visible());
    EXPECT_FALSE(rig.box->is_running());
    EXPECT_EQ(rig.finished, 1);
}

TEST(DialogSystem, OutsideTheTreeAFlowIsRefusedAndLeavingTheTreeEndsItQuietly)
{
    // Declared before the rig, so that it is already listening when messages are logged.
    LogCapture log;
    DialogRig rig(0, false);
    // Never added to the screen, so its flow is refused with a log message and it stays idle.
    DialogSystem loose;
    loose.start_flow({ { "Nobody sees this", 0, {}, {} } });
    EXPECT_TRUE(log.contains("[DialogSystem] start_flow before entering the tree; ignored"));
    EXPECT_FALSE(loose.is_running());

    rig.make_box();
    bool called = false;
    rig.box->start_flow({ { "Going away", 0.05, [&] { called = true; }, {} }, { "Never", 0, {}, {} } });
    rig.h.step(2);
    // `taken` now owns the box and keeps `rig.box` valid for the rest of the test. Dropping the
    // result would destroy the box at once.
    auto taken = rig.h.screen().remove_child(*rig.box);
    EXPECT_FALSE(static_cast<DialogSystem*>(taken.get())->is_running());
    // Ample time for both lines, had the flow lived on outside the tree: neither the callback nor
    // the signal may come.
    rig.h.advance(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(rig.finished, 0);
}

// A press has two meanings. While a line is being typed it shows the rest at once and stays on
// that line; once the line is complete it ends the hold and goes to the next one.
TEST(DialogSystem, OnePressCompletesTheTypingAndTheNextMovesOn)
{
    DialogRig rig;
    // 90 characters take 3 s to type, and the holds are 30 s, so within this test a change of line
    // can only come from a press.
    rig.box->start_flow({ { chars(90), 30, {}, {} }, { "Next", 30, {}, {} } });
    rig.h.step(5);
    Rect catcher = rig.box->click_catcher()->rect();
    Vec2 inside { catcher.x + 400, catcher.y + catcher.h / 2 };
    EXPECT_LT(rig.box->content_label()->visible_characters(), 90);
    rig.h.click(inside);
    rig.h.step();
    // -1 is the label's value for no limit, so it differs from having counted up to 90.
    EXPECT_EQ(rig.box->content_label()->visible_characters(), -1) << "all of it";
    EXPECT_EQ(rig.box->line_index(), 0);
    rig.h.step(3);
    rig.h.click(inside);
    rig.h.step();
    EXPECT_EQ(rig.box->line_index(), 1);
    rig.h.click({ 900, 200 }); // above the box: not its press
    rig.h.advance(0.5);
    EXPECT_EQ(rig.box->line_index(), 1);
}

TEST(DialogSystem, TheHoldLastsWhileTheSpeechDoesUpToTwelveSecondsMore)
{
    {
        // "Hi" is typed in about 0.07 s and its hold is 0.05 s, so without speech the line would
        // be over long before 0.5 s. The 0.6 s of speech is what keeps it up.
        DialogRig rig(0.6);
        rig.box->start_flow({ { "Hi", 0.05, {}, {} } });
        double t = rig.run_out();
        EXPECT_GE(t, 0.5);
        EXPECT_LT(t, 3.0);
    }
    {
        // Speech that never ends must not block the flow. Typing 0.07 s, the hold of 1 s and the
        // 12 s limit give about 13.07 s, inside the bounds below.
        DialogRig rig(std::numeric_limits<double>::infinity());
        rig.box->start_flow({ { "Hi", 1.0, {}, {} } });
        double t = rig.run_out();
        EXPECT_GT(t, 13.0);
        EXPECT_LT(t, 13.2) << "released at the hold plus 12 s";
    }
}

TEST(DialogSystem, CallbackWhoseOwnerIsGoneIsSkipped)
{
    DialogRig rig;
    int calls = 0;
    auto owner = std::make_unique<Lifetime>();
    // An owned callback is tied to a Lifetime. The first one's owner is destroyed before the line
    // ends, so the callback is dropped while the line itself still plays; the second one's owner
    // is the screen, which is still there.
    rig.box->start_flow({ DialogLine::owned("One", 0.05, *owner, [&] { ++calls; }),
        DialogLine::owned("Two", 0.05, rig.h.screen().lifetime(), [&] { ++calls; }) });
    owner.reset();
    rig.run_out();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rig.finished, 1);
}

TEST(DialogSystem, WholeAppPauseHoldsTheTypingButNotTheVoice)
{
    double plain = 0, paused = 0;
    // The same line is played twice, with and without a pause of 2 s halfway through its typing.
    // Speech is endless until both runs have passed that point, so that it is surely sounding
    // during the pause.
    for (bool pause : { false, true }) {
        DialogRig rig(std::numeric_limits<double>::infinity());
        rig.box->start_flow({ { chars(30), 0.1, {}, {} } });
        rig.h.advance(0.5);
        if (pause) {
            rig.h.app().set_paused(true);
            int before = rig.box->content_label()->visible_characters();
            rig.h.advance(2.0);
            EXPECT_EQ(rig.box->content_label()->visible_characters(), before);
            EXPECT_TRUE(rig.voice->is_speaking());
            rig.h.app().set_paused(false);
        }
        // With length 0 the fake counts as silent from the next question on. What remains is 0.5 s
        // of typing and 0.1 s of hold in both runs.
        rig.engine->length = 0; // the speech ends
        (pause ? paused : plain) = 0.5 + (pause ? 2.0 : 0) + rig.run_out();
    }
    // The totals come to about 1.1 s and 3.1 s. The 2 s are added by hand above, so equal
    // remainders are what this really compares: the pause neither used up typing time nor added to
    // it.
    EXPECT_NEAR(paused - plain, 2.0, 2.5 / 60);
}

TEST(DialogSystem, ThemesComeFromTheManifest)
{
    DialogRig rig(0, false); // the box reads the art when it enters the tree
    rig.manifest(R"({"dialog": {"themes": {
        "zen": {"characterName": "Master Zen", "characterSprite": "zen.png",
                "textColor": {"r": 0.24, "g": 0.32, "b": 0.4}},
        "Theme_america": {"characterName": "Sam", "characterSprite": "../../etc/x.png"}}}})");
    write_png(rig.root / "dialog/zen.png", 40, 100, { 0, 200, 0, 255 });
    write_png(rig.root / "dialog/Charming_Girl_2.png", 50, 100, { 200, 0, 0, 255 });
    rig.make_box();
    DialogSystem& box = *rig.box;
    // Theme ids are trimmed and lower-cased, and a leading "Theme_" is dropped, in the manifest's
    // keys as well as in the id given here.
    box.set_theme_id(" Zen ");
    EXPECT_EQ(box.get_theme_id(), "zen");
    // Manifest colours run from 0 to 1 and are rounded, not cut off: 0.32 * 255 = 81.6 gives 82.
    EXPECT_EQ(box.current_theme().text_color, (Color { 61, 82, 102, 255 }));
    EXPECT_EQ(box.name_label()->text(), "Master Zen");
    ASSERT_NE(box.portrait()->texture(), nullptr);
    // The two pictures differ in width, so 40 means zen.png and 50 the default portrait.
    EXPECT_EQ(box.portrait()->texture()->size().x, 40);
    EXPECT_FALSE(box.portrait()->is_visible()) << "until enabled";
    box.set_portrait_enabled(true);
    EXPECT_TRUE(box.portrait()->is_visible());
    EXPECT_LT((box.portrait()->rect().x + box.portrait()->rect().w), 1920 / 5.f);
    EXPECT_GT(box.portrait()->rect().h, 0.3f * 1080);
    box.set_portrait_enabled(false);
    EXPECT_FALSE(box.portrait()->is_visible());

    box.set_theme_id("Theme_america");
    EXPECT_EQ(box.get_theme_id(), "america");
    // Its portrait name leaves the art folder: the default portrait is shown.
    ASSERT_NE(box.portrait()->texture(), nullptr);
    EXPECT_EQ(box.portrait()->texture()->size().x, 50);
    // An unknown id falls back to the default theme. The manifest above has no such entry, so the
    // name and the colour are the box's own.
    box.set_theme_id("no_such_theme");
    EXPECT_EQ(box.get_theme_id(), "default");
    EXPECT_EQ(box.name_label()->text(), "Miss RUD");
    EXPECT_EQ(box.current_theme().text_color, (Color { 61, 43, 20, 255 }));
}

// The body picture is looked up by name: a theme's own `dialog_frame` comes first, else the
// default `loading_bg`. Which of the two frame nodes is visible depends on the recipe that goes
// with the picture.
TEST(DialogSystem, FrameArtFollowsTheNameIndexPerThemeAndByDefault)
{
    DialogRig rig(0, false); // the box reads the art when it enters the tree
    rig.manifest(R"({"dialog": {"themes": {"zen": {}}},
        "files": {"dialog/Dialog.png": {"border": {"x": 8, "y": 6, "z": 8, "w": 4}}}})");
    rig.name_index(R"({"names": {
        "loading_bg": {"default": "zozuradi/13_misc/loading_bg.png"},
        "dialog_frame": {"themes": {"zen": "theme/zen/dialog_frame.png", "evil": "../outside.png"}},
        "NameBase": {"default": "dialog/NameBase.png"}}})");
    write_png(rig.root / "zozuradi/13_misc/loading_bg.png", 300, 120, { 250, 240, 220, 255 });
    write_png(rig.root / "theme/zen/dialog_frame.png", 200, 100, { 0, 120, 0, 255 });
    write_png(rig.root / "dialog/NameBase.png", 100, 20, { 255, 255, 255, 255 });
    rig.make_box();
    DialogSystem& box = *rig.box;
    box.set_theme_id("default");
    EXPECT_EQ(box.body_texture_path(), (rig.root / "zozuradi/13_misc/loading_bg.png").string());
    EXPECT_EQ(box.body_recipe(), DialogArt::body_art_recipe());
    EXPECT_TRUE(box.frame_nine_patch()->is_visible());
    EXPECT_FALSE(box.frame_picture()->is_visible());
    ASSERT_NE(box.name_plate()->texture(), nullptr);
    Rect plate = box.name_plate()->rect();
    Rect panel = box.body_rect();
    // Positions are checked as shares of the 1920 wide screen and of the panel: the plate ends
    // before 288 and begins in the top 35% of the panel.
    EXPECT_LT((plate.x + plate.w), 0.15f * 1920);
    EXPECT_LT(plate.y, panel.y + 0.35f * panel.h);
    Rect name = box.name_label()->rect();
    EXPECT_LT(name.y, panel.y);
    EXPECT_GT(name.y + name.h, panel.y) << "the name straddles the panel's top edge";

    box.set_theme_id("zen");
    EXPECT_EQ(box.body_texture_path(), (rig.root / "theme/zen/dialog_frame.png").string());
    // The border in the manifest belongs to dialog/Dialog.png and is not lent to another picture.
    EXPECT_EQ(box.body_recipe(), BodyRecipe {}) << "no border in the manifest: a plain picture";
    EXPECT_TRUE(box.frame_picture()->is_visible());
    // Going back must restore the first picture; nothing of zen's may stick.
    box.set_theme_id("default");
    EXPECT_EQ(box.body_texture_path(), (rig.root / "zozuradi/13_misc/loading_bg.png").string());
}

TEST(DialogSystem, WithoutArtTheFrameIsDialogPngAndItsBorderComesFromTheManifest)
{
    DialogRig rig(0, false); // the box reads the art when it enters the tree
    // The four values differ on purpose, so that a mixed-up side shows: x is left, y bottom, z
    // right and w top.
    rig.manifest(R"({"files": {"dialog/Dialog.png": {"border": {"x": 8, "y": 6, "z": 9, "w": 4}}}})");
    write_png(rig.root / "dialog/Dialog.png", 64, 64, { 250, 240, 220, 255 });
    rig.make_box();
    rig.box->set_theme_id("default");
    EXPECT_EQ(rig.box->body_texture_path(), (rig.root / "dialog/Dialog.png").string());
    NinePatchMargins m = rig.box->body_recipe().margins;
    EXPECT_EQ(m.left, 8);
    EXPECT_EQ(m.bottom, 6);
    EXPECT_EQ(m.right, 9);
    EXPECT_EQ(m.top, 4);
    EXPECT_TRUE(rig.box->frame_nine_patch()->is_visible());
}

TEST(DialogSystem, MissingArtFilesAreWarnedOncePerBox)
{
    LogCapture log;
    DialogRig rig;
    // Changing themes twice must not repeat the warnings. They are counted per box, and the box
    // may already log them while the rig is built, which is why the capture comes first.
    rig.box->set_theme_id("zen");
    rig.box->set_theme_id("default");
    rig.box->start_flow({ { "Text still works", 0, {}, {} } });
    EXPECT_EQ(log.count("[DialogSystem] manifest missing: "), 1u);
    EXPECT_EQ(log.count("[DialogSystem] name_index missing: "), 1u);
    EXPECT_EQ(rig.box->get_theme_id(), "default");
    rig.run_out();
    EXPECT_EQ(rig.finished, 1);

    // Valid JSON, but a list and not an object, so it counts as unparsable. It takes a second box
    // to notice, since the first has done its reading.
    rig.manifest("[1, 2]");
    auto& second = rig.h.screen().add<DialogSystem>("second");
    second.set_theme_id("default");
    EXPECT_EQ(log.count("[DialogSystem] manifest unparsable: "), 1u);
}

TEST(DialogSystem, LayoutFollowsTheScreenSize)
{
    DialogRig rig(0, false); // the box reads the art when it enters the tree
    rig.name_index(R"({"names": {"loading_bg": {"default": "zozuradi/13_misc/loading_bg.png"}}})");
    write_png(rig.root / "zozuradi/13_misc/loading_bg.png", 300, 120, { 250, 240, 220, 255 });
    rig.make_box();
    rig.box->set_theme_id("default");
    // Full size and two thirds of it. The expected rects are written for 1920 x 1080 and scaled by
    // `k` in `near`.
    for (float k : { 1.f, 720.f / 1080.f }) {
        rig.box->set_size({ 1920 * k, 1080 * k });
        // The first pass ends with the portrait enabled, which would raise the click catcher in
        // the second.
        rig.box->set_portrait_enabled(false);
        auto near = [&](const Rect& got, Rect want, const char* what) {
            EXPECT_NEAR(got.x, want.x * k, 0.01) << what;
            EXPECT_NEAR(got.y, want.y * k, 0.01) << what;
            EXPECT_NEAR(got.w, want.w * k, 0.01) << what;
            EXPECT_NEAR(got.h, want.h * k, 0.01) << what;
        };
        near(rig.box->body_rect(), { 7.68f, 833.328f, 1904.64f, 219.996f }, "panel");
        // The frame reaches beyond the panel by 15 on the left and right, 5 above and 47 below,
        // and these overhangs scale too.
        near(rig.box->frame_nine_patch()->rect(), { -7.32f, 828.328f, 1934.64f, 271.996f }, "frame");
        // Font sizes are rounded to the nearest pixel: 32 * 2/3 = 21.33 gives 21 and 64 * 2/3 =
        // 42.67 gives 43.
        int name_font = k == 1.f ? 32 : 21;
        int content_font = k == 1.f ? 64 : 43;
        EXPECT_EQ(rig.box->name_label()->resolved_theme().font_size, name_font);
        EXPECT_EQ(rig.box->content_label()->resolved_theme().font_size, content_font);
        if (k == 1.f) {
            near(rig.box->name_label()->rect(), { 99.84f, 813.928f, 672, 44.8f }, "name");
            near(rig.box->name_plate()->rect(), { 86.4f, 854.228f, 149.76f, 10.26f }, "plate");
            near(rig.box->content_label()->rect(), { 61.44f, 871.827f, 1797.12f, 175.997f }, "content");
            EXPECT_NEAR(rig.box->click_catcher()->rect().y, 788.528, 0.01);
            rig.box->set_portrait_enabled(true);
            // No portrait file was written for this test, and the rect is 0.4 times as wide as it
            // is high. Its bottom is at 486 + 594 = 1080, the screen's edge, and the catcher grows
            // upwards to take in its top.
            near(rig.box->portrait()->rect(), { 38.4f, 486, 594 * 0.4f, 594 }, "portrait");
            EXPECT_NEAR(rig.box->click_catcher()->rect().y, 486, 0.01);
        } else {
            // Fonts are whole pixels: the rest scales exactly.
            EXPECT_NEAR(rig.box->name_plate()->rect().y, 854.228 * k, 0.01);
            EXPECT_NEAR(rig.box->content_label()->rect().w, 1797.12 * k, 0.01);
        }
        // Margins are rounded down, unlike the fonts: 64 * 2/3 = 42.67 gives 42 here.
        NinePatchMargins m = rig.box->frame_nine_patch()->margins();
        EXPECT_EQ(m.left, std::floor(70 * k));
        EXPECT_EQ(m.bottom, std::floor(64 * k));
        EXPECT_EQ(m.top, std::floor(22 * k));
    }
}

TEST(DialogSystem, ScreenshotOfATwoLineChineseLineTypedOut)
{
    DialogRig rig;
    // One long line that wraps into two.
    std::string text = chars(40, "練");
    rig.box->start_flow({ { text, 10, {}, {} } });
    Label& content = *rig.box->content_label();
    Color ink = rig.box->current_theme().text_color;
    Rect panel = rig.box->body_rect();
    // Counts the pixels that have exactly the text colour, either inside the content label or
    // outside the panel. Blended edge pixels do not match and are left out, so the numbers are for
    // comparing, not for measuring glyphs.
    auto count = [&](const FrameCapture& f, bool inside_content) {
        Rect c = content.rect();
        int inside = 0, outside_panel = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                if (f.pixel(x, y) != ink)
                    continue;
                bool in_c = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                bool in_p = x >= panel.x && x < panel.x + panel.w && y >= panel.y && y < panel.y + panel.h;
                inside += in_c;
                outside_panel += !in_p;
            }
        return inside_content ? inside : outside_panel;
    };
    // About 1.33 s. The first capture falls halfway, with some 20 of the 40 characters out; the
    // hold of 10 s keeps the line up for the second.
    double typing = 40 / DialogSystem::CHARS_PER_SEC;
    rig.h.advance(typing / 2);
    FrameCapture half = rig.h.capture();
    rig.h.advance(typing / 2 + 0.1);
    FrameCapture full = rig.h.capture();
    rig.h.screenshot("dialog_system_typed.png");
    EXPECT_GE(content.layout().lines.size(), 2u);
    int all = count(full, true);
    // Also makes sure that the share below is not divided by a count near zero.
    EXPECT_GT(all, 1000);
    EXPECT_EQ(count(full, false), 0) << "no text outside the panel";
    // The line repeats one character, so the ink grows evenly with the typing and half the time
    // should give about half the pixels.
    double share = double(count(half, true)) / all;
    EXPECT_GT(share, 0.3);
    EXPECT_LT(share, 0.7);
}

} // namespace tlw::test

namespace tlw::test {

TEST(DialogSystem, TheBundledDemoArtGivesANinePatchFrameAndANamePlate)
{
    TempDir dir;
    // Set before the box is added, which is when the art is read. The path is built from
    // TLW_SOURCE_DIR, so the test needs that variable.
    EnvGuard data { "TLW_DATA", Environment::get("TLW_SOURCE_DIR") + "/content" };
    AppHarness h;
    auto& box = h.screen().add<DialogSystem>();
    EXPECT_EQ(DialogSystem::resolve_ui_root(h.app()), Environment::get("TLW_SOURCE_DIR") + "/content/extracted_ui");
    EXPECT_TRUE(box.frame_nine_patch()->is_visible());
    ASSERT_NE(box.frame_nine_patch()->texture(), nullptr);
    EXPECT_EQ(box.frame_nine_patch()->margins().left, 24);
    EXPECT_NE(box.name_plate()->texture(), nullptr);
    box.start_flow({ { "Hello", 5, {}, {} } });
    // "Hello" is typed in about 0.17 s and held for 5 s, so the picture shows the whole word.
    h.advance(0.5);
    h.screenshot("dialog_system_demo_art.png");
}

} // namespace tlw::test

namespace tlw::test {

TEST(DialogSystem, WithoutAVoiceLinesAreTypedAndHeldForTheirDurations)
{
    TempDir dir;
    EnvGuard data { "TLW_DATA", dir.path().string() };
    AppHarness h;
    auto& box = h.screen().add<DialogSystem>();
    box.start_flow({ { chars(30), 0.5, {}, {} } });
    double start = h.app().time();
    // Typing takes 1 s and the hold 0.5 s; with no Voice service nothing lengthens the hold. 600
    // steps are 10 s, a bound in case the flow hangs.
    h.step_until([&] { return !box.is_running(); }, 600);
    EXPECT_NEAR(h.app().time() - start, 1.5, 2.5 / 60);
}

TEST(DialogSystem, AHoldWhoseSpeechEndedDuringThePauseEndsAfterTheResume)
{
    DialogRig rig(std::numeric_limits<double>::infinity());
    rig.box->start_flow({ { "Hi", 0.1, {}, {} } });
    // Typing and hold together need about 0.17 s, so by now nothing but the speech keeps the line
    // up.
    rig.h.advance(0.5); // typed, held by the speech
    EXPECT_EQ(rig.box->line_index(), 0);
    rig.h.app().set_paused(true);
    rig.engine->length = 0; // the voice finishes under the pause
    rig.h.advance(1.0);
    EXPECT_TRUE(rig.box->is_running()) << "held by the pause";
    rig.h.app().set_paused(false);
    // The hold's own time was used up before the pause, so a couple of frames are enough once the
    // app runs again.
    rig.h.step(2);
    EXPECT_FALSE(rig.box->is_running());
    EXPECT_EQ(rig.finished, 1);
}

} // namespace tlw::test
