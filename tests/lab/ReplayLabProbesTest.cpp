// The replay lab's probe rows: the texts of the header, the key's hover and
// the threshold label, and the list built from a lane's probe record.
#include "lab/ReplayLabProbes.h"

#include "lab/ProbeGauge.h"
#include "lab/ReplayLabGlossary.h"
#include "lab/ReplayLabThresholds.h"
#include "runtime/Label.h"
#include "runtime/Tooltip.h"
#include "tests/lab/ReplayLabPanelRig.h"
#include "tests/support/SensingLibrary.h"
#include "zysb/ZysbLoader.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

using zysb::Record;

// The value stays at 120 in a range of 0 to 180, so cases differ only in thresholds, phase and
// pass.
ProbeMetric metric(double threshold, double threshold2, bool has2, bool pass = true)
{
    ProbeMetric m;
    m.key = "elbow_angle_r";
    m.value = 120;
    m.threshold = threshold;
    m.threshold2 = threshold2;
    m.has_threshold2 = has2;
    m.pass = pass;
    m.lo = 0;
    m.hi = 180;
    return m;
}

} // namespace

TEST(ReplayLabProbes, TheThresholdLabelNamesWhichWayEachPhaseGoes)
{
    // The threshold field is the one waited for now and threshold2 the other, so the pair swaps
    // between phases. Directions come from comparing the two: with entry 160 and completion 90,
    // entry is the higher, giving ≥ 160 and then ≤ 90. With entry 60 and completion 120 both signs
    // turn round.
    struct Case {
        const char* what;
        double threshold;
        double threshold2;
        bool enter_phase;
        std::vector<std::string> lines;
    } cases[] = {
        { "entry high, waiting for the entry", 160, 90, true, { "要 ≥ 160 起式ᐧ現在比這條", "再 ≤ 90 才完成" } },
        { "entry high, waiting for the completion", 90, 160, false, { "要 ≤ 90 完成ᐧ現在比這條", "先前 ≥ 160 起式" } },
        { "entry low, waiting for the entry", 60, 120, true, { "要 ≤ 60 起式ᐧ現在比這條", "再 ≥ 120 才完成" } },
        { "entry low, waiting for the completion", 120, 60, false, { "要 ≥ 120 完成ᐧ現在比這條", "先前 ≤ 60 起式" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayLabProbes::threshold_lines(metric(c.threshold, c.threshold2, true), c.enter_phase), c.lines)
            << c.what;
    // A single threshold has no partner to compare with, so the label gives no direction, just the
    // signed value with three decimals.
    EXPECT_EQ(ReplayLabProbes::threshold_lines(metric(-0.05, 0, false), true),
        std::vector<std::string> { "門檻 -0.050" });
}

TEST(ReplayLabProbes, TheKeysHoverTextExplainsOneOrTwoThresholds)
{
    // The glossary must hold this key, since the result of find is dereferenced unchecked. Taking
    // the description from there keeps the test independent of its wording.
    const std::string desc(*ReplayLabGlossary::find(ReplayLabGlossary::PROBE_DESC, "elbow_angle_r"));
    EXPECT_EQ(ReplayLabProbes::key_tooltip(metric(160, 90, true), true),
        desc
            + "\n\n現值 +120.000\n\n這個動作是一個「來回」，兩個門檻各管一段：\n"
              "\u3000實線 160.0＝起式門檻（現在在等這個）\n\u3000虛線 90.0＝完成門檻（起式後才輪到它）\n現在：通過");
    // In the completion phase the solid line is still the threshold waited for, now 90, and the
    // dashed one is the entry at 160 that has already been passed.
    EXPECT_EQ(ReplayLabProbes::key_tooltip(metric(90, 160, true, false), false),
        desc
            + "\n\n現值 +120.000\n\n這個動作是一個「來回」，兩個門檻各管一段：\n"
              "\u3000實線 90.0＝完成門檻（現在在等這個）\n\u3000虛線 160.0＝起式門檻（剛才已經過了）\n現在：未達");
    // With one threshold the value, the threshold and the verdict share a line, and the solid and
    // dashed explanation is left out.
    EXPECT_EQ(ReplayLabProbes::key_tooltip(metric(130, 0, false, false), true),
        desc + "\n\n現值 +120.000\u3000門檻 +130.000\u3000→ 未達");
    // A key the glossary lacks gets a placeholder sentence, and the numbers still follow it.
    ProbeMetric unknown = metric(1, 0, false);
    unknown.key = "brand_new_measure";
    EXPECT_EQ(ReplayLabProbes::key_tooltip(unknown, true), "（這個變數還沒寫說明）\n\n現值 +120.000\u3000門檻 +1.000\u3000→ 通過");
}

TEST(ReplayLabProbes, TheHeaderCarriesThePhaseTheLatchedSideAndTheWindow)
{
    // States 0 to 2 have their own words and state 3 falls back to its number. A latched side of 1
    // is the right hand and -1 the left; without the field nothing is said. A window of 0.0 is
    // still shown, but -1.0 is left out, and 1.234 is cut to two decimals as 1.23.
    struct Case {
        Record probe;
        std::string header;
    } cases[] = {
        { { { "state", 0 } }, "arm_curl_v3\u3000等待起式" },
        { { { "state", 1 }, { "latched_side", 1 }, { "window_left", 1.234 } },
            "arm_curl_v3\u3000起式成立，等完成\u3000（這一次算在右手）\u3000窗剩 1.23s" },
        { { { "state", 2 }, { "latched_side", -1 }, { "window_left", -1.0 } },
            "arm_curl_v3\u3000已完成\u3000（這一次算在左手）" },
        { { { "state", 3 }, { "window_left", 0.0 } }, "arm_curl_v3\u3000第 3 段\u3000窗剩 0.00s" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayLabProbes::header_text("arm_curl_v3", c.probe), c.header) << c.probe.dump();
    EXPECT_EQ(ReplayLabProbes::lane_tooltip("arm_curl_v3"),
        std::string(*ReplayLabGlossary::find(ReplayLabGlossary::SEMANTICS, "arm_curl_v3")));
    EXPECT_EQ(ReplayLabProbes::lane_tooltip("knee_raise_v3"), "（這個判定器還沒寫自述）");
}

TEST(ReplayLabProbes, MissingFieldsOfAMetricReadAsDocumented)
{
    // The integer 50 is accepted for a floating-point field, and the absent fields take zero or
    // false.
    const ProbeMetric m = ProbeMetric::from(Record { { "key", "travel_deg" }, { "value", 12.5 }, { "threshold", 50 } });
    EXPECT_EQ(m.key, "travel_deg");
    EXPECT_EQ(m.value, 12.5);
    EXPECT_EQ(m.threshold, 50);
    EXPECT_EQ(m.threshold2, 0.0);
    EXPECT_FALSE(m.has_threshold2);
    EXPECT_FALSE(m.pass);
    // Fields of the wrong type read like absent ones: a number as key gives an empty key, and text
    // as value or pass gives 0 or false, with no exception.
    const ProbeMetric junk = ProbeMetric::from(Record { { "key", 3 }, { "value", "high" }, { "pass", "yes" } });
    EXPECT_EQ(junk.key, "");
    EXPECT_EQ(junk.value, 0.0);
    EXPECT_FALSE(junk.pass);
}

TEST(ReplayLabProbes, ARowShowsTheKeyTheValueTheGaugeAndTheThresholdLabel)
{
    ReplayLabProbes probes;
    // The row is built on a list that belongs to no screen, so its layout can be checked without
    // running the application.
    Control& row = probes.add_row(metric(160, 90, true, false), true);
    auto* key = row.find_as<Label>("key");
    auto* value = row.find_as<Label>("value");
    auto* gauge = row.find_as<ProbeGauge>("gauge");
    auto* threshold = row.find_as<Label>("threshold");
    ASSERT_TRUE(key && value && gauge && threshold);
    EXPECT_EQ(key->text(), "elbow_angle_r");
    EXPECT_EQ(key->size().x, 230);
    EXPECT_EQ(value->text(), "+120.000");
    EXPECT_EQ(value->position().x, 242);
    EXPECT_EQ(gauge->position().x, 344);
    // The gauge ends at 344 + 486 = 830, which leaves 12 before the threshold label at 842.
    EXPECT_EQ(gauge->size(), (Vec2 { 486, 26 }));
    EXPECT_EQ(threshold->position().x, 842);
    EXPECT_EQ(threshold->text(), "要 ≥ 160 起式ᐧ現在比這條\n再 ≤ 90 才完成");
    // The two lines come from the newline in the text; wrapping could break them further and make
    // the row higher.
    EXPECT_FALSE(threshold->wraps());
    ASSERT_NE(Tooltip::of(*key), nullptr);
    EXPECT_EQ(Tooltip::of(*key)->text(), ReplayLabProbes::key_tooltip(metric(160, 90, true, false), true));
}

namespace {

// Builds a metric in the form a judge's probe record carries it, with every field present, so that
// the screen tests pass through ProbeMetric's parsing too.
Record metric_record(const char* key, double value, double threshold, bool pass, double threshold2 = 0,
    bool has2 = false)
{
    return { { "key", key }, { "value", value }, { "threshold", threshold }, { "threshold2", threshold2 },
        { "has_threshold2", has2 }, { "pass", pass }, { "lo", 0 }, { "hi", 180 } };
}

// Counts the pixels of a box whose red, green and blue each differ from the wanted colour by at
// most the tolerance. The box's right and bottom edges are exclusive. The tolerance lets blended
// edges of text and lines count as well.
int count_near(const FrameCapture& shot, Rect box, Color want, int tolerance = 24)
{
    int found = 0;
    for (int y = int(box.y); y < int(box.y + box.h); ++y)
        for (int x = int(box.x); x < int(box.x + box.w); ++x) {
            const Color c = shot.pixel(x, y);
            found += std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance
                && std::abs(c.b - want.b) <= tolerance;
        }
    return found;
}

} // namespace

TEST(ReplayLabProbes, EachVisibleLaneShowsItsRecordForTheCurrentFrame)
{
    ReplayLabPanelRig rig;
    // Probe records are scripted per lane. The lane arm_curl_v2 gets none, so that a visible lane
    // with nothing to show can be tested further down.
    rig.replay->probes["arm_curl_v3"] = { { "state", 1 }, { "latched_side", 1 }, { "window_left", 1.5 },
        { "metrics",
            { metric_record("elbow_angle_r", 120, 90, true, 140, true), metric_record("travel_deg", 10, 50, false) } } };
    rig.replay->probes["arm_curl"] = { { "state", 0 }, { "metrics", { metric_record("hand_vs_opp_shoulder", 0.1, 0.2, false) } } };
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 20);
    auto& screen = rig.open();
    screen.seek(7);
    auto& probes = screen.probes();
    // At first only the newest lane, arm_curl_v3, is visible, so the record scripted for arm_curl
    // must not appear yet.
    ASSERT_EQ(probes.headers().size(), 1u);
    EXPECT_EQ(probes.headers()[0]->text(), "arm_curl_v3\u3000起式成立，等完成\u3000（這一次算在右手）\u3000窗剩 1.50s");
    ASSERT_NE(Tooltip::of(*probes.headers()[0]), nullptr);
    EXPECT_EQ(Tooltip::of(*probes.headers()[0])->text(), ReplayLabProbes::lane_tooltip("arm_curl_v3"));
    ASSERT_EQ(probes.rows().size(), 2u);
    EXPECT_EQ(probes.rows()[0]->find_as<Label>("key")->text(), "elbow_angle_r");
    EXPECT_EQ(probes.rows()[1]->find_as<Label>("threshold")->text(), "門檻 +50.000");
    // Asked at the current frame's time.
    ASSERT_FALSE(rig.replay->probed.empty());
    EXPECT_EQ(rig.replay->probed.back(), std::make_pair(std::string("arm_curl_v3"), screen.session().frames()[7].t));

    // One more frame is run after the seek, so that the capture shows the rows it built.
    rig.h.step();
    const FrameCapture shot = rig.h.capture();
    const Rect panel { 20, 806, 1080, 258 };
    // The checks are lower bounds because the exact number of pixels depends on how text and edges
    // are drawn.
    EXPECT_GT(count_near(shot, { 32, 838, 700, 26 }, ReplayLabProbes::AMBER), 40) << "the amber header";
    EXPECT_GT(count_near(shot, panel, ProbeGauge::GOLD, 16), 40) << "gold threshold lines and labels";
    EXPECT_GT(count_near(shot, panel, ProbeGauge::FILL_PASS, 16), 200) << "a green fill";
    EXPECT_GT(count_near(shot, panel, ProbeGauge::FILL_FAIL, 16), 50) << "a dull red fill";

    // All lanes: the v2 lane's empty record shows nothing.
    screen.toggle_lanes();
    // Three lanes are visible now but just two have a record, which makes two headers and 1 + 2 =
    // 3 rows.
    ASSERT_EQ(probes.headers().size(), 2u);
    EXPECT_EQ(probes.headers()[0]->text(), "arm_curl\u3000等待起式");
    EXPECT_EQ(probes.rows().size(), 3u);
    EXPECT_EQ(probes.items()[1]->name(), "probe_row") << "a lane's rows follow its header";
}

TEST(ReplayLabProbes, WithoutJudgesOrRecordingsTheListIsEmpty)
{
    ReplayLabPanelRig rig;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 5);
    // The recording is on disk and holds frame 2, so the empty list comes from the null judges.
    auto& screen = rig.open(nullptr);
    screen.seek(2);
    EXPECT_TRUE(screen.probes().items().empty());
}

// Asks the judges directly for each visible lane and compares the answers with what the screen
// built, so no expected number is written down here. Missing recordings skip the test, but a
// sensing library that fails to load fails it.
TEST(ReplayLabScreen, OverTheRealJudgesEachVisibleLaneHasItsProbeRowsAndEditorColumn)
{
    const std::string text = real_motion_recording("irds/p215_g0_elbow_flexion_rightarm_6reps.csv");
    if (text.empty())
        GTEST_SKIP() << "no real recordings beside the checkout";
    std::string why;
    auto factory = test::load_sensing_library(&why);
    ASSERT_TRUE(factory) << why;
    // Declared after the factory and before the rig, so on leaving the test the screen goes first,
    // then the judges, then the factory that made them.
    std::shared_ptr<zysb::ZytReplay> replay(factory->make<zysb::ZytReplay>("ZytReplay"));
    ASSERT_TRUE(replay);

    ReplayLabPanelRig rig;
    // The file name states the action arm_curl, which gives the recording its three lanes.
    std::ofstream(rig.rec() / "rec_20260905T101530_arm_curl_p0.csv", std::ios::binary) << text;
    auto& screen = rig.open(replay);
    screen.toggle_lanes();
    const auto lanes = screen.session().visible_lanes();
    ASSERT_EQ(lanes.size(), 3u);
    // The first frame shows the state at the start; the middle one lies within the exercise, where
    // the judges have had earlier frames.
    for (int frame : { 0, int(screen.session().frames().size() / 2) }) {
        screen.seek(frame);
        const ReplayFrame& shown = screen.session().frames()[std::size_t(frame)];
        std::vector<zysb::Vec3> joints;
        for (const Vec3& p : shown.j)
            joints.push_back({ p.x, p.y, p.z });
        std::size_t headers = 0;
        std::size_t rows = 0;
        const auto items = screen.probes().items();
        for (const std::string& lane : lanes) {
            const Record probe = replay->probe(lane, shown.t, joints);
            if (probe.empty())
                continue;
            // The sum is the index of the next header, since a lane's rows directly follow its
            // own: after one lane with two metrics the next header is at 1 + 2 = 3.
            ASSERT_LT(headers + rows, items.size());
            EXPECT_EQ(items[headers + rows]->name(), "probe_header");
            // Searching backwards from position 0 is a prefix test. The wide space after the name
            // keeps arm_curl from matching the header of arm_curl_v3.
            EXPECT_EQ(static_cast<Label*>(items[headers + rows])->text().rfind(lane + "\u3000", 0), 0u);
            ++headers;
            rows += probe["metrics"].size();
        }
        EXPECT_EQ(screen.probes().headers().size(), headers) << "frame " << frame;
        EXPECT_EQ(screen.probes().rows().size(), rows) << "frame " << frame;
    }
    EXPECT_GT(screen.probes().headers().size(), 0u);

    // Lanes without parameters have no column, so the index moves on only for lanes that have
    // some, and the final comparison rules out extra columns.
    std::size_t columns = 0;
    for (const std::string& lane : lanes) {
        const auto params = replay->params(lane);
        if (params.empty())
            continue;
        ASSERT_LT(columns, screen.thresholds().columns().size());
        Control& column = *screen.thresholds().columns()[columns++];
        EXPECT_EQ(column.find_as<Label>("lane")->text(), lane);
        std::size_t param_rows = 0;
        // The column holds other children too, such as the lane label, so rows are picked out by
        // name.
        for (const auto& child : column.children())
            param_rows += child->name() == "param_row";
        EXPECT_EQ(param_rows, params.size()) << lane;
    }
    EXPECT_EQ(screen.thresholds().columns().size(), columns);
}
