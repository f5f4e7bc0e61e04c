/*
 * Turns JSON probe records into controls that stay alive between updates. rebuild must name a lane
 * first; update_lane then fills that lane's head through head_text and its metric rows through
 * metric_view, calling make_row for a key it has not met. The order list and the lane map hold
 * plain pointers to the same child controls: the list drives stacking and release, the map drives
 * lookup. Both must therefore change together, and layout has to run after a change of visibility.
 */
#include "lab/ProbeRows.h"

#include "lab/ActionLabTables.h"
#include "platform/JsonReal.h"
#include "runtime/Label.h"
#include "runtime/SolidRect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace tlw {

namespace {

constexpr Color GREEN { 80, 220, 100, 255 };
constexpr Color GREY { 140, 140, 140, 255 };
constexpr Color WHITE { 255, 255, 255, 255 };
constexpr Color YELLOW { 255, 221, 51, 255 };

// A missing key and a value of another JSON type are treated alike: 1 or "true" gives the
// fallback, since only a real boolean is read.
bool flag(const nlohmann::json& record, const char* key, bool fallback)
{
    auto it = record.find(key);
    return it != record.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

bool ends_with(const std::string& text, std::string_view end)
{
    // The length test must come first: the subtraction is unsigned and would wrap round for a text
    // shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

ProbeRows::ProbeRows()
    : Control("probe_rows")
{
    // Down to the hint line: rows beyond it are cut off rather than drawn over it.
    set_rect({ 24, 150, 640, 450 });
    set_pointer_policy(PointerPolicy::IGNORE);
    set_clip_children(true);
}

// Rows are not made here. They return one by one as later probes name their metrics, so right
// after this call the list holds heads only.
void ProbeRows::rebuild(const std::vector<std::string>& lanes)
{
    // The order list holds both heads and rows, so one pass releases the whole list. It has to run
    // before the clears, which drop the pointers.
    for (Control* item : m_order)
        item->free_later();
    m_order.clear();
    m_lanes.clear();
    for (const std::string& lane : lanes) {
        // A repeated lane name is skipped; a second head would replace the first in the map while
        // both stayed in the stack.
        if (m_lanes.contains(lane))
            continue;
        auto& head = add<Label>("probe_head_" + lane, ActionLabTables::display_name(lane));
        head.set_size({ 640, HEAD_H });
        head.set_font_size(26);
        head.set_text_color(WHITE);
        head.set_outline(2);
        m_lanes[lane].head = &head;
        m_order.push_back(&head);
    }
    layout();
}

// Joins the parts with a full-width blank and leaves out those with nothing to tell. A "_v2" lane
// with judged_3d false, 1.5 s left and side -1 reads: name（2D判）, stage, 剩 1.5s, → 下一下：左手.
std::string ProbeRows::head_text(const std::string& lane, const nlohmann::json& probe)
{
    const std::string gap = "\u3000";
    std::string text = ActionLabTables::display_name(lane);
    // Only lanes ending in "_v2" get the 2D or 3D note, and a record without judged_3d counts as
    // 3D.
    if (ends_with(lane, "_v2"))
        text += flag(probe, "judged_3d", true) ? "（3D判）" : "（2D判）";
    text += gap + ActionLabTables::stage_name(static_cast<int>(json_real(probe, "state", 0)));
    // The fallback of -1 stands for no window, so a window that has just run down to 0 still shows
    // as 0.0s.
    const double left = json_real(probe, "window_left", -1);
    if (left >= 0) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "剩 %.1fs", left);
        text += gap + seconds;
    }
    const double side = json_real(probe, "next_side", 0);
    if (side != 0)
        text += gap + "→ 下一下：" + (side < 0 ? "左手" : "右手");
    return text;
}

// Pure conversion from a record to pixels and text, so it can be called without any controls.
MetricView ProbeRows::metric_view(const nlohmann::json& metric)
{
    MetricView view;
    const double value = json_real(metric, "value", 0);
    const double lo = json_real(metric, "lo", 0);
    const double hi = json_real(metric, "hi", 1);
    const double threshold = json_real(metric, "threshold", 0);
    // The floor keeps the divisions below defined when hi equals lo or lies under it.
    const double span = std::max(hi - lo, 0.0001);
    view.pass = flag(metric, "pass", false);
    // With lo 0, hi 180 and value 90 the share is 0.5 and the bar 160 px wide. Values outside the
    // range stop at 0 or 320.
    view.bar_width = static_cast<float>(TRACK_W * std::clamp((value - lo) / span, 0.0, 1.0));
    // Taking off 2 centres the 4 px mark on the threshold: 45 in 0 to 180 lies 80 px into the
    // track, so the left edge is 214 + 80 - 2 = 292.
    view.mark_x = static_cast<float>(TRACK_X + TRACK_W * std::clamp((threshold - lo) / span, 0.0, 1.0) - 2);
    // The upper bound alone picks the format: above 20 whole degrees, up to 5 two plain decimals,
    // between them a signed number with "m". The same choice sets the twin's tolerances.
    const bool angle = hi > 20;
    char text[96];
    if (angle)
        std::snprintf(text, sizeof text, "%.0f°", value);
    else if (hi <= 5)
        std::snprintf(text, sizeof text, "%.2f", value);
    else
        std::snprintf(text, sizeof text, "%+.2fm", value);
    view.text = text;
    if (flag(metric, "has_alt", false)) {
        const double twin = json_real(metric, "value_alt", 0);
        const double d = std::fabs(value - twin);
        // Both limits are strict. For angles 90 against 82 differ by 8, which is yellow; a
        // difference of exactly 5 is already yellow and 15 red. Other metrics use 0.15 and 0.4.
        const char* mark = d < (angle ? 5 : 0.15) ? "🟢" : (d < (angle ? 15 : 0.4) ? "🟡" : "🔴");
        if (angle)
            std::snprintf(text, sizeof text, "｜孿生 %.0f° %s", twin, mark);
        else
            std::snprintf(text, sizeof text, "｜孿生 %.2f %s", twin, mark);
        view.text += text;
    }
    return view;
}

// Builds one row's controls and appends its root to the stacking order. The caller must store the
// returned pointers under the key, or the next probe would build the row again.
ProbeRows::Row ProbeRows::make_row(const std::string& key)
{
    Row row;
    auto& root = add<Control>("probe_row_" + key);
    root.set_size({ 640, ROW_H });
    root.set_pointer_policy(PointerPolicy::IGNORE);
    auto& label = root.add<Label>("label", ActionLabTables::metric_label(key));
    label.set_rect({ 0, 0, 210, ROW_H });
    label.set_font_size(22);
    label.set_text_color(WHITE);
    label.set_align(HAlign::LEFT, VAlign::CENTER);
    label.set_clip_text(true);
    auto& track = root.add<SolidRect>("track", Color { 0, 0, 0, 115 });
    track.set_rect({ TRACK_X, 8, TRACK_W, 24 });
    row.bar = &root.add<SolidRect>("bar", GREY);
    row.bar->set_rect({ TRACK_X, 8, 0, 24 });
    row.mark = &root.add<SolidRect>("mark", YELLOW);
    // The mark spans y 4 to 36 and so stands out 4 px above and below the track, which spans 8 to
    // 32.
    row.mark->set_rect({ TRACK_X - 2, 4, 4, 32 });
    row.value = &root.add<Label>("value", "");
    row.value->set_rect({ 546, 0, 300, ROW_H });
    row.value->set_font_size(22);
    row.value->set_align(HAlign::LEFT, VAlign::CENTER);
    row.root = &root;
    m_order.push_back(&root);
    return row;
}

void ProbeRows::update_lane(const std::string& lane, const nlohmann::json& probe)
{
    auto it = m_lanes.find(lane);
    // A lane that rebuild did not name is ignored rather than created here.
    if (it == m_lanes.end() || !probe.is_object() || probe.empty())
        return;
    Lane& entry = it->second;
    entry.head->set_text(head_text(lane, probe));
    std::set<std::string> seen;
    if (auto metrics = probe.find("metrics"); metrics != probe.end() && metrics->is_array()) {
        for (const auto& metric : *metrics) {
            if (!metric.is_object() || !metric.contains("key") || !metric["key"].is_string())
                continue;
            const std::string key = metric["key"].get<std::string>();
            seen.insert(key);
            // A key listed twice in one probe shares a single row, and the later entry's values
            // stay.
            auto row = entry.rows.find(key);
            if (row == entry.rows.end())
                row = entry.rows.emplace(key, make_row(key)).first;
            const MetricView view = metric_view(metric);
            row->second.bar->set_size({ view.bar_width, 24 });
            row->second.bar->set_color(view.pass ? GREEN : GREY);
            row->second.mark->set_position({ view.mark_x, 4 });
            row->second.value->set_text(view.text);
            row->second.value->set_text_color(view.pass ? GREEN : WHITE);
        }
    }
    // Rows whose key was not seen are hidden but kept, so they come back in their old place. A
    // probe without a metrics array hides the lane's rows altogether.
    for (auto& [key, row] : entry.rows)
        row.root->set_visible(seen.contains(key));
    layout();
}

void ProbeRows::layout()
{
    // Heads are made before rows, so two lanes put their heads at 0 and 36 and the first visible
    // row at 72, whichever lane it belongs to.
    float y = 0;
    for (Control* item : m_order) {
        if (!item->is_visible())
            continue;
        item->set_position({ 0, y });
        y += item->size().y;
    }
}

// Hidden rows count too, since they stay in the map.
size_t ProbeRows::row_count() const
{
    size_t count = 0;
    for (const auto& [name, lane] : m_lanes)
        count += lane.rows.size();
    return count;
}

// Null for an unknown lane. The pointer should not be kept across rebuild, which releases the
// label.
const Label* ProbeRows::head(const std::string& lane) const
{
    auto it = m_lanes.find(lane);
    return it == m_lanes.end() ? nullptr : it->second.head;
}

// Null until a probe has reported the key; after that the label is found even while its row is
// hidden.
const Label* ProbeRows::value_label(const std::string& lane, const std::string& key) const
{
    auto it = m_lanes.find(lane);
    if (it == m_lanes.end())
        return nullptr;
    auto row = it->second.rows.find(key);
    return row == it->second.rows.end() ? nullptr : row->second.value;
}

} // namespace tlw
