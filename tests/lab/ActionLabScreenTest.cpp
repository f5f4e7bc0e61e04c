/*
 * Drives the action lab screen through a rig with scripted judges, settable clocks and hand-fed
 * events, and checks lanes, tuning, recordings, reports and drawn pixels. Choosing an action is
 * the hub: it seals the running recording, drops the old lanes' subscriptions and sets up new
 * lanes, which then count the events fed in by name. The tests step frames between feeding an
 * event and reading a lane. The rig's lists of subscriptions, unsubscriptions and parameters show
 * what the screen asked of the judges, and some tests clear them first so that only the next
 * action is counted.
 */
#include "lab/ActionLabScreen.h"

#include "lab/DepthPanel.h"
#include "lab/LabReport.h"
#include "lab/MotionRecording.h"
#include "lab/ProbeRows.h"
#include "lab/TuningControls.h"
#include "lab/ZDirectionCheck.h"
#include "platform/Files.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/Slider.h"
#include "runtime/SolidRect.h"
#include "tests/lab/LabRig.h"
#include "tests/support/NearColor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;

namespace {

// Whether some pixel of the box is near the colour.
bool has_color(const FrameCapture& shot, Rect box, Color want, int tolerance = 40)
{
    // The box runs from its top left corner up to but not including its right and bottom edges,
    // after cutting to whole pixels.
    for (int y = int(box.y); y < int(box.y + box.h); ++y)
        for (int x = int(box.x); x < int(box.x + box.w); ++x)
            if (near_color(shot.pixel(x, y), want, tolerance))
                return true;
    return false;
}

std::vector<std::string> names_of(const std::vector<LabLane>& lanes)
{
    std::vector<std::string> names;
    for (const auto& lane : lanes)
        names.push_back(lane.name);
    return names;
}

// A rig with a running core that can judge `available`.
struct RunningLab : LabRig {
    // The list is copied into available before it is moved into catalogue; the other way round
    // there would be nothing left to rely on. Both are filled before the core starts, so the
    // screen finds its judges from the beginning.
    explicit RunningLab(std::vector<std::string> catalogue = { "flying", "flying_v2", "flying_v3", "arm_curl",
                            "arm_curl_v3", "push_out", "push_out_v3" })
    {
        lab.available = catalogue;
        lab.catalogue = std::move(catalogue);
        start_core();
    }
};

} // namespace

TEST(ActionLabScreen, TheLanesOfAnAction)
{
    // Each action keeps its own lane first and gets at most one companion. flying has both _v2 and
    // _v3 here and takes _v3, while wheel has only _v2 and takes that. archer gets archer_2d
    // although the catalogue doesn't list it, and so do push_out, swimming and pull_in with an
    // empty catalogue. A name that is already a _2d variant, such as push_out_2d, gets no second
    // lane.
    const std::vector<std::string> catalogue { "flying", "flying_v3", "flying_v2", "archer", "wheel_v2" };
    struct Case {
        const char* action;
        std::vector<std::string> catalogue;
        std::vector<std::string> lanes;
    } cases[] = {
        { "flying", catalogue, { "flying", "flying_v3" } },
        { "archer", catalogue, { "archer", "archer_2d" } },
        { "answer_raise", catalogue, { "answer_raise" } },
        { "wheel", catalogue, { "wheel", "wheel_v2" } },
        { "push_out", {}, { "push_out", "push_out_2d" } },
        { "swimming", {}, { "swimming", "swimming_2d" } },
        { "pull_in", {}, { "pull_in", "pull_in_2d" } },
        { "flying", {}, { "flying" } },
        { "push_out_2d", {}, { "push_out_2d" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionLabScreen::lanes_for(c.action, c.catalogue), c.lanes) << c.action;
}

TEST(ActionLabScreen, AChoiceSubscribesItsLanesAndEventsCountThem)
{
    RunningLab rig;
    auto& screen = rig.open();
    rig.step(2);
    screen.select("flying");
    EXPECT_EQ(names_of(screen.lanes()), (std::vector<std::string> { "flying", "flying_v3" }));
    // Both lanes are subscribed, the plain one first, so back() of the rig's list is the
    // companion.
    EXPECT_EQ(screen.lab_subscribed(), (std::vector<std::string> { "flying", "flying_v3" }));
    ASSERT_GE(rig.lab.subscriptions.size(), 2u);
    EXPECT_EQ(rig.lab.subscriptions.back().name, "flying_v3");
    EXPECT_EQ(screen.hint_text().substr(0, 4), "▶ ");

    // Progress that is not a number has to read as 0% rather than reach the label.
    rig.event("flying_v3", 1, std::nan(""));
    rig.step();
    EXPECT_EQ(screen.lanes()[1].stage_label->text(), "進行 0%");
    // Progress is cut, not rounded: 0.999 reads 99%, so a label can't claim 100% before the
    // completion arrives.
    rig.event("flying_v3", 1, 0.999, 3);
    rig.step();
    EXPECT_EQ(screen.lanes()[1].stage_label->text(), "進行 99%");
    // Kind 3 is counted as a cancel and kind 2 as a completion. The event for nobody matches no
    // lane and must leave the counts alone, and the completion that comes after the cancel sets
    // the stage text.
    rig.event("flying", 3);
    rig.event("nobody", 2);
    rig.event("flying", 2, 1.0, 42);
    rig.step();
    EXPECT_EQ(screen.lanes()[0].cancels, 1);
    EXPECT_EQ(screen.lanes()[0].count, 1);
    EXPECT_EQ(screen.lanes()[0].stage_label->text(), "完成 ✓");
    EXPECT_EQ(screen.lanes()[1].count, 0);
    // A completion lights the flash at about 0.35, and half a second later it has faded out fully.
    EXPECT_NEAR(screen.flash().opacity(), 0.35, 0.05);
    rig.seconds(0.5);
    EXPECT_FLOAT_EQ(screen.flash().opacity(), 0.0f);

    rig.ms += 61000; // the lanes' clock is the injected ms clock
    rig.event("flying", 2);
    rig.step();
    rig.seconds(0.6);
    // The total goes on to 2, but the completions lie more than a minute apart, so the rate reads
    // 1 a minute.
    EXPECT_EQ(screen.lanes()[0].count_label->text(), "2 次｜1/分");

    // A new choice replaces every lane and unsubscribes the old ones.
    screen.select("arm_curl");
    EXPECT_EQ(names_of(screen.lanes()), (std::vector<std::string> { "arm_curl", "arm_curl_v3" }));
    EXPECT_NE(std::find(rig.lab.unsubscribed.begin(), rig.lab.unsubscribed.end(), "flying_v3"),
        rig.lab.unsubscribed.end());
    // The count starts from zero for the new lanes; nothing carries over from flying.
    EXPECT_EQ(screen.lanes()[0].count, 0);
}

TEST(ActionLabScreen, ALateJudgeableListIsLoggedThenAndMarksTheButtons)
{
    LogCapture log;
    LabRig rig;
    // The catalogue alone is not enough: as long as the judgeable list is empty, nothing is logged
    // and no button is marked, since every action would otherwise look forbidden.
    rig.lab.catalogue = { "flying", "flying_v3" };
    rig.start_core(); // the core runs but can judge nothing yet
    auto& screen = rig.open();
    rig.seconds(1.0);
    EXPECT_FALSE(log.contains("[VazudiZiv] 可判定"));
    EXPECT_EQ(screen.button_label("clam"), "★開合");
    rig.lab.available = { "flying", "arm_curl" };
    rig.seconds(0.4);
    EXPECT_TRUE(log.contains("[VazudiZiv] 可判定 2 種；目錄 2 種；判定指紋 0123456789abcdef"));
    // clam is missing from the judgeable list and gets the mark; flying is in it and stays plain.
    EXPECT_EQ(screen.button_label("clam"), "★開合（越權）");
    EXPECT_EQ(screen.button_label("flying"), "飛翔（拍翅）");
    screen.select("flying");
    // The dot shows the choice, and choosing one action doesn't disturb the mark on another.
    EXPECT_EQ(screen.button_label("flying"), "● 飛翔（拍翅）");
    EXPECT_EQ(screen.button_label("clam"), "★開合（越權）");
}

TEST(ActionLabScreen, AnExternalProviderIsLoggedOnceAtThreePointThreeSeconds)
{
    LogCapture log;
    LabRig rig(false); // no core class
    rig.live.writer_present = true;
    rig.live.publish();
    auto& screen = rig.open(true);
    // Waits of 0.3 s end on whole frames: ten of them are 3.125 s, eleven 3.44 s.
    rig.seconds(3.2);
    // 3.2 s falls after the tenth wait and 3.5 s after the eleventh, so the two checks enclose the
    // moment of the switch.
    EXPECT_FALSE(screen.external_mode());
    rig.seconds(0.3);
    EXPECT_TRUE(screen.external_mode());
    // Ten more seconds give a repeated log line, a self-started action or a quit the time to show
    // up.
    rig.seconds(10);
    EXPECT_EQ(log.count("[VazudiZiv] 外部供給者模式：動作探針停用，抓握檢測可用"), 1u);
    EXPECT_EQ(screen.selected(), "") << "no smoke run";
    EXPECT_FALSE(rig.h.app().is_quitting());
}

TEST(ActionLabScreen, WithoutACoreTheChoiceStillMakesLanesAndLogsTheFailedSubscriptions)
{
    LogCapture log;
    LabRig rig(false);
    auto& screen = rig.open();
    rig.seconds(5);
    screen.select("archer");
    EXPECT_EQ(names_of(screen.lanes()), (std::vector<std::string> { "archer", "archer_2d" }));
    // This list holds only subscriptions that succeeded, so it stays empty while the lanes
    // themselves exist. An event fed in by name is still counted below, because counting goes by
    // the lane and not by its subscription.
    EXPECT_TRUE(screen.lab_subscribed().empty());
    EXPECT_TRUE(log.contains("[VazudiZiv] 訂閱失敗：archer_2d"));
    EXPECT_TRUE(screen.depth_panel().is_visible());
    rig.event("archer_2d", 2);
    rig.step();
    EXPECT_EQ(screen.lanes()[1].count, 1);
}

TEST(ActionLabScreen, DegreeSlidersSendTheJudgeParametersAndPercentSlidersResubscribe)
{
    RunningLab rig;
    // These rows give arm_curl_v3 its angle band, which is what switches the sliders from percent
    // to degrees.
    rig.lab.tuning_rows = {
        { { "name", "enter" }, { "def", 160 }, { "lo", 0 }, { "hi", 180 }, { "dir", -1 }, { "unit", "deg" } },
        { { "name", "difficulty" }, { "def", 40 }, { "lo", 0 }, { "hi", 180 }, { "unit", "deg" } },
    };
    auto& screen = rig.open();
    rig.step(2);
    screen.select("arm_curl");
    auto& tuning = screen.tuning();
    ASSERT_TRUE(tuning.degree_mode()) << "arm_curl_v3 is in the catalogue and has a band";
    EXPECT_EQ(tuning.deg_lane(), "arm_curl_v3");
    tuning.comp_slider().set_value(35); // as a drag does, then its signal
    tuning.comp_slider().value_changed.emit(35);
    ASSERT_FALSE(rig.lab.params.empty());
    // The compensation slider is the one behind the parameter difficulty, and its 35 goes to the
    // judge as degrees, without scaling.
    EXPECT_EQ(rig.lab.params.back(), std::make_tuple(std::string("arm_curl_v3"), std::string("difficulty"), 35.0));
    EXPECT_EQ(tuning.comp_value_label().text(), "35°");

    // The plane toggle in degree mode resubscribes with both scales 1.0.
    rig.lab.subscriptions.clear();
    // The list was cleared just before, so the two entries are the toggle's own, one for each
    // lane. Scales of 1.0 keep the degree settings from being scaled a second time by percent.
    tuning.toggle_plane();
    ASSERT_EQ(rig.lab.subscriptions.size(), 2u);
    for (const auto& s : rig.lab.subscriptions) {
        EXPECT_FALSE(s.use_3d);
        EXPECT_EQ(s.enter_scale, 1.0);
        EXPECT_EQ(s.complete_scale, 1.0);
    }
    EXPECT_EQ(tuning.plane_button().text(), "判定：2D");

    // Without parameters from the core (and none cached) flying_v3 has no band: percent mode.
    rig.lab.tuning_rows.clear();
    screen.select("flying");
    ASSERT_FALSE(tuning.degree_mode());
    // Both sliders are set but only one signal is sent below: the handler reads both values, so 80
    // and 120 arrive together as scales 0.8 and 1.2.
    tuning.comp_slider().set_value(120);
    tuning.enter_slider().set_value(80);
    rig.lab.subscriptions.clear();
    rig.lab.unsubscribed.clear();
    tuning.enter_slider().value_changed.emit(80);
    ASSERT_EQ(rig.lab.subscriptions.size(), 2u);
    // The scales are part of a subscription, so a change has to drop both old subscriptions and
    // make two new ones.
    EXPECT_EQ(rig.lab.unsubscribed.size(), 2u);
    EXPECT_DOUBLE_EQ(rig.lab.subscriptions[0].enter_scale, 0.8);
    EXPECT_DOUBLE_EQ(rig.lab.subscriptions[0].complete_scale, 1.2);
    EXPECT_EQ(tuning.enter_value_label().text(), "80%");
    tuning.reset();
    EXPECT_EQ(tuning.enter_value(), 100);
    // The reset must reach the judges too and not just the sliders, hence the look at the newest
    // subscription.
    EXPECT_DOUBLE_EQ(rig.lab.subscriptions.back().enter_scale, 1.0);
}

TEST(ActionLabScreen, ASecondZCheckPressChangesNothing)
{
    LogCapture log;
    RunningLab rig;
    auto& screen = rig.open();
    screen.z_check().press();
    EXPECT_TRUE(screen.z_check().running());
    rig.seconds(5);
    // The second press comes halfway through. Had it restarted the check, no result would be there
    // at 5 + 5.2 = 10.2 s, and had it started another, the log would hold two.
    screen.z_check().press();
    rig.seconds(5.2);
    EXPECT_EQ(log.count("[VazudiZiv] z 健檢："), 1u);
    // The measured reach of 0.00 is under the threshold of 0.05, so the direction counts as
    // abnormal.
    EXPECT_TRUE(log.contains("z 方向 ✗ 異常（前伸 0.00，門檻 0.05）"));
    EXPECT_TRUE(screen.z_check().is_visible());
    // The result stays on screen for a while after it is logged; by 14.3 s it is hidden and the
    // check is over.
    rig.seconds(4.1);
    EXPECT_FALSE(screen.z_check().running());
    EXPECT_FALSE(screen.z_check().is_visible());
}

TEST(ActionLabScreen, TrackedFramesAreRecordedAndSealedByTheNextChoice)
{
    LogCapture log;
    RunningLab rig;
    rig.track(true);
    auto& screen = rig.open();
    rig.seconds(2); // the sensor reader opens at its next retry
    screen.select("flying");
    rig.seconds(1);
    EXPECT_GT(screen.recording().line_count(), 50u);
    EXPECT_NE(screen.status_label().text().find("錄製中 飛翔（拍翅）"), std::string::npos);
    // Choosing the next action closes the file of the one before, so the sealed path still names
    // flying.
    screen.select("push_out");
    ASSERT_EQ(screen.recording().sealed().size(), 1u);
    EXPECT_NE(screen.recording().last_path().find("_flying_p0.csv"), std::string::npos);
    // Taking the recordings hands them over and empties the list, so the second call below finds
    // none.
    auto taken = screen.wizard_take_recordings();
    ASSERT_EQ(taken.size(), 1u);
    // The grip columns carry the sensor's grips of the primary slot (the stand-in reports 0.25 and 1.0).
    auto text = Files::read_text(taken[0]);
    ASSERT_TRUE(text);
    // Twelve characters are exactly the last two columns with their commas, so the file also ends
    // without a line break.
    EXPECT_EQ(text->substr(text->size() - 12), ",0.250,1.000");
    EXPECT_TRUE(screen.wizard_take_recordings().empty());
    EXPECT_EQ(screen.cname("push_out"), "前推 原版");

    rig.event("push_out_v3", 2);
    rig.step();
    // Lanes without a completion are listed with 0 rather than left out.
    EXPECT_EQ(screen.wizard_counts(), (nlohmann::json { { "push_out", 0 }, { "push_out_v3", 1 } }));

    // A segment over the choice, then the report.
    screen.toggle_segment();
    EXPECT_EQ(screen.segment_button().text(), "結束測試段");
    // The segment counts only what happens between its two toggles. push_out's completion falls
    // inside and gives 1.
    rig.event("push_out", 2);
    rig.seconds(2);
    screen.toggle_segment();
    auto report = LabReport(rig.private_data()).read();
    ASSERT_EQ(report["segments"].size(), 1u);
    EXPECT_EQ(report["segments"][0]["lanes"][0]["completes"], 1);
    EXPECT_EQ(report["segments"][0]["recording"], screen.recording().last_path());
    EXPECT_EQ(report["segments"][0]["z_jitter_cm"].size(), 2u) << "push_out shows the depth panel";
    // The full report has to keep the segment that the toggle already wrote to the same file.
    screen.dump_report();
    report = LabReport(rig.private_data()).read();
    EXPECT_EQ(report["when"], "2026-09-05T10:15:30");
    EXPECT_EQ(report["lanes"].size(), 2u);
    EXPECT_EQ(report["segments"].size(), 1u);
}

TEST(ActionLabScreen, ProbeRowsFollowTheJudgesMetrics)
{
    RunningLab rig;
    rig.lab.probes["flying_v3"] = { { "state", 1 }, { "window_left", 0.5 },
        { "metrics", { { { "key", "arm_angle" }, { "value", 95 }, { "lo", 0 }, { "hi", 180 }, { "threshold", 90 },
                           { "pass", true } },
                         { { "key", "hands_gap" }, { "value", 0.3 }, { "lo", 0 }, { "hi", 1 } } } } };
    auto& screen = rig.open();
    screen.select("flying");
    rig.seconds(0.2);
    auto& probes = screen.probe_rows();
    // Both rows come from flying_v3, whose probe has two metrics; flying has no probe and adds
    // none.
    EXPECT_EQ(probes.row_count(), 2u);
    ASSERT_NE(probes.value_label("flying_v3", "arm_angle"), nullptr);
    EXPECT_EQ(probes.value_label("flying_v3", "arm_angle")->text(), "95°");
    EXPECT_NE(probes.head("flying_v3")->text().find("剩 0.5s"), std::string::npos);
    EXPECT_EQ(probes.head("flying")->text(), "飛翔（拍翅）") << "an empty probe leaves the head as it was";
    // With no metrics left the rows are hidden but not destroyed, so the label can still be looked
    // up.
    rig.lab.probes["flying_v3"]["metrics"] = nlohmann::json::array();
    rig.seconds(0.2);
    EXPECT_FALSE(probes.value_label("flying_v3", "arm_angle")->is_visible_in_tree());
}

TEST(ActionLabScreen, AfterChoosingPushOutTheScreenShowsItsPanels)
{
    RunningLab rig;
    rig.track(true);
    auto& screen = rig.open();
    rig.seconds(2); // the sensor reader opens at its next retry
    screen.select("push_out");
    rig.seconds(1.0);
    auto shot = rig.h.capture();
    const Color orange = ActionLabScreen::CHOSEN_COLOR;
    EXPECT_TRUE(has_color(shot, { 1536, 70, 352, 760 }, orange, 10)) << "the chosen button in the right panel";
    EXPECT_TRUE(has_color(shot, { 24, 116, 600, 34 }, { 240, 70, 70, 255 })) << "the recording status line";
    EXPECT_TRUE(has_color(shot, { 544, 660, 200, 40 }, { 80, 220, 100, 255 })) << "the lanes' count labels";
    EXPECT_TRUE(has_color(shot, { 690, 150, 520, 60 }, { 255, 221, 51, 255 })) << "the depth panel";

    screen.select("flying");
    rig.seconds(1.0);
    // The capture is a still picture, so a new one is needed after the choice has changed.
    shot = rig.h.capture();
    EXPECT_FALSE(screen.depth_panel().is_visible());
    EXPECT_FALSE(has_color(shot, { 690, 150, 520, 60 }, { 255, 221, 51, 255 }, 10)) << "the depth panel is gone";
    // The flying button is the first of the list: the orange is there now.
    EXPECT_TRUE(has_color(shot, { 1536, 114, 352, 56 }, orange, 10));
}

TEST(ActionLabScreen, LeavingSealsWritesTheQuitReportAndEndsWithZero)
{
    RunningLab rig;
    rig.track(true);
    auto& screen = rig.open();
    rig.seconds(2);
    screen.select("arm_curl");
    rig.seconds(0.5);
    screen.save_recording(); // as the wizard does: the part number stays
    // Both files end in the same _arm_curl_p0.csv, so the clock is moved on by two seconds to give
    // the second recording a name of its own.
    rig.local = MotionRecording::add_seconds(rig.local, 2);
    rig.seconds(0.5);
    screen.leave();
    EXPECT_TRUE(rig.h.app().is_quitting());
    EXPECT_EQ(rig.h.app().exit_code(), 0);
    // One recording was sealed by save_recording() and the other by leave(), which must not lose
    // the running one.
    auto sealed = screen.wizard_take_recordings();
    ASSERT_EQ(sealed.size(), 2u);
    EXPECT_NE(sealed[0], sealed[1]);
    for (const auto& path : sealed)
        EXPECT_NE(path.find("_arm_curl_p0.csv"), std::string::npos) << path;
    auto report = LabReport(rig.private_data()).read();
    EXPECT_EQ(report["lanes"].size(), 2u);
    // No segment was toggled, so the report leaves the key out instead of writing an empty list.
    EXPECT_FALSE(report.contains("segments"));
}
