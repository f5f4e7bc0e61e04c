/*
 * Checks the lab's small instruments without an app or a screen: each test feeds plain numbers,
 * joints or JSON and compares the text or layout values that come out. The slider ruler, the
 * metric rows and the head text are computed from their arguments alone. The fps line, the depth
 * panel and the depth check gather samples over several calls, so their expected values depend on
 * how many samples went in and in which order.
 */
#include "lab/DepthPanel.h"
#include "lab/FpsLine.h"
#include "lab/ProbeRows.h"
#include "lab/TuningControls.h"
#include "lab/ZDirectionCheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;

TEST(TuningControls, TheRulerWidensAFlatBandAndClampsTheDefault)
{
    // A flat band of 140 to 140 gets one step of 5 added at the top, so the slider has somewhere
    // to go. A start outside the band moves to its nearer end: 100 becomes 140 and 175 becomes
    // 160.
    struct Case {
        double lo, hi, value;
        double minimum, maximum, start;
    } cases[] = {
        { 140, 140, 140, 140, 145, 140 },
        { 140, 160, 100, 140, 160, 140 },
        { 140, 160, 175, 140, 160, 160 },
        { 20, 60, 40, 20, 60, 40 },
    };
    for (const Case& c : cases) {
        const SliderRuler r = TuningControls::ruler(c.lo, c.hi, c.value);
        EXPECT_EQ(r.minimum, c.minimum);
        EXPECT_EQ(r.maximum, c.maximum);
        EXPECT_EQ(r.value, c.start);
        EXPECT_EQ(r.step, 5);
    }
}

TEST(FpsLine, EightSamplesOverThreeAndAHalfSecondsGiveThePacketRate)
{
    FpsLine line;
    EXPECT_EQ(line.sensor_rate(), 0.0);
    // Samples lie 500 ms and 15 packets apart. The last eight run from i = 2 to i = 9, which is
    // 3500 ms and 105 packets, hence 30 per second.
    for (int i = 0; i < 10; ++i)
        line.refresh(1000 + i * 500, 100 + i * 15, 60, nlohmann::json::object(), "");
    // The last eight: 3.5 s and 105 packets.
    EXPECT_DOUBLE_EQ(line.sensor_rate(), 30.0);
    EXPECT_EQ(line.text(), "UI 60 fps｜感測 30.0 fps｜擷取→發布 0 ms｜去背 關");
    // This sample pushes out the oldest, and the window is again 3.5 s and 105 packets (2500 to
    // 6000 ms, 145 to 250). The delay of 12.6 rounds to 13, and the id is cut to its first eight
    // characters.
    line.refresh(6000, 250, 59, { { "capture_to_publish_ms", 12.6 }, { "matting_active", true } }, "0123456789abcdef");
    EXPECT_EQ(line.text(), "UI 59 fps｜感測 30.0 fps｜擷取→發布 13 ms｜去背 開｜判定 01234567");
    // Two samples at the same time span zero milliseconds; the rate is then 0 and not a division
    // by zero.
    EXPECT_EQ(FpsLine::rate_of({ { 1000, 5 }, { 1000, 50 } }), 0.0);
}

TEST(DepthPanel, HistoriesHoldSixtyValuesAndPauseWhileUntracked)
{
    DepthPanel panel;
    WorldJoints joints {};
    for (int i = 0; i < 70; ++i) {
        // The depth swings between 2.0 and 2.1 and ends on 2.1, as the last i is 69. The spread of
        // 0.1 m is the 10 cm of jitter expected below.
        joints[6].z = 2.0f + (i % 2) * 0.1f;
        joints[20].z = 2.2f;
        panel.refresh(true, joints);
    }
    EXPECT_EQ(panel.history(6).size(), 60u);
    EXPECT_TRUE(panel.history(3).empty());
    EXPECT_NE(panel.text().find("腕L  z=2.10  抖動=10 cm"), std::string::npos) << panel.text();
    EXPECT_NE(panel.text().find("胸  z=2.20  抖動=0 cm"), std::string::npos);
    // An untracked refresh replaces the text but does not empty the histories.
    panel.refresh(false, joints);
    EXPECT_EQ(panel.text(), "（無骨架）");
    EXPECT_EQ(panel.history(6).size(), 60u);
}

TEST(ZCheckTally, PassesOnlyWhenTheWristComesNearerThanTheThreshold)
{
    // Only the wrist depth varies. Joints 0 and 20 lie 0.5 m apart, and for that torso the
    // threshold comes to 0.15, which is 0.3 of its length.
    auto body = [](float wrist_z) {
        WorldJoints j {};
        j[0] = { 0, 0.5f, 2.0f };
        j[20] = { 0, 1.0f, 2.0f }; // torso 0.5 m
        j[10] = { 0.3f, 1.0f, wrist_z };
        return std::optional<WorldJoints>(j);
    };
    ZCheckTally pass;
    // A frame without a body is accepted and does not disturb the result. The reach is 2.0 - 1.84
    // = 0.16, and drawing back to 1.95 afterwards does not lessen it.
    pass.add(std::nullopt);
    pass.add(body(2.0f));
    pass.add(body(1.84f));
    pass.add(body(1.95f));
    EXPECT_NEAR(pass.threshold(), 0.15, 1e-9);
    EXPECT_NEAR(pass.excursion(), 0.16, 1e-6);
    EXPECT_TRUE(pass.passes());
    EXPECT_EQ(pass.verdict(), "z 方向 ✓ 正確（前伸 0.16，門檻 0.15）");

    ZCheckTally short_reach;
    // The reach is 2.0 - 1.86 = 0.14, just short of 0.15.
    short_reach.add(body(2.0f));
    short_reach.add(body(1.86f));
    EXPECT_FALSE(short_reach.passes());

    // With no body there is no torso to measure, so the threshold reads 0.05 and the reach of 0
    // fails it.
    ZCheckTally nobody;
    nobody.add(std::nullopt);
    EXPECT_FALSE(nobody.passes());
    EXPECT_EQ(nobody.verdict(), "z 方向 ✗ 異常（前伸 0.00，門檻 0.05）——此機型 z 不可信");
}

TEST(ProbeRows, MetricValuesShowDegreesDecimalsOrMetresAndTheTwinMark)
{
    // The range picks the unit: up to 180 gives degrees, up to 1 two decimals, and -10 to 10
    // signed metres. The mark grades the gap to the twin value: 3° is green, 8° yellow and 30°
    // red, while a gap of 0.30 on the 0 to 1 scale is yellow.
    struct Case {
        nlohmann::json metric;
        const char* text;
    } cases[] = {
        { { { "value", 97.4 }, { "lo", 0 }, { "hi", 180 } }, "97°" },
        { { { "value", 0.456 }, { "lo", 0 }, { "hi", 1.0 } }, "0.46" },
        { { { "value", 0.456 }, { "lo", -10 }, { "hi", 10 } }, "+0.46m" },
        { { { "value", 100 }, { "hi", 180 }, { "has_alt", true }, { "value_alt", 108 } }, "100°｜孿生 108° 🟡" },
        { { { "value", 100 }, { "hi", 180 }, { "has_alt", true }, { "value_alt", 103 } }, "100°｜孿生 103° 🟢" },
        { { { "value", 100 }, { "hi", 180 }, { "has_alt", true }, { "value_alt", 130 } }, "100°｜孿生 130° 🔴" },
        { { { "value", 0.5 }, { "hi", 1 }, { "has_alt", true }, { "value_alt", 0.8 } }, "0.50｜孿生 0.80 🟡" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbeRows::metric_view(c.metric).text, c.text) << c.metric.dump();

    const MetricView view = ProbeRows::metric_view(
        { { "value", 45 }, { "lo", 0 }, { "hi", 90 }, { "threshold", 120 }, { "pass", true } });
    // 45 is half of 0 to 90, so the bar takes half of 320. The threshold of 120 lies beyond the
    // range and its mark is held at the right end of the track.
    EXPECT_FLOAT_EQ(view.bar_width, 160);
    EXPECT_FLOAT_EQ(view.mark_x, 214 + 320 - 2);
    EXPECT_TRUE(view.pass);
    // An empty range has no width to divide by and gives an empty bar.
    EXPECT_FLOAT_EQ(ProbeRows::metric_view({ { "value", 5 }, { "lo", 5 }, { "hi", 5 } }).bar_width, 0);
}

TEST(ProbeRows, TheHeadNamesStageWindowAndNextSide)
{
    // States count from 0, so 1 shows the second stage. A next side of -1 names the left hand.
    EXPECT_EQ(ProbeRows::head_text("arm_curl_v3", { { "state", 1 }, { "window_left", 1.25 }, { "next_side", -1 } }),
        "彎舉 v3\u3000② 完成窗（做出完成姿勢）\u3000剩 1.2s\u3000→ 下一下：左手");
    // A state past the last stage shows the last one, so 9 reads as the third.
    EXPECT_EQ(ProbeRows::head_text("flying_v2", { { "judged_3d", false }, { "state", 9 } }),
        "飛翔 v2（2D判）\u3000③ 保持/回位");
    EXPECT_EQ(ProbeRows::head_text("clam_v2", nlohmann::json::object()), "★開合 v2（3D判）\u3000① 等待進入姿勢");
}

TEST(ProbeRows, ANanFromTheCoreFallsBackRatherThanBreakingACast)
{
    const double nan = std::nan("");
    // Casting a NaN to an integer is undefined behaviour in C++, so it has to be caught before the
    // cast. The text then matches state 0 with no window and no next side.
    EXPECT_EQ(ProbeRows::head_text("flying", { { "state", nan }, { "window_left", nan }, { "next_side", nan } }),
        "飛翔（拍翅）\u3000① 等待進入姿勢");
    EXPECT_EQ(ProbeRows::metric_view({ { "value", nan }, { "hi", 180 } }).text, "0°");
}
