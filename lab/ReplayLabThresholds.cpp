/*
 * Turns the offline judges' parameter records into rows of label, slider and number box, and sends
 * edits back to the judges. rebuild() takes each visible lane's records through JudgeParam::from()
 * and add_param_row(), which notes the row in m_shown, where change(), slider_of() and box_of()
 * look it up. An edit by hand arrives through the signal handlers, one from code through change();
 * both end in changed(), which sets the parameter before calling on_changed so that the re-judge
 * pass sees it. m_guard keeps paired controls from answering each other. Row pointers last only
 * until the next rebuild().
 */
#include "lab/ReplayLabThresholds.h"

#include "lab/ReplayLabGlossary.h"
#include "lab/ReplayLabPanelScroll.h"
#include "lab/ReplayLabProbes.h"
#include "platform/JsonReal.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/ScrollContainer.h"
#include "runtime/Slider.h"
#include "runtime/SpinBox.h"
#include "runtime/Tooltip.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

using G = ReplayLabGlossary;

constexpr float HEADER_H = 24;
constexpr float SEMANTICS_GAP = 12;
constexpr int SEMANTICS_FONT = 15;

// The size test comes first because size() - 3 is unsigned and would wrap round for a shorter
// name.
bool is_v3(const std::string& lane) { return lane.size() >= 3 && lane.compare(lane.size() - 3, 3, "_v3") == 0; }

// Matches the steps step_of() yields: 1 shows no decimals, 0.01 two and 0.005 three, so a single
// step is visible in the box.
int decimals_of(double step) { return step >= 1.0 ? 0 : (step >= 0.01 ? 2 : 3); }

std::string replace_all(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

JudgeParam JudgeParam::from(const zysb::Record& record)
{
    JudgeParam p;
    if (!record.is_object())
        return p;
    if (const auto it = record.find("name"); it != record.end() && it->is_string())
        p.name = it->get<std::string>();
    p.value = json_real(record, "value", 0.0);
    // value must be read first, since it is handed on as the fallback for def.
    p.def = json_real(record, "def", p.value);
    p.lo = json_real(record, "lo", 0.0);
    p.hi = json_real(record, "hi", 1.0);
    return p;
}

ReplayLabThresholds::ReplayLabThresholds()
    : Control("thresholds")
{
    m_scroll = &ReplayLabPanelScroll::fill(
        *this, RECT, "threshold_scroll", ReplayLabPanelScroll::Axes::DOWN_AND_ACROSS);
    m_columns = &m_scroll->content().add<Control>("threshold_columns");
    m_columns->set_pointer_policy(PointerPolicy::PASS_THROUGH);
    m_semantics = &m_scroll->content().add<Label>("semantics", "");
    m_semantics->set_font_size(SEMANTICS_FONT);
    m_semantics->set_wrap(true);
    m_semantics->set_rect({ 0, 0, COLUMN_WIDE, 20 });
}

void ReplayLabThresholds::rebuild(zysb::ZytReplay* replay, const std::vector<std::string>& visible_lanes)
{
    m_replay = replay;
    // The row pointers go before the controls they point to, so m_shown is never left referring to
    // removed ones.
    m_shown.clear();
    while (!m_columns->children().empty())
        m_columns->remove_child(*m_columns->children().back());
    m_columns->set_size({ 0, 0 });
    if (!replay)
        return;
    const float width = visible_lanes.size() > 1 ? COLUMN_NARROW : COLUMN_WIDE;
    std::vector<std::string> shown;
    float x = 0;
    float bottom = 0;
    for (const std::string& lane : visible_lanes) {
        const std::vector<zysb::Record> params = replay->params(lane);
        if (params.empty())
            continue;
        shown.push_back(lane);
        auto& column = m_columns->add<Control>("threshold_column");
        column.set_pointer_policy(PointerPolicy::PASS_THROUGH);
        auto& header = column.add<Label>("lane", lane);
        header.set_rect({ 0, 0, width, HEADER_H });
        header.set_font_size(16);
        header.set_text_color(AMBER);
        Tooltip::attach(header, ReplayLabProbes::lane_tooltip(lane));
        float y = HEADER_H + 4;
        for (const zysb::Record& row : params) {
            Control& added = add_param_row(column, lane, JudgeParam::from(row), width);
            added.set_position({ 0, y });
            y += ROW_H + 4;
        }
        column.set_rect({ x, 0, width, y });
        x += width + COLUMN_GAP;
        bottom = std::max(bottom, y);
    }
    // x carries one gap too many after the last column: two narrow columns leave 772, so the width
    // is 754. With no column the max turns -18 into 0.
    m_columns->set_size({ std::max(0.0f, x - COLUMN_GAP), bottom });
    m_semantics->set_text(semantics_text(shown));
    m_semantics->set_position({ 0, bottom + (bottom > 0 ? SEMANTICS_GAP : 0) });
    // The text and the width must be in place before the next line measures the height, because
    // the label wraps to its width.
    m_semantics->set_size({ std::max(COLUMN_WIDE, x - COLUMN_GAP), m_semantics->size().y });
    m_semantics->set_size({ m_semantics->size().x, std::max(20.0f, m_semantics->text_size().y) });
    m_scroll->set_scroll({ 0, 0 });
}

Control& ReplayLabThresholds::add_param_row(Control& column, const std::string& lane, const JudgeParam& param, float width)
{
    const std::string unit = G::unit_of(param.name, param.lo, param.hi);
    const double step = step_of(param.lo, param.hi);
    // A narrow column gives its slider what the label and the box leave.
    const float slider_w = std::max(60.0f, std::min(SLIDER_W, width - LABEL_W - BOX_W - 2 * PART_GAP));

    // In a narrow column the slider gets 368 - 126 - 118 - 20 = 104 and the row fills the 368; in
    // a wide one it stops at SLIDER_W and the row is 434 wide.
    auto& row = column.add<Control>("param_row");
    row.set_size({ LABEL_W + slider_w + BOX_W + 2 * PART_GAP, ROW_H });
    row.set_pointer_policy(PointerPolicy::PASS_THROUGH);

    auto& label = row.add<Label>("label", label_of(lane, param.name));
    label.set_rect({ 0, 4, LABEL_W, 22 });
    label.set_font_size(15);
    label.set_clip_text(true);
    Tooltip::attach(label, tooltip_of(param));

    auto& slider = row.add<Slider>("slider");
    slider.set_rect({ LABEL_W + PART_GAP, 2, slider_w, 26 });
    SliderColors colors;
    colors.track_thickness = 6;
    colors.grabber_radius = 8;
    slider.set_colors(colors);
    slider.set_range(param.lo, param.hi);
    slider.set_step(step);
    slider.set_value(param.value);

    auto& box = row.add<SpinBox>("box");
    box.set_rect({ LABEL_W + slider_w + 2 * PART_GAP, 1, BOX_W, 28 });
    box.set_range(param.lo, param.hi);
    box.set_step(step);
    box.set_decimals(decimals_of(step));
    box.set_suffix(" " + unit);
    box.set_value(param.value);
    Theme box_theme;
    box_theme.font_size = 15;
    box.set_theme(box_theme);
    Tooltip::attach(box, tooltip_of(param));

    const std::string name = param.name;
    Slider* slider_ptr = &slider;
    SpinBox* box_ptr = &box;
    m_shown.push_back({ lane, name, slider_ptr, box_ptr });
    // Connected only after both controls have their first value, so filling a row does not reach
    // the judges. The lambda copies lane and name because it outlives the arguments of this call.
    slider.value_changed.connect(row.lifetime(), [this, lane, name, box_ptr](double value) {
        if (m_guard)
            return;
        m_guard = true;
        box_ptr->set_value(value);
        m_guard = false;
        changed(lane, name, value);
    });
    box.value_changed.connect(row.lifetime(), [this, lane, name, slider_ptr](double value) {
        if (m_guard)
            return;
        m_guard = true;
        slider_ptr->set_value(value);
        m_guard = false;
        changed(lane, name, value);
    });
    return row;
}

void ReplayLabThresholds::changed(const std::string& lane, const std::string& name, double value)
{
    if (!m_replay)
        return;
    (void)m_replay->set_param(lane, name, value);
    if (on_changed)
        on_changed();
}

bool ReplayLabThresholds::change(const std::string& lane, const std::string& name, double value)
{
    const Shown* row = shown(lane, name);
    if (!row)
        return false;
    // With the guard up neither handler passes the change on, so changed() runs just once, below.
    // The box and the judges take the value read back from the slider, which may differ from the
    // argument if the slider adjusts it.
    m_guard = true;
    row->slider->set_value(value);
    row->box->set_value(row->slider->value());
    m_guard = false;
    changed(lane, name, row->slider->value());
    return true;
}

// Lane and name must both match, since two lanes may have a parameter of the same name. The result
// points into m_shown and goes stale when rebuild() clears it.
const ReplayLabThresholds::Shown* ReplayLabThresholds::shown(const std::string& lane, const std::string& name) const
{
    for (const Shown& row : m_shown)
        if (row.lane == lane && row.name == name)
            return &row;
    return nullptr;
}

Slider* ReplayLabThresholds::slider_of(const std::string& lane, const std::string& name) const
{
    const Shown* row = shown(lane, name);
    return row ? row->slider : nullptr;
}

SpinBox* ReplayLabThresholds::box_of(const std::string& lane, const std::string& name) const
{
    const Shown* row = shown(lane, name);
    return row ? row->box : nullptr;
}

std::vector<Control*> ReplayLabThresholds::columns() const
{
    std::vector<Control*> out;
    for (const auto& child : m_columns->children())
        if (auto* control = dynamic_cast<Control*>(child.get()))
            out.push_back(control);
    return out;
}

double ReplayLabThresholds::step_of(double lo, double hi)
{
    const double range = hi - lo;
    // The bounds are exclusive: a range of exactly 20 steps by 0.01, and one of exactly 1 by
    // 0.005.
    if (range > 20)
        return 1.0;
    if (range > 1)
        return 0.01;
    return 0.005;
}

std::string ReplayLabThresholds::label_of(const std::string& lane, const std::string& name)
{
    if (is_v3(lane)) {
        if (name == "difficulty")
            return "位移量 Δ";
        if (name == "enter")
            return "起式角 E";
    }
    // Other names on a v3 lane also end here, and a name the table lacks is shown raw.
    return std::string(G::find(G::PARAM_NAME, name).value_or(name));
}

std::string ReplayLabThresholds::tooltip_of(const JudgeParam& param)
{
    // No lane is passed in, so a v3 lane's difficulty shows its table label here, not the v3 one.
    const std::string label(G::find(G::PARAM_NAME, param.name).value_or(param.name));
    return strf("%s（原始名稱 %s）", label.c_str(), param.name.c_str()) + "\n"
        + strf("單位：%s", G::unit_of(param.name, param.lo, param.hi).c_str()) + "\n"
        + strf("出廠預設 %.3f", param.def) + "\n" + strf("可調範圍 %.2f ~ %.2f", param.lo, param.hi) + "\n"
        + "※ 這是絕對值，不是百分比或倍率。";
}

std::string ReplayLabThresholds::semantics_text(const std::vector<std::string>& lanes)
{
    std::string text;
    for (const std::string& lane : lanes) {
        const auto rule = G::find(G::SEMANTICS, lane);
        if (!rule)
            continue;
        if (!text.empty())
            text += "\n";
        // Line breaks inside a rule become ideographic spaces, so a newline in the result only
        // separates lanes.
        text += "【" + lane + "】" + replace_all(std::string(*rule), "\n", "\u3000");
    }
    return text.empty() ? std::string(NO_SEMANTICS_TEXT) : text;
}

} // namespace tlw
