/*
 * Checks the arithmetic that turns two sensing snapshots and the frame counts between them into
 * one bench record. The statistics tests cover the parts one by one: means over a window,
 * histogram changes, the head-count index and the worst frame time. The result test then feeds a
 * start and an end snapshot with accumulated figures to BenchResult::make and checks differences,
 * rates, rounding and the ok flag. Most cases are tables whose expected values can be worked out
 * by hand.
 */
#include "lab/BenchResult.h"
#include "lab/BenchStatistics.h"

#include <gtest/gtest.h>

using namespace tlw;
using nlohmann::json;

// Each snapshot holds a mean since the beginning and its sample count. The window's own mean comes
// from the difference of the two sums, mean times count, divided by the difference of the counts.
TEST(BenchStatistics, TheWindowMeanOfTwoRunningMeans)
{
    struct Case {
        const char* what;
        json start;
        json end;
        // -1 means there is no value for the window. A start mean of -1 drops the start count too:
        // 9.0 over 10 samples stays 9.0 and is not spread over the 3 new ones. The rounded row is
        // (1.3333 x 4 - 1 x 1) / 3 = 1.4444, kept as 1.444.
        double mean;
    } cases[] = {
        { "no sample between", { { "pose_ms", 10.0 }, { "pose_n", 5 } }, { { "pose_ms", 12.0 }, { "pose_n", 5 } }, -1.0 },
        { "the count went back", { { "pose_ms", 10.0 }, { "pose_n", 5 } }, { { "pose_ms", 12.0 }, { "pose_n", 3 } }, -1.0 },
        { "no end mean yet", { { "pose_n", 0 } }, { { "pose_ms", -1.0 }, { "pose_n", 4 } }, -1.0 },
        { "an absent end mean", json::object(), { { "pose_n", 4 } }, -1.0 },
        { "no start mean: from zero", { { "pose_ms", -1.0 }, { "pose_n", 7 } }, { { "pose_ms", 9.0 }, { "pose_n", 10 } }, 9.0 },
        { "an absent start", json::object(), { { "pose_ms", 8.5 }, { "pose_n", 2 } }, 8.5 },
        // (12 x 30 - 10 x 10) / 20 = 13, and a third rounded to 0.001.
        { "a normal window", { { "pose_ms", 10.0 }, { "pose_n", 10 } }, { { "pose_ms", 12.0 }, { "pose_n", 30 } }, 13.0 },
        { "rounded", { { "pose_ms", 1.0 }, { "pose_n", 1 } }, { { "pose_ms", 1.0 + 1.0 / 3.0 }, { "pose_n", 4 } }, 1.444 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(bench::window_mean(c.start, c.end, "pose_ms", "pose_n"), c.mean) << c.what;
}

TEST(BenchStatistics, TheDetectionHistogramChangesOverTheShorterOne)
{
    struct Case {
        json start;
        json end;
        // As long as the shorter histogram: the 100 at index 3 has no start value and is dropped.
        // With no start histogram at all the change is empty.
        std::vector<long long> change;
        // Each index weighted by its count: (0 x 3 + 1 x 4 + 2 x 6) / 13 = 1.231. An empty or
        // all-zero change gives 0.0, so there is no division by zero.
        double mean;
    } cases[] = {
        { { { "det_hist", { 1, 2, 3 } } }, { { "det_hist", { 4, 6, 9, 100 } } }, { 3, 4, 6 }, 1.231 },
        { { { "det_hist", { 5, 5, 5, 5 } } }, { { "det_hist", { 5, 15 } } }, { 0, 10 }, 1.0 },
        { json::object(), { { "det_hist", { 5, 15 } } }, {}, 0.0 },
        { { { "det_hist", { 0, 0, 0 } } }, { { "det_hist", { 0, 0, 0 } } }, { 0, 0, 0 }, 0.0 },
    };
    for (const auto& c : cases) {
        const auto change = bench::det_change(c.start, c.end);
        EXPECT_EQ(change, c.change);
        EXPECT_DOUBLE_EQ(bench::det_mean(change), c.mean);
    }
}

TEST(BenchStatistics, SixPeopleAndMoreCountAtTheLastIndex)
{
    // The index is held to 0 to 6, which suits a histogram of seven slots: 40 people land at 6 and
    // -1 lands at 0.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 1, 1 }, { 5, 5 }, { 6, 6 }, { 7, 6 }, { 40, 6 }, { -1, 0 } };
    for (auto [people, index] : cases)
        EXPECT_EQ(bench::present_index(people), index) << people;
}

TEST(BenchStatistics, TheWorstFrameLeavesOutTheFirstAndTheOneAfterEachShot)
{
    bench::FrameTimes times;
    times.sample(0.5); // the first frame
    times.sample(0.02);
    EXPECT_DOUBLE_EQ(times.worst, 0.02);
    // The mark covers just the next sample. 0.9 is passed over, and 0.03 right after it counts
    // again.
    times.mark_shot();
    times.sample(0.9); // right after the screenshot
    times.sample(0.03);
    times.sample(0.01);
    // All five samples are counted as frames, including the two that the worst time leaves out.
    EXPECT_EQ(times.frames, 5);
    EXPECT_DOUBLE_EQ(times.worst, 0.03);
}

TEST(BenchResult, TheMeasuredKeysFollowTheTwoSnapshots)
{
    // The model is given as a full path, and the record is to hold its file name alone.
    BenchOptions options = BenchOptions::from_record({ { "name", "a" }, { "max_users", 2 }, { "seg", "/m/x/seg.tflite" } });
    BenchAccumulators figures;
    figures.frames.frames = 90;
    figures.frames.worst = 0.04567;
    figures.present = { 1, 2, 3, 0, 0, 0, 4 };
    figures.shots = { "a_0.jpg" };
    // mq_limb is -1 with 0 samples here, so its window mean is the end snapshot's 0.5 unchanged.
    const json start { { "frames_published", 100 }, { "frames_captured", 110 }, { "user_in", 1 }, { "mq_limb", -1 },
        { "mq_samples", 0 } };
    const json end { { "frames_published", 400 }, { "frames_captured", 420 }, { "user_in", 4 }, { "mq_limb", 0.5 },
        { "mq_samples", 6 }, { "camera_id", "replay:/x/one" }, { "cap_w", 640 } };

    // 10 s of measuring; seconds is rounded to 0.01, the rates divide by the unrounded one.
    json record = BenchResult::make(options, start, end, "", 1000.0, 1010.004, figures);
    EXPECT_TRUE(record["ok"]);
    EXPECT_DOUBLE_EQ(record["seconds"].get<double>(), 10.0);
    EXPECT_EQ(record["frames"], 300);
    // 300 frames over 10.004 s are 29.988, rounded to 29.99. Dividing by the rounded 10.0 would
    // give 30.0.
    EXPECT_DOUBLE_EQ(record["pub_fps"].get<double>(), 29.99);
    EXPECT_DOUBLE_EQ(record["cap_fps"].get<double>(), 30.99);
    EXPECT_EQ(record["user_in"], 3);
    EXPECT_DOUBLE_EQ(record["mq_limb"].get<double>(), 0.5);
    EXPECT_EQ(record["mq_samples"], 6);
    // 90 drawn frames over the same 10.004 s are 8.996, rounded to 9.0.
    EXPECT_DOUBLE_EQ(record["mirel_fps"].get<double>(), 9.0);
    // The worst time is kept in seconds and reported in milliseconds to one decimal: 0.04567
    // becomes 45.7.
    EXPECT_DOUBLE_EQ(record["mirel_worst_ms"].get<double>(), 45.7);
    // Neither snapshot has latency figures, so the key is present with -1.
    EXPECT_DOUBLE_EQ(record["latency_ms"].get<double>(), -1.0);
    EXPECT_EQ(record["present_hist"], json({ 1, 2, 3, 0, 0, 0, 4 }));
    EXPECT_EQ(record["camera_id"], "replay:/x/one");
    // A camera fact absent from the end snapshot is written as null, unlike a plan option that was
    // not given, which has no key.
    EXPECT_TRUE(record["hfov_deg"].is_null());
    EXPECT_EQ(record["seg"], "seg.tflite");
    EXPECT_EQ(record["max_users"], 2);
    EXPECT_FALSE(record.contains("w")); // not given by the plan
    EXPECT_EQ(record["shots"], json({ "a_0.jpg" }));

    // A measurement that took no time at all still divides by 0.001.
    record = BenchResult::make(options, start, end, "", 1000.0, 1000.0, figures);
    EXPECT_DOUBLE_EQ(record["seconds"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(record["pub_fps"].get<double>(), 300000.0);

    // Without an end snapshot nothing is measured, and the run is not ok.
    record = BenchResult::make(options, start, json::object(), "", 1000.0, 1010.0, figures);
    EXPECT_FALSE(record["ok"]);
    for (const char* key : { "seconds", "frames", "pub_fps", "det_hist", "latency_ms", "camera_id", "present_hist" })
        EXPECT_FALSE(record.contains(key)) << key;
    // What comes from the options is still written, so a failed run can be told apart by its name.
    EXPECT_EQ(record["name"], "a");

    // A note makes a measured run not ok.
    record = BenchResult::make(options, start, end, "逾時結束", 1000.0, 1010.0, figures);
    EXPECT_FALSE(record["ok"]);
    EXPECT_TRUE(record.contains("frames"));
}
