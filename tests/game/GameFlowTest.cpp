/*
 * Drives the game screen from its opening to the start of play: the tracking wait, the tutorial
 * lines and the countdown, and the cases that stop before play. FlowRun sets up an app with one
 * program file. A test sets its GS options first, then enter opens the screen and, if given a
 * script, swaps the live body source for a ScriptedSource. The screen samples that source as
 * frames pass, and the tests follow the result through the shared GameState.
 */
#include "game/GameScreen.h"

#include "platform/Files.h"
#include "platform/ProgramArguments.h"
#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "sensing/RobustnessOverlay.h"
#include "shell/Assets.h"
#include "shell/DialogSystem.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "shell/TutorPlayer.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tlw {
namespace {

namespace fs = std::filesystem;
using test::AppHarness;
using test::TempDir;

// A body source that reports a scripted tracked flag frame by frame (the
// last entry holds), with a packet count of its own.
class ScriptedSource : public BodySource {
public:
    ScriptedSource(std::string script, int packet_count)
        : m_script(std::move(script))
    {
        // packets is inherited from BodySource, and a constructor's initializer list cannot set a
        // base class's member.
        packets = packet_count;
    }
    // Ignores the time and moves on by one entry per call. 'T' means tracked, any other character
    // not; with "TTTF" the fourth call and those after it read 'F'.
    WorldJoints sample(double) override
    {
        // An empty script leaves tracked untouched. The test also keeps size() - 1 from wrapping
        // round to a huge index.
        if (!m_script.empty()) {
            tracked = m_script[std::min(m_next, m_script.size() - 1)] == 'T';
            ++m_next;
        }
        return {};
    }
    // So long that no test reaches the end of the source.
    double duration() const override { return 1e9; }
    ScreenPoints screen_points() const override { return {}; }

private:
    std::string m_script;
    size_t m_next = 0;
};

// An app with the single program "G" and a fixed frame length. At the default of 0.1 s ten frames
// make a second, so a wait in seconds turns directly into a frame count.
struct FlowRun {
    explicit FlowRun(double frame = 0.1, const std::string& action = "Touch")
        : h(test::HarnessOptions { DisplayMode::OFFSCREEN, frame })
    {
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        setup.private_data = dir / "private";
        gs = &h.app().add_service<GS>();
        h.app().add_service<Paths>(setup).SHOTS = (dir / "shots").string();
        h.app().add_service<Assets>(h.app());
        gs->session_id = "t1";
        gs->test_mode = true;
        gs->result_path = (dir / "r.json").string();
        const fs::path folder = dir / "Setting" / "TRILLOWEN";
        // EXPECT rather than ASSERT, because the fatal macros contain a return that a constructor
        // does not allow.
        EXPECT_TRUE(Files::make_folders(folder).ok());
        EXPECT_TRUE(Files::write_text(folder / "G.json",
            R"({"User": {"Action": ")" + action + R"("}, "Scene": {"Hint": "hint"}, "Guest": {"Number": 0}})")
                        .ok());
        gs->game_id = "G";
    }
    // Opens the screen; with a script, as a live game whose source the
    // script replaces once the wait has looked at the live one.
    GameScreen& enter(const std::string& script = "", int packets = 1)
    {
        // Has to be set before the screen opens, since a live game gets its live source there.
        gs->live = !script.empty();
        screen = &h.app().open_screen<GameScreen>();
        // The baseline for counting: frames that the wait has already counted on the live source
        // are subtracted by the test.
        base_frames = screen->state().wait_frames;
        if (!script.empty()) {
            // The overlay watches the live source; it lets go before the source goes.
            if (auto* overlay = h.find_as<RobustnessOverlay>("robustness_overlay"))
                overlay->attach(nullptr, nullptr);
            screen->state().replay = std::make_unique<ScriptedSource>(script, packets);
        }
        return *screen;
    }
    GameState& state() { return screen->state(); }
    // tracking_waited is negative as long as the wait has not ended.
    bool wait_done() { return state().tracking_waited >= 0.0; }

    TempDir dir;
    AppHarness h;
    GS* gs = nullptr;
    GameScreen* screen = nullptr;
    int base_frames = 0;
};

TEST(GameScreen, TheTrackingWaitNeedsFourTrackedFramesInARowOrItsLongestWait)
{
    struct Case {
        const char* script;
        double waitskel;
        int frames;
    };
    // In "TTTFTTTT" the F breaks a run of three, so the count starts anew and is full at frame 8.
    // Without tracking the time decides: waitskel 5 gives 5 / 0.1 = 50 frames, and waitskel 0
    // falls back to 300 frames, which is 30 s.
    const Case cases[] = {
        { "TTTT", 0, 4 },
        { "TTTFTTTT", 0, 8 },
        { "F", 5, 50 },
        { "F", 0, 300 },
    };
    for (const Case& c : cases) {
        FlowRun run;
        run.gs->waitskel = c.waitskel;
        run.enter(c.script);
        // The limit of 400 lies above the longest wait in the table, 300 frames.
        ASSERT_TRUE(run.h.step_until([&] { return run.wait_done(); }, 400)) << c.script;
        EXPECT_EQ(run.state().wait_frames - run.base_frames, c.frames) << c.script << " waitskel " << c.waitskel;
        EXPECT_FALSE(run.state().playing);
        EXPECT_TRUE(run.h.step_until([&] { return run.state().playing; }, 100)) << "play follows in every case";
    }
}

TEST(GameScreen, TheWaitLabelFollowsThePacketsAndTheKindOfSource)
{
    FlowRun run;
    run.enter("F", 0);
    run.h.step(2);
    auto* label = run.h.find_as<Label>("WaitLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "等待感測資料…（感測服務尚未提供影像）") << "no packet yet, the live source";
    // Changes the running source in place: with packets but nobody tracked, the label turns from
    // waiting for data to asking the player to stand before the camera.
    run.state().replay->packets = 3;
    run.h.step();
    EXPECT_EQ(label->text(), "請站到鏡頭前…");
    // One tracked sample is enough for this label, although the wait itself needs four in a row.
    run.state().replay = std::make_unique<ScriptedSource>("T", 3);
    run.h.step();
    EXPECT_EQ(label->text(), "已偵測到 ✓");
}

TEST(GameScreen, TheTrackingWaitGoesOnUnderThePause)
{
    FlowRun run;
    // One second is 10 frames, so the limit of 20 is passed if the pause holds the wait up.
    run.gs->waitskel = 1;
    run.enter("F");
    run.h.app().set_paused(true);
    EXPECT_TRUE(run.h.step_until([&] { return run.wait_done(); }, 20));
}

TEST(GameScreen, QuittingDuringTheWaitEndsTheFlowWithoutPlay)
{
    FlowRun run;
    run.enter("F");
    run.h.step(3);
    run.screen->request_quit();
    // Four seconds, enough for a flow that had not stopped to show itself.
    run.h.step(40);
    EXPECT_FALSE(run.state().playing);
    // The value from before play; a start would have replaced it with a time.
    EXPECT_EQ(run.state().play_start_time, -1.0);
    EXPECT_EQ(run.h.app().exit_code(), 0);
}

TEST(GameScreen, TheShotArgumentPhotographsThreeTimesBeforePlayAndEndsWithoutAResult)
{
    // The process's own arguments hold the bare "shot" for this test only.
    struct ShotArgument {
        ShotArgument()
        {
            const char* args[] = { "game_tests", "shot" };
            ProgramArguments::set(2, args);
        }
        // Runs even when an ASSERT leaves the test early, so later tests in this process do not
        // see "shot". The object is declared before the run because the argument must be in place
        // when the screen opens.
        ~ShotArgument()
        {
            const char* args[] = { "game_tests" };
            ProgramArguments::set(1, args);
        }
    } shot_argument;
    FlowRun run;
    run.gs->waitskel = 60; // nobody comes: play would start only after a minute
    run.enter("F");
    // Only the series may end the app here.
    auto* overlay = run.h.find_as<RobustnessOverlay>("robustness_overlay");
    ASSERT_NE(overlay, nullptr);
    overlay->exit_on_dead = false;

    ASSERT_TRUE(run.h.step_until([&] { return run.h.app().is_quitting(); }, 300));
    // The tolerance is two and a half frames of 0.1 s.
    EXPECT_NEAR(run.h.app().time(), 18.0, 0.25) << "the third picture 18 s after entry";
    EXPECT_EQ(run.h.app().exit_code(), 0);
    EXPECT_FALSE(run.state().playing);
    EXPECT_EQ(run.state().play_start_time, -1.0);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(fs::is_regular_file(run.dir / "shots" / ("live_shot" + std::to_string(n) + ".png"))) << n;
    // A few frames more, so that a record written late would be noticed too.
    run.h.step(5);
    EXPECT_FALSE(fs::exists(run.dir / "r.json")) << "no result record";
}

TEST(GameScreen, TheHoldTimesFollowTheMode)
{
    // hold_times needs nothing but a GS, so no app is built. The one object is reused, and each
    // step clears the flag that the step before had set.
    GS g;
    g.test_mode = true;
    EXPECT_DOUBLE_EQ(GameScreen::hold_times(g).hint, 0.5);
    g.test_mode = false;
    g.live = true;
    EXPECT_DOUBLE_EQ(GameScreen::hold_times(g).line2, 0.0);
    EXPECT_DOUBLE_EQ(GameScreen::hold_times(g).hint, 2.5);
    g.live = false;
    const auto plain = GameScreen::hold_times(g);
    EXPECT_DOUBLE_EQ(plain.line1, 5.0);
    EXPECT_DOUBLE_EQ(plain.line2, 3.0);
    EXPECT_DOUBLE_EQ(plain.last, 2.0);
    EXPECT_DOUBLE_EQ(plain.warmup, 2.0);
}

TEST(GameScreen, AGrabGamesTutorialHasTheWarmUpLineFourth)
{
    struct Case {
        const char* action;
        size_t lines;
    };
    // The grab game has one line more than the others, 5 against 4.
    for (Case c : { Case { "Grab", 5 }, Case { "Touch", 4 }, Case { "ArmCurl", 4 } }) {
        FlowRun run(1.0 / 30.0, c.action);
        run.enter();
        run.h.step(2);
        EXPECT_EQ(run.state().tutorial_lines, c.lines) << c.action;
        // These pointers serve only for the checks right below. After the long stepping further
        // down, the dialog and the tutor may be gone, so the state is asked again there.
        auto* dialog = run.state().dialog.get();
        auto* tutor = run.state().tutor.get();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(tutor, nullptr);
        // The dialog box lies above the tutor: drawn after it in the same layer.
        ASSERT_EQ(dialog->parent(), tutor->parent());
        const auto& siblings = dialog->parent()->children();
        size_t dialog_at = 0, tutor_at = 0;
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == dialog)
                dialog_at = i;
            if (siblings[i].get() == tutor)
                tutor_at = i;
        }
        EXPECT_GT(dialog_at, tutor_at);
        // The index counts from 0, so 3 is the fourth line. The null test comes first because the
        // dialog may already have been removed, which also ends the wait.
        ASSERT_TRUE(run.h.step_until([&] { return !run.state().dialog || run.state().dialog->line_index() >= 3; }, 600));
        run.h.step();
        if (run.state().tutor) {
            EXPECT_FALSE(run.state().tutor->is_showing()) << c.action << ": hidden after the hint line";
        }
    }
}

TEST(GameScreen, WithoutArtTheCountdownTakesItsFourStepsAndLeavesNothingBehind)
{
    FlowRun run(1.0 / 30.0);
    run.enter();
    // At 30 frames a second, 900 frames allow 30 s for the tutorial that comes before the
    // countdown.
    ASSERT_TRUE(run.h.step_until([&] { return run.h.find("CountdownSprite") != nullptr; }, 900));
    const double started = run.h.app().time();
    ASSERT_TRUE(run.h.step_until([&] { return run.state().playing; }, 300));
    // The four steps take 0.88 s together. The tolerance is three frames, as both the start and
    // the end are seen only at frame boundaries.
    EXPECT_NEAR(run.h.app().time() - started, 0.88, 0.1);
    // One more frame lets nodes that were released at the start of play leave the tree before they
    // are looked up.
    run.h.step();
    EXPECT_EQ(run.h.find("CountdownSprite"), nullptr);
    EXPECT_EQ(run.h.find("Dialog"), nullptr);
    EXPECT_EQ(run.h.find("Tutor"), nullptr);
}

} // namespace
} // namespace tlw
