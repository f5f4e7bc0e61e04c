/*
 * Drives a whole GameScreen in an offscreen app, one fixed frame at a time, and checks its set-up,
 * scoring, pause, results and drawn pixels. GameRun holds the temporary folder, the app and its
 * services. A test fills in the session record and, where needed, writes a program and pictures,
 * and only then opens the screen, which reads them as it opens. Two fixtures built on GameRun
 * start in play, one with two live targets and one with an action-event channel. After that, tests
 * step the clock, call the screen's own scoring methods or emit events, and read the outcome from
 * state(), the session record, the log and the files written.
 */
#include "game/GameScreen.h"

#include "common/HInput.h"
#include "game/ChestScore.h"
#include "game/CoachHint.h"
#include "game/GameResult.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "sensing/ReplaySource.h"
#include "sensing/RobustnessOverlay.h"
#include "sensing/SkeletonView.h"
#include "sensing/ZysbSource.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/UiSkin.h"
#include "tests/game/GameFrame.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/SourceRoot.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace tlw {
namespace {

namespace fs = std::filesystem;
using test::AppHarness;
using test::TempDir;
using test::FRAME;
using test::source_root;

fs::path demo_content() { return source_root() / "content"; }

// Recordings that lie beside the source tree, not in it. The test that uses them asserts that its
// file is there.
fs::path real_recordings() { return source_root() / ".." / "shared" / "data" / "real-skeletons"; }

// A game screen over a content base: the demo content, or a temporary one
// whose programs and pictures the test writes.
struct GameRun {
    // With demo set, programs and pictures come from the demo content and game_id keeps its
    // default. Without it, the content base is the empty temporary folder and the test has to
    // write what it needs. Private data, screenshots and the result file go to the temporary
    // folder in both cases.
    explicit GameRun(bool demo = true)
    {
        PathsSetup setup;
        setup.tlw_data = (demo ? demo_content() : dir.path()).string();
        setup.private_data = dir / "private";
        gs = &h.app().add_service<GS>();
        paths = &h.app().add_service<Paths>(setup);
        paths->SHOTS = (dir / "shots").string(); // never into the demo content
        assets = &h.app().add_service<Assets>(h.app());
        gs->session_id = "t1";
        gs->result_path = (dir / "r.json").string();
    }

    // Also makes the program the current game, so with several calls the last one is the game that
    // is played.
    void write_program(const std::string& id, const std::string& json)
    {
        const fs::path folder = dir / "Setting" / "TRILLOWEN";
        ASSERT_TRUE(Files::make_folders(folder).ok());
        ASSERT_TRUE(Files::write_text(folder / (id + ".json"), json).ok());
        gs->game_id = id;
    }
    // Our own demo pictures under other names.
    void add_picture(const std::string& id, const std::string& name, const std::string& from = "target_a")
    {
        const fs::path folder = dir / "extracted" / id / "textures";
        fs::create_directories(folder);
        // Overwriting is allowed so that a test may write the same name twice.
        fs::copy_file(demo_content() / "extracted" / "03Lantern" / "textures" / (from + ".png"), folder / (name + ".png"),
            fs::copy_options::overwrite_existing);
    }

    // Returns as soon as the screen is open, still before play. Set-up tests use this one, as
    // nothing has moved or scored yet.
    GameScreen& enter()
    {
        screen = &h.app().open_screen<GameScreen>();
        return *screen;
    }
    // Entered and through the pre-play flow into play.
    GameScreen& enter_playing()
    {
        enter();
        // Stops at the first frame in which play is on, so the clock still shows the full time.
        // The limit is 40 seconds of game time.
        EXPECT_TRUE(h.step_until([&] { return screen->playing(); }, static_cast<int>(40 / FRAME)));
        return *screen;
    }
    // Valid only after enter() or enter_playing(), which set the screen pointer.
    GameState& state() { return screen->state(); }
    // Steps until the game has ended (test mode) or `max_seconds` passed.
    void play_to_end(double max_seconds = 120)
    {
        // Running out of time is not reported here, so a test that depends on the end has to check
        // finished itself.
        h.step_until([&] { return state().finished; }, static_cast<int>(max_seconds / FRAME));
    }

    // Declared before h so that the folder is removed only after the app is gone.
    TempDir dir;
    AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    GS* gs = nullptr;
    Paths* paths = nullptr;
    Assets* assets = nullptr;
    GameScreen* screen = nullptr;
};

// Splices the action into the JSON as it stands, so it must not hold quotes or backslashes. No
// guests are asked for, which keeps targets out of the score.
std::string program_with_action(const std::string& action)
{
    return R"({"User": {"Action": ")" + action + R"("}, "Guest": {"Number": 0}})";
}

// The names come in child order, which is also the order of drawing, from back to front.
std::vector<std::string> child_names(const Node& node)
{
    std::vector<std::string> names;
    for (const auto& child : node.children())
        names.push_back(child->name());
    return names;
}

// --- Set-up ---------------------------------------------------------------

TEST(GameScreen, TheActionChoosesModeGrabJudgeAndDetector)
{
    struct Case {
        const char* action;
        const char* mode;
        bool grab;
        const char* judge;
        bool detector;
    };
    // The rows cover the ways a name is read. Case does not matter (oVeR), a name that begins with
    // Grab makes a grab game, and an unknown name becomes an action game without a judge. Arm_Curl
    // still finds its judge, but gets no local detector.
    const Case cases[] = {
        { "Touch", "collision", false, "", false },
        { "oVeR", "collision", false, "", false },
        { "GrabPatient", "collision", true, "", false },
        { "Flying", "action", false, "flying_v3", true },
        { "Arm_Curl", "action", false, "arm_curl_v3", false },
        { "Nonsense", "action", false, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // A new run for each case, since the choices are made when the screen opens.
        GameRun run(false);
        run.write_program("G", program_with_action(c.action));
        auto& screen = run.enter();
        EXPECT_EQ(screen.state().mode, c.mode);
        EXPECT_EQ(screen.state().is_grab_game, c.grab);
        EXPECT_EQ(screen._zyib_name(), c.judge);
        EXPECT_EQ(screen.state().detector.has_value(), c.detector);
    }
}

// The number of players is clamped to between one and six: 0 gives 1 slot, 3 gives 3 and 9 gives
// 6.
TEST(GameScreen, MaxUserGivesOneToSixScoreSlots)
{
    for (const auto& [max_user, slots] : { std::pair { 0, 1u }, std::pair { 3, 3u }, std::pair { 9, 6u } }) {
        GameRun run(false);
        run.write_program("G", program_with_action("Touch"));
        run.gs->max_user = max_user;
        run.enter();
        EXPECT_EQ(run.state().scores, std::vector<int64_t>(slots, 0)) << max_user;
    }
}

// The four blocks go through the choices: the live sensor, a recording, a recording that cannot be
// loaded, and neither.
TEST(GameScreen, TheSessionRecordChoosesTheBodySource)
{
    {
        // Set up before the run so that it also catches what is logged while the screen opens.
        LogCapture log;
        GameRun run;
        run.gs->live = true;
        auto& screen = run.enter();
        // The live flag alone picks the sensor source. No Sensor service was added here, and the
        // log line says so with none and active=false.
        EXPECT_NE(dynamic_cast<ZysbSource*>(screen.replay()), nullptr);
        EXPECT_TRUE(screen.state().replay_active);
        EXPECT_NE(screen.find("robustness_overlay"), nullptr);
        EXPECT_TRUE(log.contains("[TLW] LIVE sensor via ZYSB (none, active=false)"));
    }
    {
        LogCapture log;
        GameRun run;
        run.gs->replay_file = "03Lantern_demo";
        auto& screen = run.enter();
        auto* replay = dynamic_cast<ReplaySource*>(screen.replay());
        ASSERT_NE(replay, nullptr);
        EXPECT_TRUE(log.contains("[TLW] replay '03Lantern_demo' " + std::to_string(replay->frames().size()) + " frames"));
        EXPECT_EQ(screen.find("robustness_overlay"), nullptr);
    }
    // A name that leads out of the replay folder ends in the same way as one that does not exist:
    // the failure is logged and the game opens without a body source.
    for (const char* stem : { "no_such_recording", "../03Lantern_demo" }) {
        LogCapture log;
        GameRun run;
        run.gs->replay_file = stem;
        auto& screen = run.enter();
        EXPECT_EQ(screen.replay(), nullptr) << stem;
        EXPECT_TRUE(log.contains(std::string("replay load failed: ") + stem));
    }
    {
        GameRun run;
        auto& screen = run.enter();
        EXPECT_EQ(screen.replay(), nullptr);
        EXPECT_FALSE(screen.state().replay_active);
        // With no body to follow, the hand is a cursor sprite.
        EXPECT_NE(screen.state().cursor.get(), nullptr);
    }
}

TEST(GameScreen, JointImagesSplitIntoOpenAndClosedHands)
{
    struct Case {
        std::vector<std::string> names;
        size_t open;
        size_t closed;
    };
    // Names with grab or close in them are closed hands and the others are open ones. When there
    // are only closed names, as in the second row, the same pictures serve as open hands too, so
    // both lists hold two. A picture that is not on disk is left out, and with no open hand at all
    // there is no cursor.
    const Case cases[] = {
        { { "HandL", "HandR", "HandL_grab", "HandR_close" }, 2, 2 },
        { { "Grab1", "Close2" }, 2, 2 },
        { { "HandL", "missing" }, 1, 0 },
        { {}, 0, 0 },
    };
    for (const Case& c : cases) {
        GameRun run(false);
        std::string list;
        for (const auto& name : c.names) {
            // This name still goes into the program, only without a picture behind it.
            if (name != "missing")
                run.add_picture("G", name, "hand");
            list += (list.empty() ? "\"" : ", \"") + name + "\"";
        }
        run.write_program("G", R"({"User": {"Action": "GrabIt", "JointImage": [)" + list
                + R"(], "JointSize": {"x": 10}}, "Guest": {"Number": 0}})");
        run.enter();
        EXPECT_EQ(run.state().palm_open.size(), c.open) << list;
        EXPECT_EQ(run.state().palm_closed.size(), c.closed) << list;
        EXPECT_EQ(run.state().cursor.get() != nullptr, c.open > 0) << list;
        if (c.open > 0) {
            // A JointSize without y counts 15 for it.
            EXPECT_FLOAT_EQ(run.state().cursor_box.x, 192.0f);
            EXPECT_FLOAT_EQ(run.state().cursor_box.y, 162.0f);
        }
    }
}

// The live source is switched on because only then does the robustness overlay exist, and the
// whole list can be compared at once.
TEST(GameScreen, TheSceneIsDrawnInItsLayerOrder)
{
    GameRun run;
    run.gs->live = true;
    auto& screen = run.enter();
    const std::vector<std::string> expected = { "BackgroundLayer", "BodyView", "GuestLayer", "EffectLayer",
        "ForegroundLayer", "ChestScore", "HUD", "Cursor", "Overlay", "robustness_overlay" };
    EXPECT_EQ(child_names(screen), expected);
}

// Without banner art the HUD falls back to plain labels, with the score behind a caption and the
// timer at zero until play begins.
TEST(GameScreen, TheFallbackHudShowsTheCaptionBeforePlay)
{
    GameRun run;
    auto& screen = run.enter();
    auto* timer = screen.find_as<Label>("Timer");
    auto* score = screen.find_as<Label>("Score");
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_FALSE(screen.state().banner_hud);
    EXPECT_EQ(score->text(), "分數 0");
    EXPECT_EQ(timer->text(), "00:00");
    ASSERT_TRUE(run.h.step_until([&] { return screen.playing(); }, static_cast<int>(40 / FRAME)));
    // Gives the HUD one frame in play to put the new time on the timer label.
    run.h.step();
    EXPECT_EQ(timer->text(), "01:00");
}

// The three pictures are what switches the HUD to its banner form, where the score stands alone
// because the art takes the place of the caption.
TEST(GameScreen, WithBannerArtTheBannerHudShowsTheBareScore)
{
    GameRun run(false);
    run.write_program("G", program_with_action("Touch"));
    const fs::path art = run.dir / "extracted_ui";
    for (const char* name : { "UpBanner", "TimeLift", "Score" }) {
        fs::create_directories(art / "BackGroundImage");
        ASSERT_TRUE(Image(8, 8, { 0, 128, 255, 255 }).save_png((art / "BackGroundImage" / (std::string(name) + ".png")).string()));
    }
    ASSERT_TRUE(Files::write_text(art / "manifest.json", R"({"files": {}})").ok());
    // Added only after the art and the manifest have been written, so that it finds them however
    // early it reads them.
    run.h.app().add_service<UiSkin>(run.h.app());
    auto& screen = run.enter();
    EXPECT_TRUE(screen.state().banner_hud);
    Node* hud = screen.find("HUD");
    ASSERT_NE(hud, nullptr);
    int pictures = 0;
    // The comparison gives 0 or 1, so the sum counts the children that are pictures.
    for (const auto& child : hud->children())
        pictures += dynamic_cast<ImageRect*>(child.get()) != nullptr;
    EXPECT_EQ(pictures, 3);
    auto* banner = hud->find_as<ImageRect>("Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->rect().w, 1920.0f);
    EXPECT_EQ(banner->rect().h, 100.0f);
    EXPECT_NEAR(banner->opacity(), 141.0f / 255.0f, 1e-6);
    auto* timer = screen.find_as<Label>("Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->resolved_theme().font_size, 40);
    // Centred on (116.77, 77.75), raised by half the font's descent (a few pixels).
    const float raised = 77.75f - timer->rect().center().y;
    EXPECT_GT(raised, 1.0f);
    EXPECT_LT(raised, 12.0f);
    EXPECT_NEAR(timer->rect().center().x, 116.77f, 0.01f);
    EXPECT_EQ(screen.find_as<Label>("Score")->text(), "0");
}

// Each picture has a width of its own, so the width of the texture tells which file was picked: 10
// is the base art, 11 the Japanese and 12 the English variant.
TEST(GameScreen, LocaleTexPicksTheVariantOfTheLocale)
{
    GameRun run(false);
    const fs::path art = run.dir / "extracted_ui";
    auto picture = [&](const std::string& key, int width) {
        fs::create_directories((art / key).parent_path());
        ASSERT_TRUE(Image(width, 4, { 255, 255, 255, 255 }).save_png((art / key).string()));
    };
    picture("GeneralUI/Quindrel_Finish.png", 10);
    picture("LocaleSprites/Quindrel_Finish_ja.png", 11);
    picture("LocaleSprites/Quindrel_Finish_en.png", 12);
    ASSERT_TRUE(Files::write_text(art / "manifest.json", R"({"files": {}})").ok());
    App& app = run.h.app();
    app.add_service<UiSkin>(app);
    // Without translations: the base art.
    EXPECT_EQ(GameScreen::locale_tex(app, "GeneralUI", "Quindrel_Finish")->width(), 10);
    // Added only now, because the check above needs the app to be without translations.
    auto& i18n = app.add_service<I18n>(I18nSetup { run.dir / "no-resources", {}, {} });
    // zh_TW and th have no variant on disk and fall back to the base art.
    const std::pair<const char*, int> cases[] = { { "zh_TW", 10 }, { "ja", 11 }, { "en", 12 }, { "th", 10 } };
    for (const auto& [locale, width] : cases) {
        i18n.apply_lang(locale);
        EXPECT_EQ(GameScreen::locale_tex(app, "GeneralUI", "Quindrel_Finish")->width(), width) << locale;
    }
    // Art that exists in neither place gives a null texture, so callers have to check for it.
    EXPECT_EQ(GameScreen::locale_tex(app, "GeneralUI", "NoSuchArt"), nullptr);
}

// A missing program must not stop the app. The screen builds none of its layers, never starts play
// and only shows a message.
TEST(GameScreen, WithoutAProgramOnlyTheMessageIsShown)
{
    LogCapture log;
    GameRun run(false);
    run.gs->game_id = "NoSuchGame";
    auto& screen = run.enter();
    run.h.step(3);
    EXPECT_EQ(child_names(screen), std::vector<std::string> { "NoProgram" });
    EXPECT_FALSE(screen.playing());
    EXPECT_TRUE(log.contains("Cannot open JSON: "));
    auto* label = screen.find_as<Label>("NoProgramLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "（此遊戲沒有設定檔）");
    // White text inside the label's box, black away from it.
    auto shot = run.h.capture();
    int bright = 0;
    // Looks at every second pixel each way, 400 x 40 = 16000 samples, so 50 bright ones need only
    // a few strokes of text.
    for (int y = 500; y < 580; y += 2) {
        for (int x = 560; x < 1360; x += 2) {
            const Color c = shot.pixel(x, y);
            bright += c.r > 200 && c.g > 200 && c.b > 200;
        }
    }
    EXPECT_GT(bright, 50);
    const Color away = shot.pixel(100, 900);
    EXPECT_LT(away.r + away.g + away.b, 30);
}

// The demo game has two guest streams and no bullets, so the log line gives two streams and has no
// fire part.
TEST(GameScreen, TheStreamsAreBuiltInTheirOrderAndLogged)
{
    LogCapture log;
    GameRun run;
    run.enter();
    EXPECT_EQ(run.state().spawners.size(), 2u);
    EXPECT_TRUE(log.contains("[TLW] guest streams: 2 (pool 1)"));
    EXPECT_FALSE(log.contains("+fire"));
}

// Guards against loading pictures again for each batch. Only the first batch may add textures to
// the cache, and later ones must find them there.
TEST(GameScreen, AfterTheFirstBatchThePicturesComeFromTheCache)
{
    GameRun run(false);
    run.add_picture("G", "t");
    run.write_program("G", R"({"Guest": {"ObjImage": ["t"], "Scale": [{"x": 5, "y": 5}, {"x": 6, "y": 6}],
        "Number": 3, "RegenerateInterval": 1, "Duration": 30}})");
    run.enter_playing();
    // The first batch comes half a second into play, so at 0.6 seconds exactly one has been made.
    run.h.advance(0.6);
    ASSERT_EQ(run.state().spawners[0]->batches, 1);
    const size_t cached = run.assets->cached_textures();
    run.h.advance(4.0);
    // After 4.6 seconds with one batch a second, as many as five are due (at 0.5, 1.5, 2.5, 3.5
    // and 4.5). Asking for four leaves room for frame rounding.
    EXPECT_GE(run.state().spawners[0]->batches, 4);
    EXPECT_EQ(run.assets->cached_textures(), cached);
}

// Leftovers from an earlier session are put in the record first, to show that the start of play
// clears the old report and stamps a new time and key.
TEST(GameScreen, PlayStartStampsTheSessionAndShowsTheNotification)
{
    GameRun run;
    run.gs->comp_report = "old";
    run.gs->start_time_iso = "";
    auto& screen = run.enter_playing();
    EXPECT_TRUE(screen.playing());
    EXPECT_EQ(run.gs->comp_report, "");
    EXPECT_FALSE(run.gs->start_time_iso.empty());
    EXPECT_TRUE(run.gs->activity_key.starts_with("free_03Lantern_")) << run.gs->activity_key;
    // The key ends in the date and time of the run, so only its prefix and length can be compared.
    EXPECT_EQ(run.gs->activity_key.size(), std::string("free_03Lantern_20260305-090702").size());
    // Exactly the full minute, since enter_playing() stops before a frame of play has been taken
    // off the clock.
    EXPECT_DOUBLE_EQ(screen.state().time_left, 60.0);
    auto* note = screen.find_as<Label>("Notification");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "開始！");
    run.h.advance(2.9);
    EXPECT_FLOAT_EQ(note->opacity(), 1.0f);
    // Together with the advance above this makes 4.1 seconds: the note is still opaque at 2.9 and
    // has faded out by then.
    run.h.advance(1.2);
    EXPECT_LT(note->opacity(), 0.01f);
}

// An exercise without a body source is played with keys. Space and Return both count as one
// repetition, though the hint names only the space bar.
TEST(GameScreen, PointerPlayOfAnExerciseScoresTheAcceptKey)
{
    GameRun run;
    run.gs->game_id = "08TeaLift";
    auto& screen = run.enter_playing();
    auto* hint = screen.find_as<Label>("ActionHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "按 [空白鍵] 做一次「ArmCurl」動作");
    run.h.step();
    run.h.key(SDLK_SPACE);
    // Both keys are sent before the next frame, which also shows that two presses between frames
    // are not merged into one.
    run.h.key(SDLK_RETURN);
    run.h.step(5);
    EXPECT_EQ(screen.state().scores, (std::vector<int64_t> { 2 }));
    EXPECT_EQ(screen.find_as<Label>("Score")->text(), "分數 2");
}

// --- Scoring --------------------------------------------------------------

// Two targets at one point of the screen, made 0.5 s after play starts.
struct TwoTargets : GameRun {
    TwoTargets()
        : GameRun(false)
    {
        add_picture("G", "t");
        add_picture("G", "hand", "hand");
        // One batch is all that comes in a test, as the interval is 30 seconds, and its targets
        // last just as long. Both targets stand in the middle of the screen, at (960, 540).
        write_program("G", R"({"User": {"Action": "Touch", "JointImage": ["hand"], "JointSize": {"x": 5, "y": 5}},
            "Guest": {"ObjImage": ["t"], "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}], "Number": 2,
            "Position": [{"x": 50, "y": 50}], "Movement": "SWAY", "Duration": 30, "RegenerateInterval": 30}})");
        // Three score slots, so that a test can see points go to the right one and to no other.
        gs->max_user = 3;
        enter_playing();
        // Steps past the first batch, so that both targets are live when the test begins.
        h.advance(0.6);
    }
    // Asked for afresh at each call. The pointers must not be used once their target has been hit.
    std::vector<Guest*> targets() { return screen->_live_targets(); }
};

// Touch has no limit of one target per hand, unlike a grab. Both targets are hit by a single call,
// and each counts as a point and as an action event for slot 1.
TEST(GameScreen, OneHandBoxHitsEveryTargetUnderIt)
{
    TwoTargets run;
    auto targets = run.targets();
    ASSERT_EQ(targets.size(), 2u);
    run.screen->_check_touch(targets[0]->screen_centre(), 1);
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 0, 2, 0 }));
    EXPECT_EQ(run.state().action_events, 2);
    EXPECT_TRUE(run.targets().empty());
}

// Goes the whole way from the mouse to the score, where other tests call the touch check directly.
TEST(GameScreen, ThePointerIsTheHandOfPointerPlay)
{
    TwoTargets run;
    ASSERT_EQ(run.targets().size(), 2u);
    run.h.move_mouse({ 960, 540 });
    run.h.step();
    EXPECT_EQ(run.state().scores[0], 2);
    Sprite* cursor = run.state().cursor.get();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->is_visible());
    EXPECT_EQ(cursor->rect().center(), (Vec2 { 960, 540 }));
    // The last child is drawn on top. When the screen opens the overlay still comes after the
    // cursor, so the cursor has to be raised for play.
    EXPECT_EQ(run.screen->children().back().get(), cursor);
}

// Boxes that only share an edge do not overlap. The hand is placed so that its left edge falls
// exactly on the target's right edge.
TEST(GameScreen, TouchingBoxesDoNotHitAndAScaledAnchorScalesTheBox)
{
    TwoTargets run;
    auto targets = run.targets();
    ASSERT_EQ(targets.size(), 2u);
    Guest& target = *targets[0];
    const Rect box = target.hit_box();
    const Vec2 hand = run.state().cursor_box;
    // The hand box's left edge on the target's right edge.
    const Vec2 touching { box.x + box.w + hand.x / 2, box.center().y };
    run.screen->_check_touch(touching, 0);
    EXPECT_EQ(run.state().scores[0], 0);
    // Doubled in scale, the target reaches under the same hand.
    for (Guest* g : targets)
        g->set_scale({ 2, 2 });
    run.screen->_check_touch(touching, 0);
    EXPECT_EQ(run.state().scores[0], 2);
}

// The label shows the highest slot and not the sum: with 3, 5 and 1 it reads 5.
TEST(GameScreen, TheHudShowsTheTopSlotScore)
{
    TwoTargets run;
    run.screen->_add_score(0, 3);
    run.screen->_add_score(1, 5);
    run.screen->_add_score(7, 1); // past the last slot: the last slot
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 3, 5, 1 }));
    EXPECT_EQ(run.screen->find_as<Label>("Score")->text(), "分數 5");
    EXPECT_EQ(run.screen->_top_score(), 5);
}

// The plaque belongs to slot 0 while the HUD shows the best slot, so the scores are set to make
// the two differ.
TEST(GameScreen, ThePlaqueRidesOnTheChestWithSlotZerosScore)
{
    GameRun run;
    run.gs->test_mode = true;
    run.gs->replay_file = "03Lantern_demo";
    run.gs->max_user = 3;
    run.enter_playing();
    auto* plaque = run.screen->find_as<ChestScore>("ChestScore");
    ASSERT_NE(plaque, nullptr);
    // Lets the body points arrive and the plaque travel from its corner towards the chest.
    run.h.step(30);
    EXPECT_TRUE(plaque->is_visible());
    const Vec2 chest = run.screen->_chest_pos();
    // The plaque aims 36 pixels below the chest point, as y grows downwards.
    EXPECT_EQ(plaque->target(), (Vec2 { chest.x, chest.y + 36 }));
    EXPECT_LT(std::abs(plaque->position().x - plaque->target().x), 60.0f) << "it has come in from the corner";

    // The recording may already have scored by now, so the expected values build on what is there.
    // Slot 0 ends at before + 3 and slot 1 at before + 5, which makes slot 1 the top. No frame
    // runs in between to change them.
    const int64_t before = run.state().scores[0];
    run.screen->_add_score(0, 3);
    run.screen->_add_score(1, before + 5);
    run.screen->_add_score(2, 1);
    EXPECT_EQ(run.screen->find_as<Label>("Score")->text(), "分數 " + std::to_string(before + 5));
    EXPECT_EQ(plaque->score_label()->text(), std::to_string(before + 3));
}

// The pause has to hold the game clock, the streams and the targets alike, and let go of them
// again afterwards.
TEST(GameScreen, ThePauseHoldsTheClockAndTheStreams)
{
    TwoTargets run;
    const double left = run.state().time_left;
    const int batches = run.state().spawners[0]->batches;
    const Vec2 where = run.targets()[0]->position();
    run.h.app().set_paused(true);
    // Longer than the 30 seconds of both the interval and the target's duration, so a stream that
    // still ran would have made a new batch and lost the old targets.
    run.h.advance(40.0);
    EXPECT_DOUBLE_EQ(run.state().time_left, left);
    EXPECT_EQ(run.state().spawners[0]->batches, batches);
    ASSERT_EQ(run.targets().size(), 2u);
    EXPECT_EQ(run.targets()[0]->position(), where);
    run.h.app().set_paused(false);
    run.h.step();
    EXPECT_LT(run.state().time_left, left);
}

// An exercise game with the action-event channel open through a fake reader.
struct JudgedGame : GameRun {
    // The event reader has to be added before the screen opens. The channel member is already
    // built when this body runs, so the reader can be given it here.
    explicit JudgedGame(const std::string& action, int max_user = 2)
        : GameRun(false)
    {
        input = &h.app().add_service<HInput>(test::own(new test::FakeEventReader(channel)));
        write_program("G", program_with_action(action));
        gs->max_user = max_user;
        enter_playing();
        h.step();
    }
    // Emits on the input's signal directly and does not go through the channel, so the test
    // decides exactly when an event arrives. The channel itself only decides whether the source
    // counts as active.
    void event(int person, const std::string& name, int stage = HInput::STAGE_COMPLETE)
    {
        ActionEvent e;
        e.person_id = person;
        e.name = name;
        e.stage = stage;
        // A completion carries full progress, and the other stages get a value halfway.
        e.progress = stage == HInput::STAGE_COMPLETE ? 1.0 : 0.5;
        input->action.emit(e);
    }
    test::FakeEventChannel channel;
    HInput* input = nullptr;
};

// The steps of all players go into one common count, and each sixth one gives a point to whoever
// made it. A count kept per player would share these points out differently.
TEST(GameScreen, WheelStepsScoreEverySixthForTheSlotThatMadeIt)
{
    JudgedGame run("Wheel");
    ASSERT_EQ(run.screen->_zyib_name(), "wheel_v2");
    ASSERT_TRUE(run.input->is_action_source_active());
    // The slots alternate from 0, so steps 6 and 12, with i at 5 and 11, belong to slot 1.
    for (int i = 0; i < 12; ++i)
        run.event(i % 2, "wheel_v2");
    // Steps 6 and 12 were both made by slot 1.
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 0, 2 }));
    // Each step is an action event, whether or not it scores.
    EXPECT_EQ(run.state().action_events, 12);
    // These are steps 13 to 17, which earn nothing. The next one is step 18 and gives slot 0 its
    // first point.
    for (int i = 0; i < 5; ++i)
        run.event(0, "wheel_v2");
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 0, 2 }));
    run.event(0, "wheel_v2");
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 1, 2 }));
}

// Goes through the filters an event must pass: the game's own action, the complete stage, and a
// channel that is active.
TEST(GameScreen, OnlyTheGamesOwnCompletionsScore)
{
    LogCapture log;
    JudgedGame run("ArmCurl");
    run.event(0, "squat_v3");
    run.event(0, "arm_curl_v3", HInput::STAGE_PROGRESS);
    run.event(0, "arm_curl_v3", HInput::STAGE_CANCEL);
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 0, 0 }));
    // Person numbers outside the slots are clamped: with two slots, 4 goes to slot 1 and -1 to
    // slot 0.
    run.event(4, "arm_curl_v3");
    run.event(-1, "arm_curl_v3");
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 1, 1 }));
    // The source is logged when it first scores and not for each completion.
    EXPECT_EQ(log.count("[TLW] scoring source: ZYIB"), 1u);
    // A completion during the pause still scores.
    run.h.app().set_paused(true);
    run.event(1, "arm_curl_v3");
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 1, 2 }));
    run.h.app().set_paused(false);
    // An inactive channel is ignored entirely.
    run.channel.heartbeat_age = 5.0;
    // The input needs a frame to notice that the heartbeat has grown old.
    run.h.step(2);
    ASSERT_FALSE(run.input->is_action_source_active());
    // The event still arrives on the signal, so it is the screen that turns it away.
    run.event(0, "arm_curl_v3");
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 1, 2 }));
}

// The hint listens to the same events as the score but uses more of them: progress events move the
// hint and add no points.
TEST(GameScreen, AnExerciseGamesCoachHintLiesAboveTheOverlayAndHearsProgressEvents)
{
    JudgedGame run("ArmCurl");
    auto* coach = run.screen->find_as<CoachHint>("CoachHint");
    ASSERT_NE(coach, nullptr);
    EXPECT_EQ(coach->action_name, "arm_curl_v3");
    const auto names = child_names(*run.screen);
    const auto overlay = std::find(names.begin(), names.end(), "Overlay");
    ASSERT_NE(overlay, names.end());
    // Checked before the iterator is read, as the overlay could be the last child.
    ASSERT_NE(overlay + 1, names.end());
    EXPECT_EQ(*(overlay + 1), "CoachHint");
    // Pointer play feeds no points; the hint is given a body here.
    coach->note_points(std::vector<Vec2>(25, Vec2 { 900, 500 }), FRAME);
    // Three progress values close together, the picture of a repetition that stalls before it is
    // complete, are enough to bring up the hint.
    for (double progress : { 0.72, 0.7, 0.74 }) {
        ActionEvent e;
        e.name = "arm_curl_v3";
        e.stage = HInput::STAGE_PROGRESS;
        e.progress = progress;
        e.value = 11;
        run.input->action.emit(e);
    }
    EXPECT_TRUE(coach->showing) << "progress events reach the hint though they score nothing";
    EXPECT_EQ(run.state().scores, (std::vector<int64_t> { 0, 0 }));
    run.event(0, "arm_curl_v3");
    EXPECT_FALSE(coach->showing) << "the completion reached it too";
}

// Wheel has a judge but one that is not coached, and Touch has no judge at all, so neither gets
// the hint.
TEST(GameScreen, OnlyCoachableJudgesGetACoachHint)
{
    for (const char* action : { "Wheel", "Touch" }) {
        SCOPED_TRACE(action);
        JudgedGame run(action);
        EXPECT_EQ(run.screen->find("CoachHint"), nullptr);
    }
}

// --- Results --------------------------------------------------------------

TEST(GameScreen, TheEndPublishesPerSlotScoresAndWritesTheRecord)
{
    // Made before the run so that the finish line is caught.
    LogCapture log;
    GameRun run(false);
    // Full score 10 per slot: 60 s / 6 s x 1 target x 3 slots / 3.
    run.write_program("G", R"({"User": {"Action": "Touch"}, "Guest": {"ObjImage": ["t"], "Number": 3,
        "RegenerateInterval": 6, "Scale": [{"x": 5, "y": 5}, {"x": 5, "y": 5}]}})");
    run.gs->max_user = 3;
    run.gs->test_mode = true;
    run.gs->duration = 60;
    // Marks the duration as set on purpose, next to the value itself.
    run.gs->duration_explicit = true;
    run.gs->session_id = "gp3";
    run.enter_playing();
    // Scores are written straight into the state, so that the stars can be worked out by hand
    // without any play.
    run.state().scores = { 7, 3, 5 };
    // Less than one frame is left, so the next step brings the clock past zero and ends the game.
    run.state().time_left = FRAME / 2;
    run.h.step();
    EXPECT_TRUE(run.state().finished);
    EXPECT_EQ(run.gs->result_scores, (std::vector<int64_t> { 7, 3, 5 }));
    // Against a full score of 10, a share of 0.7 earns two stars, while 0.5 and 0.3 earn one.
    EXPECT_EQ(run.gs->result_stars, (std::vector<int64_t> { 2, 1, 1 }));
    // There are six activity ids whatever the number of players, all empty here.
    EXPECT_EQ(run.gs->result_activity_ids, std::vector<std::string>(6, ""));
    EXPECT_TRUE(log.contains("[TLW] finish 'G' mode=collision scores=[7, 3, 5] stars=[2, 1, 1] full=10.0"));
    const auto record = JsonFile::read(run.dir / "r.json");
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["scores"].size(), 3u);
    EXPECT_EQ(record["settings"]["maxUser"], 3);
    EXPECT_EQ(record["sessionId"], "gp3");
    // The end of the game also clears the targets from the screen.
    EXPECT_TRUE(run.state().spawners[0]->live_guests().empty());
}

// The echo reports what the sensor saw. A recording moves the body in the game but is not sensed,
// so the frame count stays at zero while the action events are still counted.
TEST(GameScreen, ARecordingWritesNoSensedFramesIntoTheEcho)
{
    GameRun run;
    run.gs->test_mode = true;
    run.gs->replay_file = "03Lantern_demo";
    run.gs->echo_path = (run.dir / "echo" / "e.json").string();
    run.enter();
    run.play_to_end();
    const auto echo = JsonFile::read(run.dir / "echo" / "e.json");
    ASSERT_TRUE(echo.is_object());
    EXPECT_EQ(echo["frames_seen"], 0);
    EXPECT_EQ(echo["tracked"], false);
    EXPECT_EQ(echo["action_events"], run.state().action_events);
    const auto record = JsonFile::read(run.dir / "r.json");
    ASSERT_TRUE(record.is_object());
    // No duration was given, and test mode plays for 6 seconds. The tolerance covers the last
    // frame.
    EXPECT_NEAR(record["durationSec"].get<double>(), 6.0, 0.05);
}

// Faces are taken only from the live sensor. A game on a recording must neither sample any nor
// touch those an earlier game has left behind.
TEST(GameScreen, ARecordingGameTakesNoFacesAndLeavesEarlierOnesOnDisk)
{
    GameRun run;
    const fs::path base = run.dir / "db";
    // Points the data folder at the temporary one for this test only, so no real profile folder is
    // used.
    test::EnvGuard data("TLW_DATA", base.string());
    const fs::path profile = base / "_DataBase" / "UserProfile";
    fs::create_directories(profile);
    ASSERT_TRUE(Files::write_text(profile / "0.png", "earlier").ok());
    run.gs->test_mode = true;
    run.gs->replay_file = "03Lantern_demo";
    run.gs->result_activity_ids = { "old" };
    run.enter_playing();
    EXPECT_FALSE(run.state().faces.has_archive()) << "only the live sensor source takes faces";
    run.play_to_end();
    ASSERT_TRUE(run.state().finished);
    EXPECT_EQ(run.state().faces.face_frame(), -1) << "no sample was taken";
    // The old id is gone, replaced by the six empty ones.
    EXPECT_EQ(run.gs->result_activity_ids, std::vector<std::string>(6));
    EXPECT_TRUE(fs::exists(profile / "0.png"));
}

// --- Whole games ----------------------------------------------------------

struct TouchResult {
    std::vector<int64_t> scores;
    std::vector<int> batches;
};

// Builds a run of its own from nothing, so two calls share no state. The results are copied out
// because the run is gone when the function returns.
TouchResult play_touch_recording()
{
    GameRun run;
    run.gs->test_mode = true;
    run.gs->replay_file = "03Lantern_demo";
    run.enter();
    run.play_to_end();
    TouchResult result { run.gs->result_scores, {} };
    for (const auto& spawner : run.state().spawners)
        result.batches.push_back(spawner->batches);
    return result;
}

// The same recording at the same fixed step must give the same game. The batches are compared as
// well, since streams could drift apart without changing the score.
TEST(GameScreen, ATouchGameOnARecordingPlaysTheSameTwice)
{
    const TouchResult first = play_touch_recording();
    const TouchResult second = play_touch_recording();
    ASSERT_EQ(first.scores.size(), 1u);
    // Without a point scored, two games in which nothing happened would also be equal.
    EXPECT_GT(first.scores[0], 0);
    EXPECT_EQ(first.scores, second.scores);
    EXPECT_EQ(first.batches, second.batches);
}

// No recording and no mouse movement: in test mode the cursor finds the targets by itself.
TEST(GameScreen, PointerPlayInTestModeScoresThroughTheAutomaticCursor)
{
    GameRun run;
    run.gs->test_mode = true;
    run.enter();
    run.play_to_end();
    ASSERT_EQ(run.gs->result_scores.size(), 1u);
    EXPECT_GT(run.gs->result_scores[0], 0);
}

// Works out the expected score with a separate detector over the same recording, then plays the
// whole game and compares. The two agree only if the game samples the recording at the same times
// as the loop below.
TEST(GameScreen, AnExerciseGameWithTheChannelDownScoresWhatTheDetectorSees)
{
    const std::string stem = "p215_g0_elbow_flexion_rightarm_6reps";
    const fs::path folder = real_recordings() / "irds";
    ASSERT_TRUE(fs::exists(folder / (stem + ".csv")));
    ReplaySource recording;
    ASSERT_TRUE(recording.load_csv((folder / (stem + ".csv")).string()));
    // One second more than the recording, so that its last repetition falls within play.
    const double play = recording.duration() + 1.0;

    // The same frames through a detector of its own.
    ActionDetector detector;
    ASSERT_TRUE(detector.setup("ArmCurl"));
    int expected = 0;
    double left = play;
    double elapsed = 0;
    // Copies the game clock, which is lowered first and tested afterwards, so the frame that
    // reaches zero is not sampled. With three frames of play, only the first two would be looked
    // at.
    while ((left -= FRAME) > 0) {
        elapsed += FRAME;
        expected += detector.update(recording.sample(elapsed), elapsed) ? 1 : 0;
    }

    LogCapture log;
    GameRun run;
    // Recordings are looked up by stem in this folder, so it has to be changed before the screen
    // opens.
    run.paths->REPLAYS = folder.string();
    run.gs->game_id = "08TeaLift";
    run.gs->replay_file = stem;
    run.gs->test_mode = true;
    run.gs->duration = play;
    run.gs->duration_explicit = true;
    run.enter();
    // The extra seconds leave room for the flow before play, which is not part of the duration.
    run.play_to_end(play + 5);
    ASSERT_TRUE(run.state().finished);
    ASSERT_EQ(run.gs->result_scores.size(), 1u);
    // Keeps the comparison below from passing with nothing detected on either side.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(run.gs->result_scores[0], expected);
    EXPECT_TRUE(log.contains("[TLW] scoring source: local detector"));
}

// Two people: the recording, and the same person moved along the screen.
class TwoPeople : public ReplaySource {
public:
    bool has_multi_points() const override { return true; }
    std::vector<std::optional<ScreenPoints>> multi_points() const override
    {
        // A copy of the current points, so the shift does not reach the recording itself. The
        // position in the returned list is the player's slot.
        ScreenPoints second = screen_points();
        for (Vec2& p : second)
            p.x += 500;
        return { screen_points(), second };
    }
};

// The source is swapped after play has begun, because the session record can only name a recording
// of one person.
TEST(GameScreen, TwoPeopleScoreApartAndTheSecondGetsABodyView)
{
    GameRun run;
    run.gs->test_mode = true;
    run.gs->max_user = 2;
    run.gs->replay_file = "03Lantern_demo";
    auto& screen = run.enter_playing();
    auto source = std::make_unique<TwoPeople>();
    ASSERT_TRUE(source->load_csv(run.paths->replay("03Lantern_demo")));
    // The new source does not go through the screen's set-up, so its tracking flag and primary
    // slot are set by hand.
    source->tracked = true;
    source->p0_slot = 0;
    screen.state().replay = std::move(source);
    run.h.advance(2.0);
    // The primary player uses the main view, so two people need one extra view, which carries slot
    // 1.
    ASSERT_EQ(screen.state().extra_views.size(), 1u);
    auto* extra = dynamic_cast<SkeletonView*>(screen.state().extra_views[0].get());
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->is_visible());
    EXPECT_EQ(extra->face_slot, 1);
    EXPECT_EQ(screen.state().players.size(), 2u);
    run.play_to_end();
    ASSERT_EQ(run.gs->result_scores.size(), 2u);
    EXPECT_GT(run.gs->result_scores[0], 0);
    EXPECT_GT(run.gs->result_scores[1], 0);
}

// The same two people in camera mode 2: both are still players, but the second gets no view of
// their own.
TEST(GameScreen, TheVideoAvatarModeHasNoExtraBodyViews)
{
    GameRun run;
    run.gs->max_user = 2;
    run.gs->camera_mode = 2;
    run.gs->replay_file = "03Lantern_demo";
    auto& screen = run.enter_playing();
    auto source = std::make_unique<TwoPeople>();
    ASSERT_TRUE(source->load_csv(run.paths->replay("03Lantern_demo")));
    source->tracked = true;
    source->p0_slot = 0;
    screen.state().replay = std::move(source);
    run.h.advance(0.5);
    EXPECT_EQ(screen.state().players.size(), 2u);
    EXPECT_TRUE(screen.state().extra_views.empty());
}

// --- Screenshot -----------------------------------------------------------

bool near(Color a, Color b, int tolerance = 8)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Gives the opaque colour that a translucent one shows on black. A channel of 200 with alpha 128
// becomes 200 x 128 / 255, rounded to 100.
Color over_black(Color c)
{
    auto mix = [&](uint8_t v) { return uint8_t(std::lround(v * (c.a / 255.0))); };
    return { mix(c.r), mix(c.g), mix(c.b), 255 };
}

// Compares a captured frame with the state it was drawn from. No frame is stepped after the
// capture, so the positions read below are those in the picture.
TEST(GameScreen, ATouchGameOnARecordingAtTwoSeconds)
{
    GameRun run;
    run.gs->replay_file = "03Lantern_demo";
    auto& screen = run.enter_playing();
    run.h.advance(2.0);
    auto shot = run.h.capture();

    // The body: the limb colour at both forearms' midpoints.
    auto* view = dynamic_cast<SkeletonView*>(screen.state().skeleton_view.get());
    ASSERT_NE(view, nullptr);
    const auto& p = view->points();
    ASSERT_EQ(p.size(), 25u);
    std::vector<Rect> palms;
    for (const auto& weak : screen.state().palms[0]) {
        // The handles are weak and a palm may also be hidden. Only those on screen can cover
        // something.
        if (weak && weak->is_visible())
            palms.push_back(weak->rect());
    }
    ASSERT_EQ(palms.size(), 2u);
    // The palms are drawn over the body and the targets, so points under them are left out of the
    // colour checks.
    auto under_palm = [&](Vec2 at) {
        return std::any_of(palms.begin(), palms.end(), [&](const Rect& r) {
            return at.x >= r.x && at.x <= r.x + r.w && at.y >= r.y && at.y <= r.y + r.h;
        });
    };
    for (auto [a, b] : { std::pair { 5, 6 }, std::pair { 9, 10 } }) {
        const Vec2 m = (p[size_t(a)] + p[size_t(b)]) * 0.5f;
        if (under_palm(m))
            continue;
        // The limb colour is mixed with black because at this point the background is black.
        EXPECT_TRUE(near(shot.pixel(int(std::lround(m.x)), int(std::lround(m.y))), over_black(SkeletonView::LIMB)))
            << "forearm " << a << "-" << b;
    }

    // The targets: their body colour at each live target's anchor.
    const Color red { 219, 51, 41, 255 };
    const Color orange { 242, 140, 26, 255 };
    auto live = screen._live_targets();
    ASSERT_FALSE(live.empty());
    int checked = 0;
    for (Guest* g : live) {
        const Vec2 c = g->screen_centre();
        if (under_palm(c))
            continue;
        const Color px = shot.pixel(int(std::lround(c.x)), int(std::lround(c.y)));
        EXPECT_TRUE(near(px, red, 12) || near(px, orange, 12))
            << "target at " << c.x << "," << c.y << ": " << int(px.r) << " " << int(px.g) << " " << int(px.b);
        // Counts the targets really looked at, so the test fails if palms cover all of them.
        ++checked;
    }
    EXPECT_GT(checked, 0);

    // The hand picture at a palm: half its skin colour over what lies beneath.
    const Rect palm = palms[0];
    // A little below the middle, by 12 percent of the palm's height.
    const Vec2 centre = palm.center() + Vec2 { 0, palm.h * 0.12f };
    const Color with_palm = shot.pixel(int(centre.x), int(centre.y));
    // Hides the palms and captures again, so the colour beneath is measured and need not be
    // assumed.
    for (const auto& weak : screen.state().palms[0])
        weak->hide();
    auto bare = run.h.capture();
    const Color beneath = bare.pixel(int(centre.x), int(centre.y));
    const Color skin { 255, 219, 178, 255 };
    // An even mix of the two layers: 255 over 0 gives 127.5, rounded up to 128.
    auto half = [](uint8_t top, uint8_t under) { return uint8_t(std::lround(top * 0.5 + under * 0.5)); };
    EXPECT_TRUE(near(with_palm, { half(skin.r, beneath.r), half(skin.g, beneath.g), half(skin.b, beneath.b), 255 }))
        << int(with_palm.r) << " " << int(with_palm.g) << " " << int(with_palm.b);

    // Text in the timer box, and the black background away from everything.
    int bright = 0;
    for (int y = 28; y < 98; ++y) {
        for (int x = 40; x < 280; ++x) {
            const Color c = shot.pixel(x, y);
            bright += c.r > 200 && c.g > 200 && c.b > 200;
        }
    }
    // Asks for a few bright pixels only, so the check does not depend on which digits the timer
    // shows.
    EXPECT_GT(bright, 30);
    const Color away = shot.pixel(1900, 1070);
    EXPECT_LT(away.r + away.g + away.b, 30);
}

} // namespace
} // namespace tlw
