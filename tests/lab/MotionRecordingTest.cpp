/*
 * Exercises the text form of motion recordings: file names, time stamps, the line written for a
 * frame, and the reading of such lines. Joints from fixture_joints go through
 * MotionRecording::line, and the text is then compared with a string formatted here, read back
 * from a file, or parsed from memory. Nothing is shared between the tests, so they can run in any
 * order.
 */
#include "lab/MotionRecording.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;

namespace {

// Gives each joint its own x, y and z, so a swapped joint or axis changes the text. `base` shifts
// x alone: with 0.1, joint 24 is at (0.34, 0.52, 2.524).
WorldJoints fixture_joints(float base)
{
    WorldJoints joints {};
    for (int j = 0; j < JOINT_COUNT; ++j)
        joints[j] = { base + j * 0.01f, 1.0f - j * 0.02f, 2.5f + j * 0.001f };
    return joints;
}

} // namespace

TEST(MotionRecording, TheFileNameCarriesStampActionAndPart)
{
    // The weekday (6, a Saturday) stands between the day and the hour, so the time here is
    // 10:15:30.
    const LocalDateTime at { 2026, 9, 5, 6, 10, 15, 30, 480, false };
    EXPECT_EQ(MotionRecording::stamp(at), "20260905T101530");
    EXPECT_EQ(MotionRecording::file_name("20260905T101530", "arm_curl", 0), "rec_20260905T101530_arm_curl_p0.csv");
}

TEST(MotionRecording, TheActionComesBackOutOfAName)
{
    // An action may itself hold underscores and a piece like "_v3", so just the closing part
    // number is cut off. A name without an action, with a further suffix or with another prefix
    // gives "".
    struct Case {
        const char* name;
        const char* action;
    } cases[] = {
        { "rec_20260905T101530_arm_curl_p0.csv", "arm_curl" },
        { "rec_20260905T101530_flying_p12.csv", "flying" },
        { "rec_20260905T101530_squat_up_hk_v3_p1.csv", "squat_up_hk_v3" },
        { "rec_20260905T101530_p0.csv", "" },
        { "rec_20260905T101530_flying_p0.csv.lzma", "" },
        { "act_x_20260905T101530_flying.json", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MotionRecording::action_of(c.name), c.action) << c.name;
}

TEST(MotionRecording, SecondsAddAcrossMidnightAndMonthEnds)
{
    const LocalDateTime at { 2026, 12, 31, 4, 23, 59, 59, 480, false };
    // One second carries through minute, hour, day, month and year, and the weekday must move
    // along from 4 to 5.
    const LocalDateTime later = MotionRecording::add_seconds(at, 1);
    EXPECT_EQ(MotionRecording::stamp(later), "20270101T000000");
    EXPECT_EQ(later.weekday, 5);
    EXPECT_EQ(later.bias_minutes, 480);
    // 2028 is a leap year: 23:59:30 plus 45 s is 00:00:15 on 29 February, not 1 March.
    EXPECT_EQ(MotionRecording::stamp(MotionRecording::add_seconds({ 2028, 2, 28, 1, 23, 59, 30 }, 45)),
        "20280229T000015");
}

TEST(MotionRecording, TwoFixtureFramesMatchTheGoldenTextAndReadBack)
{
    WorldJoints a = fixture_joints(0.1f);
    WorldJoints b = fixture_joints(-0.2f);
    // line() ends without a newline, so the caller puts one between frames.
    const std::string text = MotionRecording::line(1234, a, { 0.0f, 0.0f }) + "\n"
        + MotionRecording::line(1251, b, { 0.25f, 1.0f });
    // The golden line is formatted here from the same float expressions as the fixture, so both
    // sides round alike.
    std::string golden_a = "1234";
    for (int j = 0; j < JOINT_COUNT; ++j) {
        char f[64];
        std::snprintf(f, sizeof f, ",%.4f,%.4f,%.4f", 0.1f + j * 0.01f, 1.0f - j * 0.02f, 2.5f + j * 0.001f);
        golden_a += f;
    }
    golden_a += ",0.000,0.000";
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(first, golden_a);
    // A literal prefix pins the format even if the loop above and line() were changed together.
    EXPECT_EQ(first.substr(0, 32), "1234,0.1000,1.0000,2.5000,0.1100");
    EXPECT_EQ(text.substr(text.size() - 12), ",0.250,1.000");
    EXPECT_NE(text.back(), '\n');
    // One time, 25 joints of three values and two grip values make 78 fields.
    for (std::string_view row : { std::string_view(first), std::string_view(text).substr(text.find('\n') + 1) })
        EXPECT_EQ(std::count(row.begin(), row.end(), ',') + 1, MotionRecording::FIELDS);

    TempDir dir;
    const auto path = dir / "rec_20260905T101530_arm_curl_p0.csv";
    // The unnamed stream closes at the end of this statement, so the text is on disk before read()
    // opens it.
    std::ofstream(path, std::ios::binary) << text;
    auto frames = MotionRecording::read(path);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 2u);
    EXPECT_EQ((*frames)[0].ms, 1234);
    EXPECT_EQ((*frames)[1].ms, 1251);
    // Four decimals are kept in the text, hence the tolerance: joint 24 has x = -0.2 + 0.24 =
    // 0.04.
    EXPECT_NEAR((*frames)[1].joints[24].x, -0.2f + 0.24f, 1e-4);
    EXPECT_NEAR((*frames)[0].joints[3].z, 2.503f, 1e-4);
}

TEST(MotionRecording, TheReaderSkipsEmptyShortAndBrokenLines)
{
    const std::string good = MotionRecording::line(10, fixture_joints(0), {});
    // Cutting 12 characters removes ",0.000,0.000", the two grip fields, and leaves 76. The "x"
    // replaces the time "10", which makes that line unreadable. The last line shows that a "\r"
    // before the newline does no harm.
    std::string text = "\n" + good + "\n1,2,3\n" + good.substr(0, good.size() - 12) + "\n" + "x" + good.substr(2)
        + "\r\n" + good + "\r\n";
    auto frames = MotionRecording::parse(text);
    EXPECT_EQ(frames.size(), 3u); // the good lines and the 76-field one; not the short or the broken
    EXPECT_FALSE(MotionRecording::read("/no/such/folder/rec.csv"));
}
