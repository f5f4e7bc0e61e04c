// The replay lab's threshold editor: the step table, the labels and hover
// texts, the rule text under the columns, and one change of a control doing
// exactly one hand-over to the judges and one re-judge pass.
#include "lab/ReplayLabThresholds.h"

#include "lab/ReplayLabGlossary.h"
#include "lab/ReplayLabProbes.h"
#include "runtime/Label.h"
#include "runtime/Slider.h"
#include "runtime/SpinBox.h"
#include "runtime/Tooltip.h"
#include "tests/lab/ReplayLabPanelRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

using zysb::Record;

// The value doubles as the factory default. The unit is left empty, so a unit seen on screen is
// worked out by the editor.
Record param(const char* name, double value, double lo, double hi)
{
    return { { "name", name }, { "value", value }, { "def", value }, { "lo", lo }, { "hi", hi }, { "kind", "" },
        { "unit", "" }, { "dir", 1 } };
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The lane must have an entry in SEMANTICS, since the result of find is dereferenced at once.
std::string rule_of(const char* lane)
{
    std::string text(*ReplayLabGlossary::find(ReplayLabGlossary::SEMANTICS, lane));
    // The replacement holds no line break, so searching again from the same place moves on to the
    // next one and the loop ends.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "\u3000");
    return text;
}

struct EditorRig : ReplayLabPanelRig {
    EditorRig()
    {
        // Both lanes have a difficulty, but on different scales: 50 within 30 to 100 here, 0
        // within -0.2 to 0.3 in arm_curl.
        replay->param_rows["arm_curl_v3"] = { param("enter", 90, 60, 150), param("difficulty", 50, 30, 100),
            param("hang_max_deg", 40, 15, 70) };
        replay->param_rows["arm_curl"] = { param("difficulty", 0, -0.2, 0.3), param("window_sec", 2, 0.5, 6) };
        record("rec_20260905T101530_arm_curl_p0.csv", 30);
    }
};

} // namespace

TEST(ReplayLabThresholds, TheStepFollowsTheRange)
{
    // The width of the range picks the step: widths 0.5 and 1 give 0.005, widths 1.5 and 20 give
    // 0.01, widths 21 and 70 give 1. The limits 1 and 20 themselves still belong to the finer
    // step.
    struct Case {
        double lo;
        double hi;
        double step;
    } cases[] = { { 0, 20, 0.01 }, { 0, 21, 1 }, { 0, 1, 0.005 }, { 0, 1.5, 0.01 }, { -0.2, 0.3, 0.005 },
        { 30, 100, 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayLabThresholds::step_of(c.lo, c.hi), c.step) << c.lo << ".." << c.hi;
}

TEST(ReplayLabThresholds, V3LanesRenameTravelAndEntryButTheHoverKeepsTheLabel)
{
    EXPECT_EQ(ReplayLabThresholds::label_of("arm_curl_v3", "difficulty"), "位移量 Δ");
    EXPECT_EQ(ReplayLabThresholds::label_of("arm_curl_v3", "enter"), "起式角 E");
    EXPECT_EQ(ReplayLabThresholds::label_of("arm_curl_v2", "difficulty"), "完成門檻");
    EXPECT_EQ(ReplayLabThresholds::label_of("arm_curl_v3", "hang_max_deg"), "上臂垂放上限");
    EXPECT_EQ(ReplayLabThresholds::label_of("squat_up_v2", "drift_max_m"), "drift_max_m");
    // The hover text is made from the parameter alone, without a lane, so the v3 names cannot
    // reach it. The default is printed with three decimals and the range with two.
    JudgeParam p;
    p.name = "difficulty";
    p.value = 50;
    p.def = 50;
    p.lo = 30;
    p.hi = 100;
    EXPECT_EQ(ReplayLabThresholds::tooltip_of(p),
        "完成門檻（原始名稱 difficulty）\n單位：度\n出廠預設 50.000\n可調範圍 30.00 ~ 100.00\n"
        "※ 這是絕對值，不是百分比或倍率。");
    p.name = "grip_lo_sw";
    EXPECT_EQ(first_line(ReplayLabThresholds::tooltip_of(p)), "grip_lo_sw（原始名稱 grip_lo_sw）");
}

TEST(ReplayLabThresholds, TheRuleTextHasALinePerKnownLaneAndAFallbackForNone)
{
    // An unknown lane is skipped as long as another one is known. The fallback appears when no
    // lane has a text, which includes the empty list.
    EXPECT_EQ(ReplayLabThresholds::semantics_text({ "brand_new_v9", "arm_curl_v3" }),
        "【arm_curl_v3】" + rule_of("arm_curl_v3"));
    EXPECT_EQ(ReplayLabThresholds::semantics_text({ "arm_curl", "arm_curl_v3" }),
        "【arm_curl】" + rule_of("arm_curl") + "\n【arm_curl_v3】" + rule_of("arm_curl_v3"));
    EXPECT_EQ(ReplayLabThresholds::semantics_text({ "brand_new_v9" }),
        "（這個判定器還沒寫自述——要討論「方法對不對」時我補上）");
    EXPECT_EQ(ReplayLabThresholds::semantics_text({}), "（這個判定器還沒寫自述——要討論「方法對不對」時我補上）");
}

TEST(ReplayLabThresholds, EveryVisibleLaneWithParametersHasAColumnOfItsRows)
{
    EditorRig rig;
    auto& screen = rig.open();
    auto& editor = screen.thresholds();
    ASSERT_EQ(editor.columns().size(), 1u) << "only the newest lane shows";
    Control& column = *editor.columns()[0];
    EXPECT_EQ(column.size().x, 740);
    auto* header = column.find_as<Label>("lane");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), "arm_curl_v3");
    ASSERT_NE(Tooltip::of(*header), nullptr);
    EXPECT_EQ(Tooltip::of(*header)->text(), ReplayLabProbes::lane_tooltip("arm_curl_v3"));

    std::vector<std::string> labels;
    // Walking the children in order checks that the rows keep the order in which the judge lists
    // its parameters. The cast relies on each param_row being a Control.
    for (const auto& child : column.children())
        if (child->name() == "param_row")
            labels.push_back(static_cast<Control&>(*child).find_as<Label>("label")->text());
    EXPECT_EQ(labels, (std::vector<std::string> { "起式角 E", "位移量 Δ", "上臂垂放上限" }));
    SpinBox* travel = editor.box_of("arm_curl_v3", "difficulty");
    ASSERT_NE(travel, nullptr);
    EXPECT_EQ(travel->text(), "50 度");
    EXPECT_EQ(editor.slider_of("arm_curl_v3", "difficulty")->step(), 1);
    // The search meets the first row's label, which belongs to enter. It shows 起式角 E, while its
    // hover text keeps 起式門檻.
    Label* entry = column.find_as<Label>("label");
    ASSERT_NE(Tooltip::of(*entry), nullptr);
    EXPECT_EQ(first_line(Tooltip::of(*entry)->text()), "起式門檻（原始名稱 enter）");
    EXPECT_EQ(editor.semantics().text(), "【arm_curl_v3】" + rule_of("arm_curl_v3"));

    // All lanes: the bare lane and the v3 lane have parameters, the v2 lane none.
    screen.toggle_lanes();
    // The arm_curl column now comes first, so columns are fetched again from here on instead of
    // through the reference taken above.
    ASSERT_EQ(editor.columns().size(), 2u);
    EXPECT_EQ(editor.columns()[0]->find_as<Label>("lane")->text(), "arm_curl");
    EXPECT_EQ(editor.columns()[0]->rect(), (Rect { 0, 0, 368, editor.columns()[0]->size().y }));
    EXPECT_EQ(editor.columns()[1]->position().x, 368 + 18);
    // Decimals go with the step: a range of 5.5 steps by 0.01 and shows 2.00, a range of 0.5 steps
    // by 0.005 and shows 0.000. difficulty reads 公尺 here and 度 in the v3 lane, so the name alone
    // does not give the unit.
    EXPECT_EQ(editor.box_of("arm_curl", "window_sec")->text(), "2.00 秒");
    EXPECT_EQ(editor.box_of("arm_curl", "difficulty")->text(), "0.000 公尺");
    EXPECT_EQ(editor.semantics().text(),
        "【arm_curl】" + rule_of("arm_curl") + "\n【arm_curl_v3】" + rule_of("arm_curl_v3"));
    EXPECT_GT(editor.semantics().position().y, editor.columns()[1]->size().y);

    rig.h.step();
    const FrameCapture shot = rig.h.capture();
    int amber = 0;
    // The searched area is 372 by 28 pixels in fixed screen coordinates, so moving the editor
    // panel means changing these bounds. The tolerances let shades close to (255, 196, 80) count
    // as well.
    for (int y = 838; y < 866; ++y)
        for (int x = 1128; x < 1500; ++x) {
            const Color c = shot.pixel(x, y);
            amber += std::abs(c.r - 255) < 30 && std::abs(c.g - 196) < 30 && std::abs(c.b - 80) < 40;
        }
    EXPECT_GT(amber, 40) << "the amber lane header in the editor panel";
}

TEST(ReplayLabThresholds, OneSliderChangeSetsTheBoxHandsTheValueOverOnceAndJudgesOnce)
{
    EditorRig rig;
    auto& screen = rig.open();
    auto& editor = screen.thresholds();
    Slider* slider = editor.slider_of("arm_curl_v3", "difficulty");
    SpinBox* box = editor.box_of("arm_curl_v3", "difficulty");
    ASSERT_TRUE(slider && box);
    const int resets = rig.replay->resets;
    const std::size_t fed = rig.replay->fed_times.size();

    // A press at the track's right end.
    const Vec2 at = slider->global_transform().apply({ slider->size().x - 1, slider->size().y / 2 });
    rig.h.press(at);
    rig.h.release(at);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(box->value(), 100);
    // Setting the box from the slider must not hand the value over a second time: one entry here,
    // and one pass of 30 frames below.
    ASSERT_EQ(rig.replay->set_params.size(), 1u);
    EXPECT_EQ(rig.replay->set_params[0], std::make_tuple(std::string("arm_curl_v3"), std::string("difficulty"), 100.0));
    EXPECT_EQ(rig.replay->resets, resets + 1) << "one re-judge pass";
    EXPECT_EQ(rig.replay->fed_times.size(), fed + 30);
    EXPECT_EQ(editor.columns().size(), 1u);
    EXPECT_EQ(editor.slider_of("arm_curl_v3", "difficulty"), slider) << "the editor is not rebuilt";

    // The number box's down arrow: the slider follows, one more of each.
    const Rect down = box->down_arrow_rect();
    const Vec2 arrow = box->global_transform().apply({ down.x + down.w / 2, down.y + down.h / 2 });
    rig.h.press(arrow);
    rig.h.release(arrow);
    EXPECT_EQ(box->value(), 99);
    EXPECT_EQ(slider->value(), 99);
    EXPECT_EQ(rig.replay->set_params.size(), 2u);
    EXPECT_EQ(rig.replay->resets, resets + 2);
}

TEST(ReplayLabThresholds, WithoutJudgesTheColumnsGoAndTheRuleTextStays)
{
    EditorRig rig;
    auto& screen = rig.open(nullptr);
    EXPECT_TRUE(screen.thresholds().columns().empty());
    EXPECT_EQ(screen.thresholds().semantics().text(), "");
    EXPECT_TRUE(screen.probes().items().empty());

    EditorRig judged;
    auto& editor = judged.open().thresholds();
    const std::string before = editor.semantics().text();
    // A rebuild without judges removes the columns but leaves the rule text as it was. On the
    // screen opened without judges above, the text is empty.
    editor.rebuild(nullptr, { "arm_curl_v3" });
    EXPECT_TRUE(editor.columns().empty());
    EXPECT_EQ(editor.semantics().text(), before);
}
