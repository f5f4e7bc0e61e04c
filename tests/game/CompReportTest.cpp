/*
 * Checks how a judge's raw statistics become a CompSummary, a one-line Chinese text and a compact
 * JSON string, and that the string reads back as the same summary. summarize comes first and may
 * give no report; line and to_json take its optional result, and from_json turns the string back.
 */
#include "game/CompReport.h"

#include <gtest/gtest.h>

namespace tlw {
namespace {

using json = nlohmann::json;

json full_example()
{
    return json::parse(R"({"reps":12,"comp_reps":4,"comp_sum":72.4,"comp_max":31.0,"comp_key":"shoulder_comp",
        "comp_line":50.0,"trunk_reps":2,"trunk_max":24.3,"yaw_reps":1,"yaw_max":33.0,"twist_reps":0,"twist_max":8.0,
        "void_posture":1,"void_window":3,"hold_sec":1.5,"judge":"lateral_raise_v3"})");
}

TEST(CompReport, TheFullExampleSummarisesLinesAndRoundTrips)
{
    const auto summary = CompReport::summarize(full_example());
    ASSERT_TRUE(summary);
    CompSummary expected;
    expected.reps = 12;
    expected.kind = "shoulder";
    expected.comp = 4;
    // comp_sum over comp_reps, 72.4 / 4 = 18.1, which the text line shows as 18°.
    expected.comp_mean = 18.1;
    expected.comp_max = 31.0;
    expected.line = 50.0;
    expected.trunk = 2;
    expected.trunk_max = 24.3;
    expected.yaw = 1;
    expected.yaw_max = 33.0;
    expected.twist = 0;
    expected.twist_max = 8.0;
    expected.void_posture = 1;
    expected.void_window = 3;
    EXPECT_EQ(*summary, expected);
    // The twist part is left out because its count is 0, and the void window count of 3 does not
    // appear in the text.
    EXPECT_EQ(CompReport::line(summary), "12 下：抬肩 4（平均超過 18°）、軀幹傾斜 2、側身 1｜姿勢作廢 1");

    const std::string text = CompReport::to_json(summary);
    EXPECT_LT(text.size(), 400u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos) << "compact";
    // Keys in ascending order.
    EXPECT_EQ(text.rfind("{\"comp\":4,\"comp_max\":31.0,\"comp_mean\":18.1,\"kind\":\"shoulder\",\"line\":50.0,", 0), 0u)
        << text;
    const json parsed = json::parse(text);
    // One key more than the 14 fields set above; a key added to the JSON changes this count.
    EXPECT_EQ(parsed.size(), 15u);
    EXPECT_EQ(CompReport::from_json(text), summary);
}

TEST(CompReport, PartsAppearOnlyWhenTheyHappened)
{
    struct Case {
        const char* stats;
        const char* kind;
        const char* line;
    };
    // Input is read leniently: reps of "many" counts as 0 and comp_reps of 1.9 as 1. A mean of 5.0
    // / 2 = 2.5 is shown as 3°, and a report without parts gets a phrase of its own.
    const Case cases[] = {
        { R"({"reps":8,"comp_reps":0,"comp_key":"","comp_line":-1.0,"trunk_reps":3,"trunk_max":28.0})", "",
            "8 下：軀幹傾斜 3" },
        { R"({"reps":10,"comp_key":"bow_arm_comp"})", "bow_arm", "10 下：沒有代償" },
        // A key outside the table gives no kind, and its part is left out although comp is above 0.
        { R"({"reps":5,"comp_reps":2,"comp_sum":9,"comp_key":"knee_comp","twist_reps":1})", "", "5 下：轉身 1" },
        { R"({"reps":6,"comp_reps":2,"comp_sum":5.0,"comp_key":"elbow_comp","yaw_reps":2})", "elbow",
            "6 下：屈肘 2（平均超過 3°）、側身 2" },
        { R"({"reps":"many","comp_reps":1.9,"comp_sum":1,"comp_key":"shrug_comp","void_posture":2})", "shrug",
            "0 下：聳肩 1（平均超過 1°）｜姿勢作廢 2" },
    };
    for (const Case& c : cases) {
        const auto summary = CompReport::summarize(json::parse(c.stats));
        ASSERT_TRUE(summary) << c.stats;
        EXPECT_EQ(summary->kind, c.kind) << c.stats;
        EXPECT_EQ(CompReport::line(summary), c.line) << c.stats;
    }
    const auto trunk_only = CompReport::summarize(json::parse(R"({"reps":8,"trunk_reps":3,"trunk_max":28.04})"));
    EXPECT_EQ(trunk_only->comp, 0);
    // Without compensated reps the mean is 0 rather than a division by zero, and an absent
    // comp_line reads as -1.
    EXPECT_DOUBLE_EQ(trunk_only->comp_mean, 0.0);
    EXPECT_DOUBLE_EQ(trunk_only->line, -1.0);
    EXPECT_DOUBLE_EQ(trunk_only->trunk_max, 28.0);
}

TEST(CompReport, RoundingToATenthGoesHalfUp)
{
    // 24.25 is exact in binary, so it is a true half and must not go to the even 24.2. The -1 used
    // for an absent line passes unchanged.
    const std::pair<double, double> cases[] = { { 24.25, 24.3 }, { 24.24, 24.2 }, { -1.0, -1.0 }, { 0.05, 0.1 } };
    for (const auto& [raw, rounded] : cases) {
        const auto summary = CompReport::summarize(json { { "comp_max", raw } });
        EXPECT_DOUBLE_EQ(summary->comp_max, rounded) << raw;
    }
}

TEST(CompReport, EmptyAndBrokenInputGiveNoReport)
{
    EXPECT_FALSE(CompReport::summarize(json::object()));
    EXPECT_FALSE(CompReport::summarize(json()));
    EXPECT_FALSE(CompReport::summarize(json::array({ 1 })));
    EXPECT_EQ(CompReport::to_json(std::nullopt), "");
    EXPECT_EQ(CompReport::line(std::nullopt), "");
    // The empty string is what to_json gives for no report, so that state survives the round trip.
    // An empty object is valid JSON but still no report.
    for (const char* text : { "", "not json", "[1,2]", "{}", "{\"reps\":" })
        EXPECT_FALSE(CompReport::from_json(text)) << text;
}

TEST(CompReport, KindNames)
{
    EXPECT_EQ(CompReport::kind_name("bow_arm"), "弓臂彎曲");
    EXPECT_EQ(CompReport::kind_name("shoulder"), "抬肩");
    // An unknown kind is shown as it is, without a translation.
    EXPECT_EQ(CompReport::kind_name("knee"), "knee");
    EXPECT_EQ(CompReport::KIND.size(), 4u);
    EXPECT_EQ(CompReport::KIND[1].native_key, "bow_arm_comp");
}

} // namespace
} // namespace tlw
