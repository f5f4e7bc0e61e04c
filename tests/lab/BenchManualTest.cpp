#include "lab/BenchRunner.h"

#include "runtime/Log.h"
#include "tests/lab/BenchRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;

namespace {

// A rig in manual mode on long footage, live after its 2 s warm-up.
struct ManualBench : BenchRig {
    TempDir takes;
    explicit ManualBench(DisplayMode display = DisplayMode::HEADLESS)
        : BenchRig(display)
    {
        // Just a manifest is written, so a length of 100000 frames costs nothing. The replay ends
        // when a test sets the core's flag, not when the count is reached.
        const auto clip = footage(takes / "clip", 100000, 1280, 720);
        plan({ { "manual", true }, { "live", { { "replay", clip.string() } } } });
    }
    // Uses EXPECT rather than ASSERT because a fatal assertion returns without a value and so
    // cannot stand in a function that returns a reference.
    BenchRunner& go_live()
    {
        auto& bench = start();
        EXPECT_TRUE(until(St::MANUAL, 5));
        return bench;
    }
};

} // namespace

TEST(BenchRunner, ManualStartsWithTheLiveOptionsAndWarmsUpForTwoSeconds)
{
    ManualBench rig;
    auto& bench = rig.start();
    EXPECT_TRUE(bench.manual());
    EXPECT_EQ(bench.state(), St::WARMUP);
    EXPECT_EQ(bench.status(), "暖機");
    EXPECT_TRUE(bench.mirror()); // runs in manual mode are live ones
    EXPECT_FALSE(bench.is_replay());
    // The plan gives neither the players nor the matte, so 3 and 1 are manual mode's own defaults;
    // a bare BenchOptions has max_users 1. The size comes from the clip's manifest.
    EXPECT_EQ(rig.core.players, 3);
    EXPECT_EQ(rig.core.width, 1280);
    EXPECT_EQ(rig.core.replay_dir, (rig.takes / "clip").string());
    EXPECT_EQ(rig.core.matte_mode, 1);
    // In a planned run this file names the run under way, so that a crash can be recorded at the
    // next start. Manual mode leaves no such trace.
    EXPECT_FALSE(Files::exists(rig.results() / "current.json"));
    ASSERT_TRUE(rig.until(St::MANUAL, 5));
    EXPECT_GE(bench.figures().run_t, 2.0);
    // The end of the warm-up is noticed at a poll, so it may come one poll interval late, plus two
    // frames of stepping.
    EXPECT_LT(bench.figures().run_t, 2.0 + BenchRunner::POLL_SEC + 2 * BenchRig::DT);
    EXPECT_EQ(bench.status(), "即時");
}

TEST(BenchRunner, ManualAMatteSwitchGoesLiveUnlessThePoseMasksChange)
{
    ManualBench rig;
    auto& bench = rig.go_live();
    ASSERT_EQ(rig.core.started, 1);

    bench.set_option("matte", 2); // 每人 → 全幅: live, no new warm-up
    EXPECT_EQ(bench.state(), St::MANUAL);
    EXPECT_EQ(rig.core.started, 1);
    EXPECT_EQ(rig.core.matte_mode, 2);
    EXPECT_EQ(bench.options().matte, 2);

    bench.set_option("matte", 3); // to 遮罩: a restart with the pose masks
    EXPECT_EQ(bench.state(), St::WARMUP);
    EXPECT_EQ(rig.core.started, 2);
    EXPECT_TRUE(rig.core.pose_masks);
    ASSERT_TRUE(rig.until(St::MANUAL, 5));

    bench.set_option("matte", 0); // from 遮罩: a restart without them
    EXPECT_EQ(bench.state(), St::WARMUP);
    EXPECT_EQ(rig.core.started, 3);
    EXPECT_FALSE(rig.core.pose_masks);
    ASSERT_TRUE(rig.until(St::MANUAL, 5));

    // A resolution always restarts, and drops the recording under way.
    bench.record_manual();
    ASSERT_TRUE(bench.recording());
    rig.seconds(1);
    bench.set_resolution(640, 480);
    EXPECT_EQ(bench.state(), St::WARMUP);
    EXPECT_FALSE(bench.recording());
    EXPECT_EQ(rig.core.started, 4);
    EXPECT_EQ(rig.core.width, 640);
    EXPECT_EQ(rig.core.height, 480);
    ASSERT_TRUE(rig.until(St::MANUAL, 5));
    // The dropped recording would have been complete after 30 s. Waiting 31 s shows that the
    // restart did not merely hide it and that no result is written later.
    rig.seconds(31);
    EXPECT_TRUE(rig.results_file().empty());
}

TEST(BenchRunner, ManualThirtySecondsAreRecordedOncePerPressWhileLive)
{
    ManualBench rig;
    auto& bench = rig.start();
    bench.record_manual(); // during the warm-up: nothing
    EXPECT_FALSE(bench.recording());
    ASSERT_TRUE(rig.until(St::MANUAL, 5));
    FakePerson one, two;
    one.id = 1;
    two.id = 2;
    // The people are in place before the button is pressed, so no recorded frame can count fewer
    // than two.
    rig.live.people = { { 0, one }, { 1, two } };

    // The stamp is the local time of the press: the rig's clock starts at 14:15:30, so a press 2.1
    // s later gives 20260905T141532. No step may come between this line and the press, or the
    // second could change.
    const std::string stamp = strf("20260905T1415%02d", 30 + static_cast<int>(rig.unix_time - BenchRig::START_UNIX));
    const std::string name = "live_" + stamp + "_p3_m1_c0_1280x720";
    bench.record_manual();
    EXPECT_TRUE(bench.recording());
    EXPECT_EQ(bench.status(), "記錄中");
    rig.seconds(1);
    bench.record_manual(); // pressed again: the same recording goes on
    EXPECT_GE(bench.figures().meas_t, 1.0);
    // The clock has moved on by a second, so a recording begun anew would carry a later stamp in
    // its name.
    EXPECT_EQ(bench.options().name, name);

    ASSERT_TRUE(rig.step_until_recorded(40));
    EXPECT_FALSE(bench.recording());
    EXPECT_EQ(bench.state(), St::MANUAL);
    EXPECT_EQ(bench.status(), "已記錄 " + name);
    const json results = rig.results_file();
    ASSERT_EQ(results.size(), 1u);
    const json& record = results[0];
    EXPECT_EQ(record["name"], name);
    EXPECT_TRUE(record["ok"]) << record.dump();
    EXPECT_EQ(record["shots"], json({ name + "_0.jpg", name + "_1.jpg", name + "_2.jpg" }));
    EXPECT_NEAR(record["seconds"].get<double>(), 30.0, 0.3);
    // Every frame of the live reader while recording had two people.
    const auto present = record["present_hist"].get<std::vector<long long>>();
    EXPECT_GT(present[2], 0);
    EXPECT_EQ(present[0] + present[1] + present[3], 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(Files::exists(rig.results() / (name + "_" + std::to_string(k) + ".jpg")));
}

TEST(BenchRunner, ManualAFailedWarmUpIsRecordedAndTheButtonsStillWork)
{
    ManualBench rig;
    // The channel still gets its frames, but the published count in the core's statistics stays at
    // 0, and that keeps the warm-up from ending. The limit of 50 s leaves room for the 45 s
    // timeout and the cool-down.
    rig.publish_rate = 0;
    auto& bench = rig.start();
    ASSERT_TRUE(rig.until(St::DONE, 50));
    EXPECT_EQ(bench.status(), "全部完成");
    EXPECT_EQ(rig.results_file().size(), 1u);
    EXPECT_TRUE(Files::exists(rig.results() / "done.flag"));
    rig.publish_rate = 1;
    bench.set_option("max_users", 2);
    EXPECT_EQ(bench.state(), St::WARMUP);
    EXPECT_EQ(rig.core.players, 2);
    EXPECT_TRUE(rig.until(St::MANUAL, 5));
}

TEST(BenchRunner, ManualAFailedStartShowsItsReasonAndKeepsTheButtons)
{
    ManualBench rig;
    rig.core.start_result = false;
    rig.core.error = "沒有相機";
    auto& bench = rig.start();
    // Unlike a planned run, which records a failed start and cools down, manual mode goes idle and
    // writes no result. The next option change tries the start again.
    EXPECT_EQ(bench.state(), St::IDLE);
    EXPECT_EQ(bench.status(), "啟動失敗：核心啟動失敗：沒有相機");
    EXPECT_TRUE(rig.results_file().empty());
    rig.core.start_result = true;
    bench.set_option("camera", 1);
    EXPECT_EQ(bench.state(), St::WARMUP);
}

TEST(BenchRunner, ManualLeavingDeletesThePlanInManualModeOnly)
{
    {
        ManualBench rig;
        auto& bench = rig.go_live();
        bench.leave();
        EXPECT_FALSE(Files::exists(rig.root() / "plan.json"));
        EXPECT_NE(rig.host->phase(), SensorHost::Phase::BENCH);
    }
    {
        BenchRig rig;
        // An empty list of runs is still a plan: the bench is done at once, it is not in manual
        // mode, and leaving keeps the file.
        rig.plan({ { "runs", json::array() } });
        auto& bench = rig.start();
        EXPECT_EQ(bench.state(), St::DONE);
        bench.leave();
        EXPECT_TRUE(Files::exists(rig.root() / "plan.json"));
    }
    {
        BenchRig rig; // opened without a plan: nothing to delete
        rig.start().leave();
        EXPECT_FALSE(Files::exists(rig.root() / "plan.json"));
    }
}
