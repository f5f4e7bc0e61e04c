/*
 * Takes the bench runner through planned runs, from the start through warm-up, measurement and
 * cool-down to the next run or the end. The tests write a plan, and where needed earlier results,
 * into a temporary bench folder, then step the rig's simulated clock and script what the core
 * reports. The results folder carries state from one start to the next: results.json decides which
 * runs are skipped, current.json tells of a run that was cut short, and done.flag marks the end.
 * The last test reads the panel text that is composed from the same runner.
 */
#include "lab/BenchPanelText.h"
#include "lab/BenchRunner.h"

#include "runtime/Log.h"
#include "tests/lab/BenchRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;

namespace {

// Absence has to be asked for this way, since operator[] on a const json with a missing key is not
// defined. A record that is not an object has no keys.
bool has_key(const json& record, const char* key) { return record.is_object() && record.contains(key); }

} // namespace

TEST(BenchRunner, RunsWithRecordsAreSkippedAndTheBenchFinishesAtOnce)
{
    BenchRig rig;
    // The second run has no name and is called run01 after its index, which is how it matches the
    // second record below.
    rig.plan({ { "runs", { { { "name", "a" } }, json::object() } } });
    Files::make_folders(rig.results()).ok();
    JsonFile::write(rig.results() / "results.json", json { { { "name", "a" } }, { { "name", "run01" } } }).ok();
    // An old flag with other values, to show that finishing writes it anew even when no run was
    // started.
    JsonFile::write(rig.results() / "done.flag", { { "runs", 0 }, { "t", 1.0 } }).ok();
    LogCapture log;

    auto& bench = rig.start();
    EXPECT_EQ(bench.state(), St::DONE);
    EXPECT_EQ(bench.status(), "全部完成");
    EXPECT_EQ(rig.core.started, 0);
    const json done = JsonFile::read(rig.results() / "done.flag");
    EXPECT_EQ(done["runs"], 2);
    EXPECT_DOUBLE_EQ(done["t"].get<double>(), BenchRig::START_UNIX);
    EXPECT_FALSE(Files::exists(rig.results() / "current.json"));
    EXPECT_EQ(rig.results_file().size(), 2u);
    EXPECT_TRUE(log.contains("[Bench] 資料夾 " + rig.root().string() + "；自動 2 項；已有結果 2 項"));
    EXPECT_TRUE(log.contains("[Bench] 全部完成：2 項 → " + rig.results().string()));
}

// The run named in current.json had begun but never got its record. The next start writes one for
// it, with the time from that file as t_start, and goes on to the first run without a record, so a
// run that brings the app down is not tried again.
TEST(BenchRunner, ARunTheAppDiedInIsRecordedAsCrashedAndTheNextOneStarts)
{
    struct Case {
        const char* crashed;
        std::vector<std::string> recorded_keys; // sorted, beside the ones every record has
        int max_users;
    } cases[] = {
        { "b", { "max_users", "name", "w" }, 2 },
        { "gone", { "name" }, 0 }, // a run the plan no longer has: its name alone
    };
    for (const auto& c : cases) {
        BenchRig rig;
        // The plan's defaults are merged into its runs, which is why the crashed run b is recorded
        // with w although it gives none itself.
        rig.plan({ { "defaults", { { "w", 320 } } },
            { "runs", { { { "name", "a" } }, { { "name", "b" }, { "max_users", 2 } }, { { "name", "c" } } } } });
        Files::make_folders(rig.results()).ok();
        JsonFile::write(rig.results() / "results.json", json { { { "name", "a" } } }).ok();
        JsonFile::write(rig.results() / "current.json", { { "name", c.crashed }, { "t", 1234.5 } }).ok();
        LogCapture log;

        auto& bench = rig.start();
        const json results = rig.results_file();
        ASSERT_EQ(results.size(), 2u) << c.crashed;
        const json& crash = results[1];
        EXPECT_EQ(crash["name"], c.crashed);
        EXPECT_EQ(crash["note"], BenchRunner::CRASHED_NOTE);
        EXPECT_FALSE(crash["ok"]);
        EXPECT_DOUBLE_EQ(crash["t_start"].get<double>(), 1234.5);
        for (const char* key : { "seconds", "frames", "latency_ms" })
            EXPECT_FALSE(has_key(crash, key)) << key;
        std::vector<std::string> option_keys;
        for (const auto& [key, value] : crash.items())
            if (key != "ok" && key != "note" && key != "t_start" && key != "t_end" && key != "shots")
                option_keys.push_back(key);
        // A json object hands out its keys in sorted order, so the expected lists must be sorted
        // as well. Only options the plan gave are there, not every option with its default.
        EXPECT_EQ(option_keys, c.recorded_keys) << c.crashed;
        if (c.max_users) {
            EXPECT_EQ(crash["max_users"], c.max_users);
        }
        EXPECT_TRUE(log.contains(std::string("[Bench] 上次在 ") + c.crashed + " 當掉，記錄後跳過"));

        // The next run not yet recorded is under way, named in current.json.
        const std::string next = std::string(c.crashed) == "b" ? "c" : "b";
        EXPECT_EQ(bench.state(), St::WARMUP);
        EXPECT_EQ(bench.options().name, next);
        EXPECT_EQ(rig.core.started, 1);
        EXPECT_EQ(JsonFile::read(rig.results() / "current.json")["name"], next);
    }
}

TEST(BenchRunner, ALiveRunWithoutALengthStopsAtTheFirstPollAfter240Seconds)
{
    BenchRig rig;
    rig.plan({ { "runs", { { { "name", "cam" }, { "max_users", 3 } } } } });
    // A live run takes its latency from this statistic. The footage test below sets the same key
    // and still gets -1.
    rig.extra = { { "capture_to_publish_ms", 12.0 } };
    auto& bench = rig.start();
    ASSERT_EQ(bench.state(), St::WARMUP);
    EXPECT_TRUE(bench.mirror());
    ASSERT_TRUE(rig.until(St::MEASURE, 10));
    // A live run needs its 3 s of warm-up.
    EXPECT_GE(bench.figures().run_t, 3.0);
    EXPECT_LT(bench.figures().run_t, 3.0 + BenchRunner::POLL_SEC + 2 * BenchRig::DT);

    ASSERT_TRUE(rig.until_not(St::MEASURE, 300));
    EXPECT_EQ(bench.state(), St::COOLDOWN);
    const double measured = bench.figures().meas_t;
    // The time is checked at polls, so the run ends a little after 240 s and not exactly on it.
    // Running into this limit counts as a failure, with its own note.
    EXPECT_GT(measured, 240.0);
    EXPECT_LE(measured, 240.0 + BenchRunner::POLL_SEC + 2 * BenchRig::DT);
    // Copied, not bound by reference: at() returns a reference into a temporary that is gone at
    // the end of the statement.
    const json record = rig.results_file().at(0);
    EXPECT_EQ(record["note"], BenchRunner::TIMEOUT_NOTE);
    EXPECT_FALSE(record["ok"]);
    EXPECT_DOUBLE_EQ(record["latency_ms"].get<double>(), 12.0);
    EXPECT_EQ(record["max_users"], 3);
    // The cool-down of a measured run is its 2 s.
    rig.seconds(1.9);
    EXPECT_EQ(bench.state(), St::COOLDOWN);
    ASSERT_TRUE(rig.until(St::DONE, 0.2));
}

TEST(BenchRunner, FootageSetsTheExpectedCountAndTheShotsComeAtItsQuarters)
{
    BenchRig rig;
    rig.footage(rig.root() / "replays" / "clip", 330, 1280, 720);
    rig.plan({ { "runs", { { { "replay", "clip" }, { "realtime", true } } } } });
    rig.extra = { { "capture_to_publish_ms", 12.0 } };
    auto& bench = rig.start();
    // The warm-up uses up 30 of the manifest's 330 frames, which leaves 300 to measure. The shots
    // are due at a quarter, a half and three quarters of that: 75, 150 and 225.
    EXPECT_DOUBLE_EQ(bench.expected_frames(), 300.0);
    EXPECT_EQ(rig.core.replay_dir, (rig.root() / "replays" / "clip").string());
    EXPECT_EQ(rig.core.width, 1280);
    EXPECT_EQ(rig.core.height, 720);
    EXPECT_FALSE(bench.mirror());

    ASSERT_TRUE(rig.until(St::MEASURE, 10));
    const double p0 = rig.published;
    EXPECT_GE(p0, 30.0);
    // The footage ends at 330 frames.
    while (bench.state() == St::MEASURE && rig.published < 330 + p0)
        rig.step();
    rig.core.replay_finished = true;
    ASSERT_TRUE(rig.until_not(St::MEASURE, 1));

    ASSERT_EQ(rig.shots_at.size(), 3u);
    const double marks[] = { 75, 150, 225 };
    for (int k = 0; k < 3; ++k) {
        // Marks count from the start of the measurement, so the frames published during the
        // warm-up are taken off first.
        const double since = rig.shots_at[size_t(k)] - p0;
        EXPECT_GE(since, marks[k]) << k;
        EXPECT_LT(since, marks[k] + 8) << k; // the first poll on or after: 7 frames a poll
    }
    const json record = rig.results_file().at(0);
    EXPECT_TRUE(record["ok"]) << record.dump();
    EXPECT_EQ(record["name"], "run00");
    EXPECT_EQ(record["replay"], "clip");
    EXPECT_EQ(record["w"], 1280);
    // The record keeps the footage's full length, not the 300 frames expected after the warm-up.
    EXPECT_EQ(record["src_frames"], 330);
    EXPECT_DOUBLE_EQ(record["latency_ms"].get<double>(), -1.0);
    EXPECT_EQ(record["shots"], json({ "run00_0.jpg", "run00_1.jpg", "run00_2.jpg" }));
    auto shot = Image::load((rig.results() / "run00_1.jpg").string());
    ASSERT_TRUE(shot);
    // The rig's capture returns a picture of 64 x 36, so the shot has been scaled to 1280 x 720
    // before it was written.
    EXPECT_EQ(shot.value().width(), 1280);
    EXPECT_EQ(shot.value().height(), 720);
}

TEST(BenchRunner, WithoutEndStatisticsNothingIsMeasured)
{
    BenchRig rig;
    rig.plan({ { "runs", { { { "name", "cam" }, { "seconds", 2.0 } } } } });
    rig.start();
    ASSERT_TRUE(rig.until(St::MEASURE, 10));
    // With the core stopped in the middle of the measurement there are no statistics to compare
    // with those at its start. The run still ends and is recorded, but as failed, with an empty
    // note and without the measured keys, rather than with zeros that could pass for results.
    rig.host->bench_stop(); // the core is gone
    ASSERT_TRUE(rig.until_not(St::MEASURE, 5));
    const json record = rig.results_file().at(0);
    EXPECT_FALSE(record["ok"]);
    EXPECT_EQ(record["note"], "");
    for (const char* key : { "seconds", "frames", "pub_fps", "det_hist", "present_hist", "latency_ms", "camera_id" })
        EXPECT_FALSE(has_key(record, key)) << key;
}

// A bare name is looked up in the bench's replays folder and a full path is used as it stands.
// Either way the record keeps just the last folder's name, so takes/foot is recorded as foot.
TEST(BenchRunner, TheFootageFolderResolvesUnderTheBenchOrAsGiven)
{
    TempDir elsewhere;
    struct Case {
        std::string replay;
        std::filesystem::path made; // "" for none
        std::string recorded;
        std::string note; // "" for a start
    };
    const Case cases[] = {
        { "clip", "BENCH/replays/clip", "clip", "" },
        { (elsewhere / "takes" / "foot").string(), elsewhere / "takes" / "foot", "foot", "" },
        { "nothing", "", "nothing", "讀不到錄影 BENCH/replays/nothing/manifest.json" },
    };
    for (const auto& c : cases) {
        BenchRig rig;
        // Each case gets its own rig and so its own temporary folder, whose path is not known when
        // the table is written. BENCH stands for it until then.
        auto resolve = [&](std::string text) {
            if (auto at = text.find("BENCH"); at != std::string::npos)
                text.replace(at, 5, rig.root().string());
            return text;
        };
        if (!c.made.empty())
            rig.footage(resolve(c.made.string()), 200);
        rig.plan({ { "runs", { { { "name", "r" }, { "replay", c.replay } } } } });
        LogCapture log;
        auto& bench = rig.start();
        if (c.note.empty()) {
            EXPECT_EQ(bench.state(), St::WARMUP) << c.replay;
            EXPECT_EQ(rig.core.replay_dir, resolve(c.made.string()));
            // Footage that ends during the warm-up fails the run at once. That is the quickest way
            // to a record from which the replay's name can be read.
            rig.core.replay_finished = true;
            ASSERT_TRUE(rig.until_not(St::WARMUP, 1));
        } else {
            EXPECT_EQ(bench.state(), St::COOLDOWN);
            // A missing manifest is found before the core is started, so the run fails without it.
            EXPECT_EQ(rig.core.started, 0);
            EXPECT_TRUE(log.contains("[Bench] r：" + resolve(c.note)));
        }
        const json record = rig.results_file().at(0);
        EXPECT_EQ(record["replay"], c.recorded) << c.replay;
        if (!c.note.empty()) {
            EXPECT_EQ(record["note"], resolve(c.note));
        }
    }
}

TEST(BenchRunner, AStartErrorIsRecordedAndCoolsDownForHalfASecond)
{
    BenchRig rig;
    rig.core.start_result = false;
    rig.core.error = "沒有相機";
    rig.plan({ { "runs", { { { "name", "cam" } }, { { "name", "cam2" } } } } });
    auto& bench = rig.start();
    EXPECT_EQ(bench.state(), St::COOLDOWN);
    EXPECT_EQ(bench.status(), "換下一項");
    json record = rig.results_file().at(0);
    EXPECT_EQ(record["note"], "核心啟動失敗：沒有相機");
    EXPECT_FALSE(record["ok"]);
    // No frame has been stepped yet, so the clock still shows its starting time.
    EXPECT_DOUBLE_EQ(record["t_start"].get<double>(), BenchRig::START_UNIX);
    // Half a second is 32 frames. 0.45 s steps 29 of them and the 0.1 s after it 6 more, 35 in
    // all, so the bench has moved on to the second run.
    rig.seconds(0.45);
    EXPECT_EQ(bench.state(), St::COOLDOWN);
    rig.seconds(0.1);
    EXPECT_EQ(bench.index(), 1);
    // The second fails the same way, and then all are done.
    rig.seconds(0.6);
    EXPECT_EQ(bench.state(), St::DONE);
    EXPECT_EQ(rig.results_file().size(), 2u);
}

TEST(BenchRunner, AWarmUpThatCannotEndIsRecordedWithItsReason)
{
    struct Case {
        bool footage;
        bool finished;
        double rate;
        const char* note;
        double fails_after; // seconds of warm-up, at least
    } cases[] = {
        { true, true, 0.0, "錄影在暖機期間就播完了（0 幀）", 0.0 },
        { false, false, 0.0, "45 秒內沒有輸出畫面：no frames", 45.0 },
        { true, false, 0.0, "45 秒內沒有輸出畫面：no frames", 45.0 },
    };
    for (const auto& c : cases) {
        BenchRig rig;
        rig.core.error = "no frames";
        rig.core.replay_finished = c.finished;
        rig.publish_rate = c.rate;
        json run { { "name", "w" } };
        if (c.footage) {
            rig.footage(rig.root() / "replays" / "clip", 100);
            run["replay"] = "clip";
        }
        rig.plan({ { "runs", { run } } });
        auto& bench = rig.start();
        ASSERT_TRUE(rig.until(St::COOLDOWN, 60)) << c.note;
        EXPECT_GE(bench.figures().run_t, c.fails_after);
        const json record = rig.results_file().at(0);
        EXPECT_EQ(record["note"], c.note);
        EXPECT_FALSE(record["ok"]);
        EXPECT_FALSE(has_key(record, "frames"));
        // A run that was never measured cools down for the short half second, like a failed start,
        // and not for the 2 s after a measurement.
        ASSERT_TRUE(rig.until(St::DONE, 0.6));
    }
}

TEST(BenchRunner, APlanThatIsNotAnObjectCountsAsManual)
{
    // An array, broken JSON and a plain string: whether the file cannot be parsed or holds another
    // kind of value, the result is the same as with no plan at all.
    for (const char* text : { "[1, 2]", "{ broken", "\"runs\"" }) {
        BenchRig rig;
        Files::write_text(rig.root() / "plan.json", text).ok();
        auto& bench = rig.start();
        EXPECT_TRUE(bench.manual()) << text;
        EXPECT_EQ(bench.options().name, "live");
        EXPECT_EQ(bench.run_count(), 0u);
    }
    BenchRig without_plan;
    EXPECT_TRUE(without_plan.start().manual());
}

TEST(BenchPanelText, WhenAllAreDoneThePanelListsTheLastResults)
{
    BenchRig rig;
    // Run a has a record and is skipped, and cam fails to start, so the bench is done after one
    // short cool-down and cam's failure is the newest result.
    rig.core.start_result = false;
    rig.plan({ { "runs", { { { "name", "a" } }, { { "name", "cam" } } } } });
    Files::make_folders(rig.results()).ok();
    json prior = json::array();
    for (int i = 0; i < 8; ++i)
        prior.push_back({ { "name", "old" + std::to_string(i) } });
    prior.push_back({ { "name", "a" }, { "ok", true }, { "pub_fps", 29.97 } });
    JsonFile::write(rig.results() / "results.json", prior).ok();
    auto& bench = rig.start();
    ASSERT_TRUE(rig.until(St::DONE, 1));

    const std::string text = BenchPanelText::compose(bench, 0, 60);
    // rfind with position 0 matches at the very start or not at all, so this asks whether the text
    // begins with these lines.
    EXPECT_EQ(text.rfind("S11 多人測試  2/2\ncam\n", 0), 0u) << text;
    EXPECT_NE(text.find("畫面 60 fps\n\n狀態：全部完成\n結果：" + rig.results().string() + "\n"), std::string::npos) << text;
    // The last 8 of 10 results, oldest first.
    EXPECT_EQ(text.find("old1  -"), std::string::npos) << text;
    // There are 8 old results, then a and cam, 10 in all, so old0 and old1 drop out and old2 comes
    // first. A result without a rate shows a dash, and one without ok gets the same cross as a
    // failed one.
    EXPECT_NE(text.find("old2  - fps  ✗\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a  29.97 fps  \n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("cam  - fps  ✗")) << text;
}
