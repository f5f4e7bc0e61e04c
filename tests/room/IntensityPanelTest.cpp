/*
 * Drives an IntensityPanel inside a test app and checks what it offers, shows, stores and draws. A
 * test first offers rows, through set_available for the three intensity knobs or set_action_rows
 * for a judge, because a panel with nothing to offer refuses to open. It then opens the panel and
 * reads row positions, texts and values back. Tests that click or capture pixels run a step first,
 * so that the input or picture meets the updated panel. Offered rows share one stack of slots
 * whose sliders start at y 597 and lie 51 apart, which is where the literal coordinates come from.
 */
#include "room/IntensityPanel.h"

#include "runtime/BaseButton.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/SolidRect.h"
#include "shell/SwitchButton.h"
#include "shell/TLWSlider.h"
#include "tests/shell/TempContentBase.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tlw::test {

namespace {

using json = nlohmann::json;

// An opaque colour of its own, so a pixel that still matches it proves the panel drew nothing
// there.
constexpr Color BACKDROP { 20, 30, 40, 255 };

// The judge parameters of the flying judge: entry 40 (10..80, direction -1), travel 20 (5..60).
json flying_params()
{
    // Only enter carries a dir. The lo and hi limits are much wider than the track the panel
    // builds, which the tests below find to reach 5 either side of def.
    return json::parse(R"({"enter":{"def":40,"lo":10,"hi":80,"dir":-1,"unit":"deg"},
        "delta":{"def":20,"lo":5,"hi":60,"unit":"deg"}})");
}

// One panel with its app and recorded callbacks. The callbacks capture this, so a Rig must stay
// where it was built. The content folder is declared before the harness and therefore outlives it,
// since members are destroyed in reverse order.
struct Rig {
    TempDir content;
    AppHarness h;
    Control* host = nullptr;
    IntensityPanel* panel = nullptr;
    int restyled = 0;
    std::vector<bool> toggles;

    // Paints the optional art before the content base and the panel exist, so the files are
    // already on disk whenever they are looked for. With both flags false no art is written, and
    // the fallback icon can be tested.
    explicit Rig(IntensityValues initial = {}, bool menu_art = false, bool badge_art = false)
    {
        if (menu_art) {
            EXPECT_TRUE(write_ui_art(content.path(), "Resource/Menu.png", { 0, 200, 0, 255 }, 16));
        }
        if (badge_art) {
            EXPECT_TRUE(write_ui_art(content.path(), "ActionBadges/act_flying.png", { 200, 0, 200, 255 }, 16));
        }
        add_temp_content_base(h.app(), content.path());
        // Added ahead of the settings host, so the panel is drawn over it.
        auto& backdrop = h.screen().add<SolidRect>("backdrop", BACKDROP);
        backdrop.set_size({ 1920, 1080 });
        host = &h.screen().add<Control>("settings");
        host->set_size({ 1920, 1080 });
        panel = &host->add<IntensityPanel>();
        // Connected before build, so a report sent during build would be recorded as well. Tests
        // that compare toggles therefore clear it first.
        panel->toggled_open.connect([this](bool open) { toggles.push_back(open); });
        panel->build([this](TLWSlider&) { ++restyled; }, initial);
    }

    // Dereferences the lookup without a check, so key must name a row the panel has built.
    const IntensityRow& row(const char* key) const { return *panel->row(key); }
    bool shown(const char* key) const { return row(key).head->is_visible(); }
    float slider_y(const char* key) const { return row(key).slider->position().y; }
};

// Returns the keys of visible rows in the panel's own order. It also fails the test when a row is
// only partly visible: all and any must agree over the row's nodes, so one hidden node among
// visible ones gives false and true. A row with no nodes at all would fail too, as all starts true
// and any false.
std::vector<std::string> shown_rows(const IntensityPanel& panel)
{
    std::vector<std::string> keys;
    for (const IntensityRow& row : panel.rows()) {
        bool all = true;
        bool any = false;
        for (const Control* node : row.nodes) {
            all = all && node->is_visible();
            any = any || node->is_visible();
        }
        EXPECT_EQ(all, any) << row.key << ": a row shows whole or not at all";
        if (all)
            keys.push_back(row.key);
    }
    return keys;
}

// Compares each channel by itself and ignores alpha. With the default tolerance of 3, {22, 31, 38}
// is near {20, 30, 40}, but {24, 30, 40} is not, because red alone is off by 4.
bool near(Color a, Color b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace

TEST(IntensityPanel, BuildOffersNothingAndRestylesEverySlider)
{
    Rig r;
    EXPECT_FALSE(r.panel->available());
    EXPECT_FALSE(r.panel->action_available());
    EXPECT_FALSE(r.panel->is_open());
    EXPECT_FALSE(r.panel->menu_icon()->is_visible());
    EXPECT_TRUE(shown_rows(*r.panel).empty());
    // Five restyled sliders against six rows: the coach_sound row has a switch in place of a
    // slider.
    EXPECT_EQ(r.restyled, 5);
    EXPECT_EQ(r.panel->rows().size(), 6u);
    EXPECT_EQ(r.panel->pointer_policy(), PointerPolicy::IGNORE);
    EXPECT_EQ(r.panel->size(), (Vec2 { 1920, 1080 }));
}

// Checks that hidden rows take up no slot. With frequency and size offered, size moves up to 648,
// the place the number row has when all three are offered.
TEST(IntensityPanel, OfferedRowsStackUnderThePlayersRow)
{
    struct Case {
        const char* name;
        IntensityCapability capability;
        std::vector<std::string> rows;
        std::vector<float> slider_ys;
    };
    // The capability flags are frequency, number, size and any. The first three cases pass any as
    // false and still expect it to read true, so the panel must work it out from the others.
    const Case cases[] = {
        { "frequency only", { true, false, false, false }, { "intensity_freq" }, { 597 } },
        { "size only", { false, false, true, false }, { "intensity_scale" }, { 597 } },
        { "frequency and size", { true, false, true, false }, { "intensity_freq", "intensity_scale" }, { 597, 648 } },
        { "all three", { true, true, true, true }, { "intensity_freq", "intensity_number", "intensity_scale" },
            { 597, 648, 699 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.panel->set_available(c.capability);
        EXPECT_TRUE(r.panel->available());
        EXPECT_TRUE(r.panel->capability().any);
        EXPECT_TRUE(r.panel->menu_icon()->is_visible());
        EXPECT_TRUE(shown_rows(*r.panel).empty()) << "offering closes the panel";
        r.panel->set_open(true);
        EXPECT_TRUE(r.panel->is_open());
        EXPECT_EQ(shown_rows(*r.panel), c.rows);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_FLOAT_EQ(r.slider_y(c.rows[i].c_str()), c.slider_ys[i]);
            // The heading sits 3 below the top of its slider, so the first one is at 600.
            EXPECT_FLOAT_EQ(r.row(c.rows[i].c_str()).head->position().y, c.slider_ys[i] + 3);
        }
        r.panel->toggle();
        EXPECT_TRUE(shown_rows(*r.panel).empty());
    }
}

TEST(IntensityPanel, NothingOfferedHidesTheIconAndNeverOpens)
{
    Rig r;
    // Sets only the any flag, which offers no knob and so has to be dropped.
    r.panel->set_available(IntensityCapability { false, false, false, true });
    EXPECT_FALSE(r.panel->available()) << "any is recomputed from the three knobs";
    r.toggles.clear();
    r.panel->set_open(true);
    EXPECT_FALSE(r.panel->is_open());
    EXPECT_FALSE(r.panel->menu_icon()->is_visible());
    EXPECT_TRUE(shown_rows(*r.panel).empty());
    // The refused request still sends one report, and it carries the state the panel is really in.
    EXPECT_EQ(r.toggles, (std::vector<bool> { false }));

    // The bool form offers all three knobs at once.
    r.panel->set_available(true);
    EXPECT_EQ(r.panel->capability(), (IntensityCapability { true, true, true, true }));
}

TEST(IntensityPanel, ValuesReportOnlyOfferedRows)
{
    // The seed covers three cases: 2.0 is kept, 0.0 becomes 1.0, and 1.3 becomes 1.5, which is
    // nearer to it than 1.0.
    Rig r({ 2.0, 0.0, 1.3 });
    r.panel->set_available(true);
    EXPECT_EQ(r.panel->values(), (IntensityValues { 2.0, 1.0, 1.5 })) << "seeded on the nearest steps";
    // Here 1.3 goes to 1.5 and 0.6 to 0.5, while 9.0 is held at the top of the track, 2.0.
    r.panel->set_values(1.3, 0.6, 9.0);
    EXPECT_EQ(r.panel->values(), (IntensityValues { 1.5, 0.5, 2.0 }));
    const std::string& title = r.row("intensity_freq").title;
    // The expected title comes from the same lookup with the same fallback text, so the check
    // doesn't depend on which translation is loaded.
    EXPECT_EQ(title, IntensityPanel::T(&r.h.app(), "setting/intensity_freq", "生成頻率"));
    EXPECT_EQ(r.row("intensity_freq").head->text(), title + " 1.5x");

    r.panel->set_available(IntensityCapability { false, false, true, false });
    r.panel->set_values(2.0, 2.0, 2.0);
    // All three knobs were set to 2.0, but the two that aren't offered report the neutral 1.0.
    // Their headings keep the real setting, so the text and values() differ on purpose.
    EXPECT_EQ(r.panel->values(), (IntensityValues { 1.0, 1.0, 2.0 }));
    EXPECT_EQ(r.row("intensity_freq").head->text(), title + " 2x") << "a hidden row still follows set_values";
    EXPECT_EQ(r.row("intensity_freq").lo_lbl->text(), "0.5x");
    EXPECT_EQ(r.row("intensity_freq").hi_lbl->text(), "2x");
}

TEST(IntensityPanel, PointerOnAnIntensityTrackPicksAStep)
{
    Rig r;
    r.panel->set_available(true);
    r.panel->set_open(true);
    r.h.step();
    // The track's last pixel.
    r.h.click({ IntensityPanel::TRACK_X + 499, 597 + 21 });
    // The far end of the track must give the full 2.0, so the top step can be reached with the
    // pointer.
    EXPECT_DOUBLE_EQ(r.panel->values().intensity_freq, 2.0);
    EXPECT_NE(r.row("intensity_freq").head->text().find("2x"), std::string::npos);
    // 1x lies at the middle of the track although it isn't midway between 0.5 and 2. This click,
    // 10 pixels right of the middle of the 500 wide track, still snaps to it.
    r.h.click({ IntensityPanel::TRACK_X + 260, 597 + 21 });
    EXPECT_DOUBLE_EQ(r.panel->values().intensity_freq, 1.0);
    // The second argument is a fraction of the track, so 0.0 picks the lowest step and 1.0 the
    // highest.
    r.panel->drag_action("intensity_scale", 0.0);
    EXPECT_DOUBLE_EQ(r.panel->values().intensity_scale, 0.5);
    // The first key has a switch and the second names no row, so there is no slider to move. The
    // calls only have to return without harm.
    r.panel->drag_action("coach_sound", 1.0);
    r.panel->drag_action("nonsense", 1.0);
    EXPECT_FALSE(r.panel->row_available("nonsense"));
}

TEST(IntensityPanel, TheMenuIconToggles)
{
    Rig r;
    r.panel->set_available(IntensityCapability { true, false, false, false });
    r.h.step();
    // Offering a row may already have sent a report. Clearing here leaves just the two clicks to
    // compare.
    r.toggles.clear();
    const Vec2 centre { IntensityPanel::ICON_RECT.x + 36, IntensityPanel::ICON_RECT.y + 36 };
    r.h.click(centre);
    EXPECT_TRUE(r.panel->is_open());
    r.h.click(centre);
    EXPECT_FALSE(r.panel->is_open());
    EXPECT_EQ(r.toggles, (std::vector<bool> { true, false }));
}

TEST(IntensityPanel, TheFlyingJudgeOffersThreeRowsInsideItsBand)
{
    Rig r({}, false, true);
    r.panel->set_action_rows("flying_v3", flying_params());
    r.panel->set_action_values(40, 20, true);
    // Judge rows and intensity knobs are offered separately: available() stays false, yet the
    // judge rows alone are enough to show the icon.
    EXPECT_FALSE(r.panel->available());
    EXPECT_TRUE(r.panel->action_available());
    EXPECT_TRUE(r.panel->menu_icon()->is_visible());
    r.panel->set_open(true);
    EXPECT_EQ(shown_rows(*r.panel), (std::vector<std::string> { "coach_sound", "action_enter", "action_delta" }));
    EXPECT_FLOAT_EQ(r.row("coach_sound").head->position().y, 600);
    EXPECT_FLOAT_EQ(r.row("action_enter").head->position().y, 651);
    EXPECT_FLOAT_EQ(r.row("action_delta").head->position().y, 702);

    EXPECT_EQ(r.row("action_enter").head->text(), "起式角 40°");
    EXPECT_EQ(r.row("action_delta").head->text(), "動作幅度 20°");
    EXPECT_EQ(r.row("coach_sound").head->text(), "動作提示 開");
    // The ends lie 5 either side of the defaults, 40 giving 35 and 45, and 20 giving 15 and 25,
    // well inside the limits in the parameters.
    EXPECT_EQ(r.row("action_enter").lo_lbl->text(), "35°");
    EXPECT_EQ(r.row("action_enter").hi_lbl->text(), "45°");
    EXPECT_EQ(r.row("action_delta").lo_lbl->text(), "15°");
    EXPECT_EQ(r.row("action_delta").hi_lbl->text(), "25°");
    const std::string& hint = r.row("action_delta").hint->text();
    EXPECT_NE(hint.find("40°"), std::string::npos) << hint;
    EXPECT_NE(hint.find("20°"), std::string::npos) << hint;
    // The texture exists because this Rig painted act_flying.png, which the flying_v3 judge picks
    // up.
    EXPECT_NE(r.row("action_delta").badge->texture(), nullptr);

    // Nothing of a shown row reaches the icon or below y 966, and no heading is wider than its box.
    const Rect icon = IntensityPanel::ICON_RECT;
    for (const IntensityRow& row : r.panel->rows()) {
        if (!row.head->is_visible())
            continue;
        for (const Control* node : row.nodes) {
            const Rect box = node->rect();
            EXPECT_LE(box.y + box.h, 966) << node->name();
            // Two boxes are apart when one lies wholly to the left, right, above or below the
            // other. Touching edges count as apart because the comparisons include equality.
            const bool apart = box.x + box.w <= icon.x || box.x >= icon.x + icon.w || box.y + box.h <= icon.y
                || box.y >= icon.y + icon.h;
            EXPECT_TRUE(apart) << node->name();
        }
        EXPECT_LE(row.head->text_size().x, IntensityPanel::LABEL_W) << row.key;
    }

    // The hint on the delta row quotes both angles, so dragging the enter row has to refresh a
    // text that belongs to another row.
    r.panel->drag_action("action_delta", 1.0);
    r.panel->drag_action("action_enter", 1.0);
    EXPECT_EQ(r.panel->action_values(), (ActionValues { 45, 25, true, true }));
    EXPECT_NE(r.row("action_delta").hint->text().find("45°"), std::string::npos);
    EXPECT_NE(r.row("action_delta").hint->text().find("25°"), std::string::npos);
}

TEST(IntensityPanel, TheCueSwitchReportsItsState)
{
    Rig r;
    r.panel->set_action_rows("stepping");
    r.panel->set_open(true);
    r.h.step();
    const SwitchButton& toggle = *r.row("coach_sound").toggle;
    // With no judge parameters the cue row is the only one offered, so it takes the first slot.
    EXPECT_FLOAT_EQ(toggle.position().y, 597);
    EXPECT_EQ(toggle.size(), (Vec2 { 44, 44 }));
    // The middle of the 44 by 44 switch. It starts on, so a single click turns it off.
    r.h.click({ IntensityPanel::TRACK_X + 22, 597 + 22 });
    EXPECT_FALSE(r.panel->action_values().cue_sound);
    EXPECT_EQ(r.row("coach_sound").head->text(), "動作提示 關");
    r.panel->set_action_values(0, 0, true);
    EXPECT_TRUE(r.panel->action_values().cue_sound);
}

TEST(IntensityPanel, JudgementRowsFollowTheJudge)
{
    struct Case {
        const char* judge;
        json params;
        std::vector<std::string> offered;
        bool icon;
    };
    const Case cases[] = {
        { "", json::object(), {}, false },
        { "stepping", json::object(), { "coach_sound" }, true },
        { "wheel_v2", json::object(), {}, false },
        // Judge parameters are never guessed.
        { "arm_curl_v3", json::object(), { "coach_sound" }, true },
        { "arm_curl_v3", flying_params(), { "coach_sound", "action_enter", "action_delta" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.judge);
        // A new Rig for each case keeps rows offered by one judge from leaking into the next.
        Rig r;
        r.panel->set_action_rows(c.judge, c.params);
        std::vector<std::string> offered;
        for (const IntensityRow& row : r.panel->rows()) {
            // The panel is never opened here, so the test asks which rows are offered, not which
            // are visible.
            if (r.panel->row_available(row.key))
                offered.push_back(row.key);
        }
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(r.panel->action_available(), !c.offered.empty());
        EXPECT_EQ(r.panel->menu_icon()->is_visible(), c.icon);
        EXPECT_EQ(r.panel->action_name(), c.judge);
        // Without the cue row the switch reads on.
        if (c.offered.empty()) {
            EXPECT_EQ(r.panel->action_values(), (ActionValues {}));
        }
    }
}

// The limits 38 to 42 hold a single multiple of 5, which is 40. Both end labels read 40°, yet the
// slider runs from 40 to 45, so it keeps one step of length instead of none.
TEST(IntensityPanel, ANarrowBandStillSpansOneStep)
{
    Rig r;
    r.panel->set_action_rows("flying_v3",
        json::parse(R"({"enter":{"def":40,"lo":38,"hi":42,"unit":"deg"},"delta":{"def":20,"lo":5,"hi":60,"unit":"deg"}})"));
    const TLWSlider& enter = *r.row("action_enter").slider;
    EXPECT_DOUBLE_EQ(enter.min_v, 40);
    EXPECT_DOUBLE_EQ(enter.max_v, 45);
    EXPECT_DOUBLE_EQ(enter.step_v, 5);
    EXPECT_EQ(r.row("action_enter").lo_lbl->text(), "40°");
    EXPECT_EQ(r.row("action_enter").hi_lbl->text(), "40°");
    // Stored degrees are snapped to the step and clamped into the track.
    r.panel->set_action_values(52.5, 12, false);
    // 52.5 is held at the top end, 45. 12 lies below the delta track, which starts at 15, and is
    // raised to it.
    EXPECT_EQ(r.panel->action_values(), (ActionValues { 45, 15, false, true }));
    r.panel->set_action_values(42.5, 22.4, true);
    // 42.5 is exactly between two steps and goes up to 45, while 22.4 goes down to 20.
    EXPECT_EQ(r.panel->action_values(), (ActionValues { 45, 20, true, true }));
}

// A unit other than deg follows the number after a space in the heading and is left off the end
// labels. The degree sign must not slip into the hint either. No dir is given here, and the rows
// are still built.
TEST(IntensityPanel, BandUnitsOtherThanDegrees)
{
    Rig r;
    r.panel->set_action_rows("clam_v3",
        json::parse(R"({"enter":{"def":40,"lo":10,"hi":80,"unit":"m"},"delta":{"def":20,"lo":5,"hi":60,"unit":"m"}})"));
    EXPECT_EQ(r.row("action_enter").head->text(), "起式角 40 m");
    EXPECT_EQ(r.row("action_enter").lo_lbl->text(), "35");
    EXPECT_EQ(r.row("action_delta").hint->text().find("°"), std::string::npos);
}

TEST(IntensityPanel, ScreenshotShowsTheOpenRowsAndTheFallbackIcon)
{
    Rig r;
    r.panel->set_available(IntensityCapability { true, false, true, false });
    r.panel->set_open(true);
    r.h.step();
    const FrameCapture shot = r.h.capture();
    // The handles sit at 1x, half way along: centre 550 + 229 + 21.
    EXPECT_EQ(shot.pixel(800, 597 + 21), TLWSlider::HANDLE_COLOR);
    EXPECT_EQ(shot.pixel(800, 648 + 21), TLWSlider::HANDLE_COLOR);
    // No third row: the backdrop shows where it would be.
    EXPECT_TRUE(near(shot.pixel(800, 699 + 21), BACKDROP));
    // The orange square stands in for the menu art.
    const Color icon = shot.pixel(462, 902);
    EXPECT_TRUE(near(icon, { 225, 142, 41, 255 }, 6)) << int(icon.r) << "," << int(icon.g) << "," << int(icon.b);
    // The heading's words are drawn inside its right-aligned box, ending at x 470.
    bool inked = false;
    // Looks for any pixel that differs from the backdrop and stops at the first. The y range
    // starts at the first heading's top, 600, and ends before the second heading at 651, so the
    // other row's text can't satisfy it.
    for (int x = 300; x < 470 && !inked; ++x) {
        for (int y = 600; y < 648 && !inked; ++y)
            inked = !near(shot.pixel(x, y), BACKDROP, 10);
    }
    EXPECT_TRUE(inked);
    EXPECT_TRUE(near(shot.pixel(480, 625), BACKDROP, 10)) << "nothing between the heading and the end label";
}

// Samples the same pixel as the fallback test, now expecting the green painted by the Rig. The
// panel stays closed, as the icon shows as soon as something is offered.
TEST(IntensityPanel, MenuArtReplacesTheSquare)
{
    Rig r({}, true);
    r.panel->set_available(true);
    r.h.step();
    const FrameCapture shot = r.h.capture();
    EXPECT_TRUE(near(shot.pixel(462, 902), { 0, 200, 0, 255 }));
}

} // namespace tlw::test
