/*
 * Checks how a test segment becomes a JSON record and how the report file gathers such records.
 * TestSegment takes the lane counts at begin() and subtracts them at end(), so a record holds only
 * what happened in between. LabReport reads the file back, changes the keys it is responsible for
 * and writes the whole again, which is why the tests mix its two writers on one path. Each test
 * works in a temporary folder of its own.
 */
#include "lab/LabReport.h"

#include "lab/TestSegment.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

// Builds a finished record with a chosen number of completes. The lane starts at 2 completes and
// ends at 2 + `completes`, so the difference is the argument itself; the clock runs from 1000 to
// 13500 ms, giving 12.5 s.
nlohmann::json segment_record(int completes)
{
    TestSegment segment;
    segment.begin(1000, { { "flying", 2, 1 } });
    SegmentState state;
    state.when = "2026-09-05T10:15:30";
    state.now_ms = 13500;
    state.lanes = { { "flying", 2 + completes, 1 } };
    return segment.end(state);
}

} // namespace

TEST(LabReport, ASegmentWithNoFileCreatesItWithOneSegmentInTabs)
{
    TempDir dir;
    LabReport report(dir.path());
    ASSERT_TRUE(report.add_segment(segment_record(3)));
    auto text = Files::read_text(report.path());
    ASSERT_TRUE(text);
    // Read as raw text, because the parsed value could not show the indentation.
    EXPECT_NE(text->find("\n\t\"segments\": ["), std::string::npos) << *text;
    auto value = JsonFile::read(report.path());
    ASSERT_EQ(value["segments"].size(), 1u);
    EXPECT_EQ(value["segments"][0]["lanes"][0]["completes"], 3);
    EXPECT_DOUBLE_EQ(value["segments"][0]["seconds"].get<double>(), 12.5);
}

TEST(LabReport, WritersKeepEachOthersKeys)
{
    TempDir dir;
    LabReport report(dir.path());
    // Written first, so that the two segments added afterwards must leave `when` and `lanes` in
    // place.
    ASSERT_TRUE(report.write_quit("2026-09-05T10:00:00", { { "push_out", 4 }, { "push_out_v3", 2 } }));
    ASSERT_TRUE(report.add_segment(segment_record(1)));
    ASSERT_TRUE(report.add_segment(segment_record(2)));
    auto value = report.read();
    EXPECT_EQ(value["when"], "2026-09-05T10:00:00");
    ASSERT_EQ(value["lanes"].size(), 2u);
    EXPECT_EQ(value["lanes"][1], (nlohmann::json { { "name", "push_out_v3" }, { "completes", 2 } }));
    ASSERT_EQ(value["segments"].size(), 2u);
    EXPECT_EQ(value["segments"][1]["lanes"][0]["completes"], 2);
    // The other direction: a later quit replaces the time and must leave both segments alone.
    ASSERT_TRUE(report.write_quit("2026-09-05T11:00:00", {}));
    value = report.read();
    EXPECT_EQ(value["segments"].size(), 2u);
    EXPECT_EQ(value["when"], "2026-09-05T11:00:00");
}

TEST(LabReport, ABrokenOrNonObjectFileIsReplaced)
{
    // One text is cut off and does not parse; the other two are valid JSON but not objects, so
    // they have no keys to add to. The file starts afresh as an object in all three cases.
    for (const char* broken : { "{\"segments\": [", "[1, 2]", "\"text\"" }) {
        TempDir dir;
        LabReport report(dir.path());
        ASSERT_TRUE(Files::write_text(report.path(), broken));
        ASSERT_TRUE(report.add_segment(segment_record(1)));
        auto value = report.read();
        ASSERT_TRUE(value.is_object()) << broken;
        EXPECT_EQ(value["segments"].size(), 1u) << broken;
    }
    TempDir dir;
    LabReport report(dir.path());
    // Here the file is a good object and only `segments` has the wrong type. That one value is
    // replaced by a list, and the unrelated key survives.
    ASSERT_TRUE(Files::write_text(report.path(), "{\"segments\": 5, \"keep\": true}"));
    ASSERT_TRUE(report.add_segment(segment_record(1)));
    EXPECT_EQ(report.read()["segments"].size(), 1u);
    EXPECT_EQ(report.read()["keep"], true);
}

TEST(TestSegment, TheRecordCarriesTuningPlaneAndJitter)
{
    TestSegment segment;
    segment.begin(0, { { "arm_curl", 5, 2 }, { "arm_curl_v3", 1, 0 } });
    SegmentState state;
    state.when = "2026-09-05T10:15:30";
    state.now_ms = 2000;
    // In degree mode the two values go to `enter_deg` and `delta_deg`, and the percent fields stay
    // at a neutral 100.
    state.degree_mode = true;
    state.enter_value = 160;
    state.comp_value = 35;
    state.range_lane = "arm_curl_v3";
    state.judge_3d = false;
    state.recording = "/data/motion_rec/rec_x_arm_curl_p0.csv";
    // Against the counts at begin(), the first lane gains 7 - 5 = 2 completes and 2 - 2 = 0
    // cancels, the second 4 - 1 = 3 completes.
    state.lanes = { { "arm_curl", 7, 2 }, { "arm_curl_v3", 4, 1 } };
    // Jitter is the largest depth less the smallest: 2.123 - 2.0 m is 12.3 cm. A single sample, as
    // on the right, has no spread, and its key is left out.
    state.wrist_l_z = { 2.0f, 2.123f, 2.05f };
    state.wrist_r_z = { 2.0f };
    const auto record = segment.end(state);
    EXPECT_FALSE(segment.running());
    EXPECT_EQ(record["enter_pct"], 100);
    EXPECT_EQ(record["comp_pct"], 100);
    EXPECT_EQ(record["enter_deg"], 160);
    EXPECT_EQ(record["delta_deg"], 35);
    EXPECT_EQ(record["range_lane"], "arm_curl_v3");
    EXPECT_EQ(record["plane"], "2d");
    EXPECT_EQ(record["recording"], state.recording);
    EXPECT_EQ(record["lanes"][0], (nlohmann::json { { "name", "arm_curl" }, { "completes", 2 }, { "cancels", 0 } }));
    EXPECT_EQ(record["lanes"][1]["completes"], 3);
    EXPECT_DOUBLE_EQ(record["z_jitter_cm"]["wrist_l"].get<double>(), 12.3);
    EXPECT_FALSE(record["z_jitter_cm"].contains("wrist_r"));

    TestSegment percent;
    percent.begin(0, {});
    // Left at its defaults apart from the two values, so they are read as percentages. The degree
    // fields then hold -1, the plane is 3D and the jitter object is empty.
    SegmentState plain;
    plain.enter_value = 80;
    plain.comp_value = 120;
    const auto percent_record = percent.end(plain);
    EXPECT_EQ(percent_record["enter_pct"], 80);
    EXPECT_EQ(percent_record["comp_pct"], 120);
    EXPECT_EQ(percent_record["enter_deg"], -1);
    EXPECT_EQ(percent_record["range_lane"], "");
    EXPECT_EQ(percent_record["plane"], "3d");
    EXPECT_EQ(percent_record["z_jitter_cm"], nlohmann::json::object());
}

TEST(TestSegment, ALaneSetUpAnewDuringItCountsFromItsSetUp)
{
    TestSegment segment;
    segment.begin(0, { { "flying", 9, 4 } });
    // Setting lanes up anew replaces their starting counts. Without it the first lane would give 2
    // - 9 = -7 completes; the second lane was not there at begin() and gets its start here.
    segment.lanes_set_up({ { "flying", 0, 0 }, { "flying_v3", 0, 0 } });
    SegmentState state;
    state.lanes = { { "flying", 2, 1 }, { "flying_v3", 3, 0 } };
    const auto record = segment.end(state);
    EXPECT_EQ(record["lanes"][0]["completes"], 2);
    EXPECT_EQ(record["lanes"][0]["cancels"], 1);
    EXPECT_EQ(record["lanes"][1]["completes"], 3);
}
