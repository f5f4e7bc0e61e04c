/*
 * Plays games offscreen up to and past their end and checks what the game screen leaves behind:
 * log lines, the result and echo records, fields of GS, activities given to the hand-off, and the
 * screen or quit that follows. EndRun builds the app over a temporary folder. A test first changes
 * GS or the program file, then enters the screen, then calls end_play, which writes into the
 * screen's GameState and lets the next frame do the finishing. HostedCore adds a sensing host with
 * a fake core to the same app, and has to be added before the game is entered.
 */
#include "game/GameScreen.h"

#include "game/CoachHint.h"
#include "game/ResultScreen.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/Tween.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "shell/RoundedPanel.h"
#include "shell/ScreenRegistry.h"
#include "common/HInput.h"
#include "common/Sensor.h"
#include "sensing/SensorHost.h"
#include "tests/game/GameFrame.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeGameHandoff.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tlw {
namespace {

namespace fs = std::filesystem;
using test::AppHarness;
using test::FakeGameHandoff;
using test::TempDir;
using test::FRAME;

// A game screen over a temporary content base with one program, a fake
// hand-off and the screens "game" and "result" registered.
struct EndRun {
    // With false, no screen is registered under the result screen's key, which lets a test see how
    // the end goes on when that screen cannot be opened.
    explicit EndRun(bool with_result = true)
    {
        // The data roots, the shots folder and both record paths lie in the run's own folder, so
        // one run does not find the programs or records of another.
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        setup.private_data = dir / "private";
        gs = &h.app().add_service<GS>();
        h.app().add_service<Paths>(setup).SHOTS = (dir / "shots").string();
        h.app().add_service<Assets>(h.app());
        // Registered under the GameHandoff interface, so a lookup of that service yields the fake,
        // while the test keeps the concrete type to read what was recorded.
        handoff = &h.app().add_service_as<GameHandoff, FakeGameHandoff>();
        auto& screens = h.app().add_service<ScreenRegistry>(h.app());
        screens.add(GameScreen::KEY, [](const LoadedImages&) { return std::make_unique<GameScreen>(); });
        if (with_result)
            screens.add(ResultScreen::KEY, [](const LoadedImages&) { return std::make_unique<ResultScreen>(); });
        gs->session_id = "t1";
        gs->test_mode = true;
        // The planned play time in seconds; it comes back as 60.0 in the finished note and as 60
        // in the activity's duration.
        gs->duration = 60;
        gs->duration_explicit = true;
        gs->result_path = (dir / "r.json").string();
        gs->echo_path = (dir / "e.json").string();
        write_program("G", R"({"User": {"Action": "Touch"}, "Guest": {"Number": 0}})");
    }

    // Writes the program file and makes it the current game. Call it before entering; a second
    // call with the same id replaces the program from the constructor. The ASSERT macros need a
    // void function, and a failed one returns from this helper alone, with game_id not yet set.
    void write_program(const std::string& id, const std::string& json)
    {
        const fs::path folder = dir / "Setting" / "TRILLOWEN";
        ASSERT_TRUE(Files::make_folders(folder).ok());
        ASSERT_TRUE(Files::write_text(folder / (id + ".json"), json).ok());
        gs->game_id = id;
    }
    GameScreen& enter()
    {
        // A plain pointer without ownership. Until this line has run it is null, so state() may be
        // called only after entering.
        screen = &h.app().open_screen<GameScreen>();
        h.step();
        return *screen;
    }
    // Into play through the pre-play flow.
    void enter_playing()
    {
        enter();
        // The limit of 900 frames keeps a flow that never reaches play from running on; the
        // assertion then reports it here.
        ASSERT_TRUE(h.step_until([&] { return state().playing; }, 30 * 30));
    }
    // Ends play in the next frame.
    void end_play(std::vector<int64_t> scores = { 0 })
    {
        state().scores = std::move(scores);
        // A step lasts one whole FRAME, twice what is left, so a single step runs the clock out.
        // The scores are set first because the end takes them over within that same step.
        state().time_left = FRAME / 2;
        h.step();
        ASSERT_TRUE(state().finished);
    }
    GameState& state() { return screen->state(); }

    // Members are destroyed in reverse order, so with dir declared before h the app is torn down
    // while its folder object is still alive.
    TempDir dir;
    AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    // These three point to objects that live in the app of h.
    GS* gs = nullptr;
    FakeGameHandoff* handoff = nullptr;
    GameScreen* screen = nullptr;
};

// Gives the index of the first captured line that begins with start, or npos if there is none, so
// that two indices can be compared to prove the order of two log lines.
size_t line_at(const LogCapture& log, const std::string& start)
{
    const auto lines = log.lines();
    // rfind with position 0 can match only at the very start of the line, which makes it a prefix
    // test: "[TLW] finish " matches a finish line whatever follows.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0)
            return i;
    return std::string::npos;
}

// --- End sequence ---------------------------------------------------------

TEST(GameScreen, TheEndLogsItsStepsInOrderAndLeadsToTheResultScreen)
{
    // Declared before the run, so the capture covers the setup and outlives the app.
    LogCapture log;
    EndRun run;
    run.enter_playing();
    run.h.advance(2.5); // the BENCH line comes 2 s into play
    run.end_play({ 4 });
    const size_t bench = line_at(log, "[TLW] BENCH game=G avg_fps=");
    const size_t result = line_at(log, "[TLW] GameResult -> ");
    const size_t echo = line_at(log, "[TLW] echo -> ");
    const size_t finish = line_at(log, "[TLW] finish 'G' mode=collision scores=[4]");
    ASSERT_NE(bench, std::string::npos);
    // With finish known to be a real index, a missing result or echo line fails the comparisons
    // below, because npos is greater than any index.
    ASSERT_NE(finish, std::string::npos);
    EXPECT_LT(bench, result);
    EXPECT_LT(result, echo);
    EXPECT_LT(echo, finish);
    EXPECT_FALSE(run.h.app().is_quitting()) << "the game end leads on, it does not end the app";
    // The completion show and the transition lie in between, hence the wait of up to 300 frames.
    // From here on the app's current screen is no longer the game screen.
    ASSERT_TRUE(run.h.step_until([&] { return dynamic_cast<ResultScreen*>(run.h.app().screen()) != nullptr; }, 300));
    EXPECT_EQ(run.gs->result_scores, (std::vector<int64_t> { 4 }));
}

TEST(GameScreen, TheEndNotesTheGameAndResetsTheSensorModes)
{
    EndRun run;
    run.enter_playing();
    run.end_play({ 2 });
    ASSERT_EQ(run.handoff->finished.size(), 1u);
    EXPECT_EQ(run.handoff->finished[0].game_id, "G");
    EXPECT_DOUBLE_EQ(run.handoff->finished[0].seconds, 60.0) << "the planned play time, not the played one";
    EXPECT_TRUE(run.handoff->activities.empty()) << "no cloud patient";
    EXPECT_EQ(run.handoff->drains, 0);
    EXPECT_TRUE(fs::exists(run.dir / "r.json"));
}

TEST(GameScreen, AFreePlayActivityFollowsThePatientTheGameAndTheTuning)
{
    // A row holds the input first (action, setting key, user key, tuning or not) and then the
    // expected outcome: whether an activity is queued, with which joint id and which note.
    struct Case {
        const char* name;
        const char* action;
        const char* setting_key;
        const char* user_key;
        bool tuned;
        bool queued;
        int64_t joint_id;
        const char* note;
    };
    // An activity needs a user key and no prescription key. The touch game passes on
    // target_joints, 0x30, while the grab game reports joint 1 although target_joints is the same.
    // The note rounds the tuning: 42.4 becomes E42 and 20.6 becomes D21; without tuning it stays
    // empty.
    const Case cases[] = {
        { "touch game of a cloud patient", "Touch", "", "u1", true, true, 0x30, "tune=E42/D21" },
        { "grab game", "Grab", "", "u1", false, true, 1, "" },
        { "prescribed game", "Touch", "set9", "u1", false, false, 0, "" },
        { "no cloud patient", "Touch", "", "", false, false, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRun run;
        // The action is spliced between two raw strings: the first ends with an opening quote,
        // which the second closes. For "Grab" the result reads {"User": {"Action": "Grab"},
        // "Guest": {"Number": 0}}.
        run.write_program("G", std::string(R"({"User": {"Action": ")") + c.action + R"("}, "Guest": {"Number": 0}})");
        run.gs->prescription_setting_key = c.setting_key;
        run.gs->cloud_user_key = c.user_key;
        run.gs->cloud_manager_key = "m1";
        run.gs->target_joints = 0x30;
        run.enter_playing();
        // Written straight into the state once play runs, as the state belongs to the open screen;
        // no real tuning has to take place.
        if (c.tuned)
            run.state().tuning = TuningResult { true, 42.4, 20.6, true };
        run.end_play({ 7 });
        // Fatal on purpose: the checks further down index the first activity, which must exist by
        // then.
        ASSERT_EQ(run.handoff->activities.size(), c.queued ? 1u : 0u);
        EXPECT_EQ(run.handoff->drains, c.queued ? 1 : 0) << "a drain only when something was queued";
        if (!c.queued)
            continue;
        const auto& fields = run.handoff->built.front();
        EXPECT_EQ(fields.key, run.gs->activity_key);
        EXPECT_EQ(fields.content_key, "G");
        EXPECT_EQ(fields.score, 7);
        EXPECT_EQ(fields.duration, 60);
        EXPECT_EQ(fields.joint_id, c.joint_id);
        EXPECT_EQ(fields.setting_key, "");
        EXPECT_EQ(fields.manager_key, "m1");
        EXPECT_EQ(fields.start_time, run.gs->start_time_iso);
        // The fields above are compared as typed values, the note and the compensation in the JSON
        // entry that was queued.
        EXPECT_EQ(run.handoff->activities[0]["note"], c.note);
        EXPECT_FALSE(run.handoff->activities[0].contains("compensation"));
    }
}

TEST(GameScreen, TheEndCountsTheCoachHintsIntoGsTheNoteAndTheLog)
{
    LogCapture log;
    EndRun run;
    run.write_program("G", R"({"User": {"Action": "ArmCurl"}, "Guest": {"Number": 0}})");
    run.gs->cloud_user_key = "u1";
    run.enter_playing();
    // Fatal because the next line dereferences coach.
    ASSERT_TRUE(run.state().coach) << "an arm curl has a coach hint";
    // The count is set by hand, so no hint has to appear during the short play.
    run.state().coach->assists = 2;
    run.state().tuning = TuningResult { true, 42.4, 20.6, true };
    run.end_play({ 3 });
    EXPECT_EQ(run.gs->coach_assists, 2);
    ASSERT_EQ(run.handoff->activities.size(), 1u);
    // The assist part comes before the tuning part, parted by one space.
    EXPECT_EQ(run.handoff->activities[0]["note"], "assist=2 tune=E42/D21");
    // The line says that the guidance hint appeared 2 times, the same count as in GS and in the
    // note.
    const size_t hints = line_at(log, "[TLW] 引導提示出現 2 次");
    const size_t finish = line_at(log, "[TLW] finish ");
    ASSERT_NE(hints, std::string::npos);
    EXPECT_LT(hints, finish);
}

TEST(GameScreen, ATouchGameHasNoCoachHintAndCountsNoAssists)
{
    LogCapture log;
    EndRun run;
    // Stands for the count of an earlier game. The end has to set it to 0 even where there is no
    // coach to read a count from.
    run.gs->coach_assists = 5;
    run.enter_playing();
    EXPECT_FALSE(run.state().coach);
    run.end_play({ 1 });
    EXPECT_EQ(run.gs->coach_assists, 0);
    // With no coach the log line is left out altogether; it is not written with a count of 0.
    EXPECT_EQ(line_at(log, "[TLW] 引導提示出現"), std::string::npos);
}

// A sensing host over a stand-in core whose repetition statistics the test sets.
struct HostedCore {
    test::FakeLibrary library;
    // Shared with the core that the factory makes: the test fills rep_stats before that core
    // exists and reads rep_resets after it has worked.
    test::FakeCoreLog core;

    void add_to(EndRun& run)
    {
        // The lambda captures this, so a HostedCore must stay at its address once it has been
        // added to a run.
        library.add("ZytSensorCore", [this] { return new test::FakeCore(core); });
        App& app = run.h.app();
        // Sensor and HInput are added before the host because its constructor takes both.
        auto& sensor = app.add_service<Sensor>(&app, SensorReaders {});
        auto& input = app.add_service<HInput>(zysb::ObjectPtr<zysb::ZyibReader>(nullptr, {}));
        SensorHostSetup setup;
        setup.factory = library.factory();
        setup.private_data = run.dir / "private";
        setup.resources = run.dir / "resources";
        // setup is moved from here and must not be used again. The host reads the run's GS, so
        // changes a test makes there later reach it too.
        app.add_service<SensorHost>(sensor, input, *run.gs, std::move(setup));
        // With no outside writer the host starts its own core after its wait.
        run.h.advance(SensorHost::kExternalWaitSec + 0.5);
    }
};

TEST(GameScreen, AnExerciseGameLeavesItsCompensationReportInGsAndInTheActivity)
{
    LogCapture log;
    EndRun run;
    HostedCore hosted;
    hosted.core.rep_stats = nlohmann::json::parse(R"({"reps":12,"comp_reps":4,"comp_sum":72.4,"comp_max":31.0,
        "comp_key":"shoulder_comp","comp_line":50.0,"trunk_reps":2,"trunk_max":24.3,"yaw_reps":1,"yaw_max":33.0,
        "void_posture":1,"void_window":3})");
    // Comes before entering, so that the core is already up when the game asks for its repetition
    // count to be reset.
    hosted.add_to(run);
    run.write_program("G", R"({"User": {"Action": "ArmCurl"}, "Guest": {"Number": 0}})");
    run.gs->cloud_user_key = "u1";
    run.enter_playing();
    // Comparing the whole list proves exactly one reset, under the judge name that the action
    // "ArmCurl" leads to.
    EXPECT_EQ(hosted.core.rep_resets, (std::vector<std::string> { "arm_curl_v3" }));
    run.end_play({ 5 });
    // Parsing an empty string would throw, so an absent report must stop the test first.
    ASSERT_FALSE(run.gs->comp_report.empty());
    EXPECT_EQ(nlohmann::json::parse(run.gs->comp_report)["kind"], "shoulder");
    // Traced from the statistics: 12 repetitions, 4 with a raised shoulder, on average 72.4 / 4 =
    // 18.1 beyond the line and shown as 18°, 2 with a leaning trunk, 1 turned sideways, 1 voided
    // for posture. The maxima and void_window do not appear in the line.
    EXPECT_TRUE(log.contains("[TLW] 代償：12 下：抬肩 4（平均超過 18°）、軀幹傾斜 2、側身 1｜姿勢作廢 1"));
    ASSERT_EQ(run.handoff->activities.size(), 1u);
    // The activity carries the report as the same text that GS holds, not as nested JSON.
    EXPECT_EQ(run.handoff->activities[0]["compensation"], run.gs->comp_report);
}

TEST(GameScreen, NoStatisticsLeaveNoCompensationReport)
{
    struct Case {
        const char* action;
        const char* stats;
    };
    // A touch game has no judge; an exercise game whose core has no statistics reports nothing.
    for (const Case c : { Case { "Touch", R"({"reps":3})" }, Case { "ArmCurl", "{}" } }) {
        SCOPED_TRACE(c.action);
        LogCapture log;
        EndRun run;
        HostedCore hosted;
        // The touch row does have statistics, with 3 repetitions, so its empty report is due to
        // the action; the arm curl row has a judge but an empty object.
        hosted.core.rep_stats = nlohmann::json::parse(c.stats);
        hosted.add_to(run);
        run.write_program("G", std::string(R"({"User": {"Action": ")") + c.action + R"("}, "Guest": {"Number": 0}})");
        run.gs->cloud_user_key = "u1";
        // A report left from an earlier game must be cleared, or it would be taken for this one's.
        run.gs->comp_report = "stale";
        run.enter_playing();
        run.end_play({ 1 });
        EXPECT_EQ(run.gs->comp_report, "");
        EXPECT_FALSE(log.contains("[TLW] 代償："));
        ASSERT_EQ(run.handoff->activities.size(), 1u);
        // The key itself is absent, rather than present with an empty value.
        EXPECT_FALSE(run.handoff->activities[0].contains("compensation"));
    }
}

TEST(GameScreen, TheCompletionShowWithoutArtGrowsTheLabelAndTheConfetti)
{
    EndRun run;
    run.enter_playing();
    run.end_play();
    // The frame that ends play also builds the completion show, so its nodes can be looked up
    // right after end_play.
    auto* label = run.h.find_as<Label>("CompleteLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "任務完成！");
    // The bound lies above 0.6 because part of the growth may already have happened in that frame.
    EXPECT_LT(label->scale().x, 0.75f) << "it grows from 0.6";
    EXPECT_EQ(run.h.find("CompleteMedal"), nullptr) << "no medal without its art";
    struct Ring {
        const char* name;
        float border;
    };
    // These two dots are rings: the fill has alpha 0 and only the border is drawn. Dot0, checked
    // further down, is the opposite, a filled disc with a border of 0.
    for (Ring ring : { Ring { "Dot3", 8 }, Ring { "Dot5", 9 } }) {
        auto* dot = run.h.find_as<RoundedPanel>(ring.name);
        ASSERT_NE(dot, nullptr) << ring.name;
        EXPECT_EQ(dot->border_width(), ring.border) << ring.name;
        EXPECT_EQ(dot->color().a, 0) << ring.name;
    }
    auto* dot4 = run.h.find_as<RoundedPanel>("Dot4");
    ASSERT_NE(dot4, nullptr);
    // It scales about its centre: the pivot is the centre, placed on (958, 373).
    EXPECT_EQ(dot4->position(), (Vec2 { 958, 373 }));
    // Half of the 58 wide dot: 58 / 2 = 29 on both axes.
    EXPECT_EQ(dot4->pivot(), (Vec2 { 29, 29 }));
    EXPECT_FLOAT_EQ(dot4->size().x, 58.0f);
    EXPECT_EQ(run.h.find_as<RoundedPanel>("Dot0")->border_width(), 0.0f);

    // The frame in which the growth ends, before the curtain comes.
    ASSERT_TRUE(run.h.step_until([&] { return !run.state().complete_tween->is_running(); }, 60));
    EXPECT_FLOAT_EQ(label->scale().x, 1.0f);
    // Pixels are read only now, with the label at full scale; an earlier frame would show it
    // smaller.
    const auto frame = run.h.capture();
    EXPECT_EQ(frame.pixel(637, 446), (Color { 0, 166, 130, 255 })) << "Dot0's colour at its centre";
    // Looks at every second pixel in both directions, about a quarter of the box, and adds 1 for
    // each that is pure white. Blended edge pixels do not count, so the bound of 200 asks for
    // solid strokes of text, not for an exact shape.
    int white = 0;
    const Rect box = GameScreen::COMPLETE_RECT;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); y += 2)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); x += 2)
            white += frame.pixel(x, y) == Color { 255, 255, 255, 255 };
    EXPECT_GT(white, 200) << "the label's white inside the completion box";
}

// --- Quit -----------------------------------------------------------------

TEST(GameScreen, QuittingBeforePlayWritesZeroResultsOnceAndEndsCleanly)
{
    EndRun run;
    run.gs->max_user = 2;
    run.enter();
    // enter() runs a single frame, which leaves the flow well before play.
    ASSERT_FALSE(run.state().playing);
    run.screen->request_quit();
    // The repeated request must leave the exit code and the results as the first one set them.
    run.screen->request_quit();
    EXPECT_TRUE(run.h.app().is_quitting());
    EXPECT_EQ(run.h.app().exit_code(), 0);
    // One zero for each user, and max_user is 2.
    EXPECT_EQ(run.gs->result_scores, (std::vector<int64_t> { 0, 0 }));
    EXPECT_EQ(run.gs->result_stars, (std::vector<int64_t> { 0, 0 }));
    const auto record = JsonFile::read(run.dir / "r.json");
    // Stops the test if no record could be read, before its fields are looked up.
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["durationSec"], 0.0);
    EXPECT_TRUE(fs::exists(run.dir / "e.json"));
    EXPECT_TRUE(run.handoff->finished.empty()) << "a quit notes no game";
}

TEST(GameScreen, QuittingDuringTheCompletionShowWritesOnlyTheEchoAgain)
{
    LogCapture log;
    EndRun run;
    run.enter_playing();
    run.end_play({ 3 });
    // The end has already written both files. Removing them shows which one the quit writes again,
    // and since remove returns false for a missing file, the assertions also prove that both had
    // been there.
    ASSERT_TRUE(fs::remove(run.dir / "r.json"));
    ASSERT_TRUE(fs::remove(run.dir / "e.json"));
    run.h.step(3);
    run.screen->request_quit();
    EXPECT_FALSE(fs::exists(run.dir / "r.json")) << "the record is not written a second time";
    EXPECT_TRUE(fs::exists(run.dir / "e.json"));
    EXPECT_EQ(run.h.app().exit_code(), 0);
    // Sixty more frames would give a hand-over to the result screen time to begin; after the quit
    // neither that screen nor a transition may turn up.
    run.h.step(60);
    EXPECT_EQ(dynamic_cast<ResultScreen*>(run.h.app().screen()), nullptr);
    EXPECT_EQ(run.h.find("Transition"), nullptr);
}

TEST(GameScreen, ARefusedResultScreenEndsTheAppCleanly)
{
    LogCapture log;
    EndRun run(false);
    run.enter_playing();
    run.end_play();
    // With no result screen to lead on to, the app quits instead, and with code 0, as after a quit
    // by request.
    ASSERT_TRUE(run.h.step_until([&] { return run.h.app().is_quitting(); }, 300));
    EXPECT_EQ(run.h.app().exit_code(), 0);
}

TEST(GameScreen, TheShotArgumentSavesOneFrameASecondIntoPlay)
{
    LogCapture log;
    EndRun run;
    // Set before entering, like the other GS options of a run.
    run.gs->shot_path = (run.dir / "shots" / "one.png").string();
    run.enter_playing();
    // The two advances bracket the moment: 0.9 s into play is too early, 0.9 + 0.3 = 1.2 s is past
    // the one second mark.
    run.h.advance(0.9);
    EXPECT_FALSE(fs::exists(run.dir / "shots" / "one.png"));
    run.h.advance(0.3);
    EXPECT_TRUE(fs::exists(run.dir / "shots" / "one.png"));
    EXPECT_TRUE(log.contains("[TLW] shot -> " + run.gs->shot_path));
}

} // namespace
} // namespace tlw
