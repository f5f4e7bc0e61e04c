/*
 * Turns the judges' probe records for one moment into a flat list of headers and metric rows.
 * refresh() empties the list, asks the replay for each lane's record, and passes every metric
 * through ProbeMetric::from() to add_row(). The phase taken from the record travels along as
 * enter_phase, because it decides which of two thresholds is the entry and which the completion.
 * Headers and rows are siblings in one VBox, told apart by name alone.
 */
#include "lab/ReplayLabProbes.h"

#include "lab/ProbeGauge.h"
#include "lab/ReplayLabGlossary.h"
#include "lab/ReplayLabPanelScroll.h"
#include "platform/JsonReal.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/ScrollContainer.h"
#include "runtime/Tooltip.h"
#include "runtime/VBox.h"

#include <cmath>

namespace tlw {

namespace {

using G = ReplayLabGlossary;

constexpr std::string_view IDEOGRAPHIC_SPACE = "\u3000";
// Left edge of the fourth part: 230 + 90 + 3 * 12 = 356, plus the gauge's width.
constexpr float THRESHOLD_X = ReplayLabProbes::KEY_W + ReplayLabProbes::VALUE_W + ProbeGauge::W
    + 3 * ReplayLabProbes::PART_GAP;

// Strict about the type: a missing key, the number 1 or the text "true" all read as false.
bool flag_of(const zysb::Record& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

Label& part_label(Control& parent, const char* name, Rect rect, int size, Color color)
{
    auto& label = parent.add<Label>(name, "");
    label.set_rect(rect);
    label.set_font_size(size);
    label.set_text_color(color);
    return label;
}

} // namespace

ProbeMetric ProbeMetric::from(const zysb::Record& record)
{
    // A record that is no object yields this untouched default metric, with an empty key and a
    // failed verdict.
    ProbeMetric m;
    if (!record.is_object())
        return m;
    if (const auto it = record.find("key"); it != record.end() && it->is_string())
        m.key = it->get<std::string>();
    m.value = json_real(record, "value", 0.0);
    m.threshold = json_real(record, "threshold", 0.0);
    m.threshold2 = json_real(record, "threshold2", 0.0);
    m.has_threshold2 = flag_of(record, "has_threshold2");
    m.pass = flag_of(record, "pass");
    m.lo = json_real(record, "lo", 0.0);
    m.hi = json_real(record, "hi", 1.0);
    return m;
}

ReplayLabProbes::ReplayLabProbes()
    : Control("probes")
{
    m_scroll = &ReplayLabPanelScroll::fill(*this, RECT, "probe_scroll", ReplayLabPanelScroll::Axes::DOWN);
    m_list = &m_scroll->content().add<VBox>("probe_list");
    m_list->set_separation(ROW_GAP);
}

// Takes children off the end until none is left. Pointers got earlier from items(), headers() or
// rows() are no longer list entries afterwards, so fetch them again after a refresh.
void ReplayLabProbes::clear()
{
    while (!m_list->children().empty())
        m_list->remove_child(*m_list->children().back());
}

void ReplayLabProbes::refresh(
    zysb::ZytReplay* replay, const std::vector<std::string>& lanes, double t, const WorldJoints& joints)
{
    // Emptied before the null check, so that without a replay no rows of an earlier frame stay on
    // show.
    clear();
    if (!replay)
        return;
    // The replay takes its own vector type, so the joints are copied one by one; the index order
    // is kept, as it tells the joints apart.
    std::vector<zysb::Vec3> points(JOINT_COUNT);
    for (int k = 0; k < JOINT_COUNT; ++k)
        points[std::size_t(k)] = { joints[std::size_t(k)].x, joints[std::size_t(k)].y, joints[std::size_t(k)].z };
    for (const std::string& lane : lanes) {
        const zysb::Record probe = replay->probe(lane, t, points);
        if (!probe.is_object() || probe.empty())
            continue;
        auto& header = m_list->add<Label>("probe_header", header_text(lane, probe));
        header.set_size({ RECT.w - 16, 24 });
        header.set_font_size(17);
        header.set_text_color(AMBER);
        Tooltip::attach(header, lane_tooltip(lane));
        // State 0 is the phase that waits for the entry threshold; other states wait for
        // completion. A missing state reads as 0, the same default that header_text() uses.
        const bool enter_phase = int(json_real(probe, "state", 0.0)) == 0;
        if (const auto metrics = probe.find("metrics"); metrics != probe.end() && metrics->is_array())
            for (const zysb::Record& metric : *metrics)
                add_row(ProbeMetric::from(metric), enter_phase);
    }
    // One layout pass after all lanes are in, instead of one per row. Code that calls add_row()
    // directly has to arrange the list itself.
    m_list->arrange();
}

Control& ReplayLabProbes::add_row(const ProbeMetric& metric, bool enter_phase)
{
    auto& row = m_list->add<Control>("probe_row");
    row.set_size({ RECT.w - 16, ROW_H });
    row.set_pointer_policy(PointerPolicy::PASS_THROUGH);

    auto& key = part_label(row, "key", { 0, 4, KEY_W, 22 }, 15, Color { 226, 230, 238, 255 });
    key.set_text(metric.key);
    // A key wider than its 230 pixels would otherwise run into the value, which starts at 242.
    key.set_clip_text(true);
    Tooltip::attach(key, key_tooltip(metric, enter_phase));

    // The colour follows the judge's own verdict; value and threshold are not compared again here.
    auto& value = part_label(row, "value", { KEY_W + PART_GAP, 4, VALUE_W, 22 }, 15, metric.pass ? PASS : FAIL);
    value.set_text(strf("%+.3f", metric.value));

    GaugeMarks marks;
    marks.value = metric.value;
    marks.threshold = metric.threshold;
    marks.threshold2 = metric.threshold2;
    marks.has_threshold2 = metric.has_threshold2;
    marks.pass = metric.pass;
    marks.lo = metric.lo;
    marks.hi = metric.hi;
    auto& gauge = row.add<ProbeGauge>(marks);
    gauge.set_position({ KEY_W + VALUE_W + 2 * PART_GAP, 2 });

    const auto lines = threshold_lines(metric, enter_phase);
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    // Two lines start at the row's top, a single one 7 pixels lower to sit level with the other
    // parts.
    auto& label = part_label(row, "threshold", { THRESHOLD_X, lines.size() > 1 ? 0.0f : 7.0f, RECT.w - 16 - THRESHOLD_X, ROW_H }, 12, GOLD);
    label.set_line_spacing(-2);
    label.set_text(std::move(text));
    return row;
}

std::vector<Control*> ReplayLabProbes::items() const
{
    std::vector<Control*> out;
    for (const auto& child : m_list->children())
        if (auto* control = dynamic_cast<Control*>(child.get()))
            out.push_back(control);
    return out;
}

// The static_cast relies on refresh() giving the name "probe_header" to Labels alone; keep that
// name off any other kind of item.
std::vector<Label*> ReplayLabProbes::headers() const
{
    std::vector<Label*> out;
    for (Control* item : items())
        if (item->name() == "probe_header")
            out.push_back(static_cast<Label*>(item));
    return out;
}

std::vector<Control*> ReplayLabProbes::rows() const
{
    std::vector<Control*> out;
    for (Control* item : items())
        if (item->name() == "probe_row")
            out.push_back(item);
    return out;
}

// Optional parts are appended only when the record has them. With latched_side -1 and window_left
// 0.4 the lane and state are followed by the left-hand note and "窗剩 0.40s"; side 0 or a missing
// side adds no note.
std::string ReplayLabProbes::header_text(const std::string& lane, const zysb::Record& probe)
{
    std::string text = lane + std::string(IDEOGRAPHIC_SPACE) + G::state_text(int(json_real(probe, "state", 0.0)));
    const double side = json_real(probe, "latched_side", 0.0);
    if (side != 0.0)
        text += std::string(IDEOGRAPHIC_SPACE) + strf("（這一次算在%s手）", side > 0 ? "右" : "左");
    // The default of -1 marks a missing window, so a window of exactly 0 is still shown.
    const double window = json_real(probe, "window_left", -1.0);
    if (window >= 0.0)
        text += std::string(IDEOGRAPHIC_SPACE) + strf("窗剩 %.2fs", window);
    return text;
}

std::string ReplayLabProbes::lane_tooltip(const std::string& lane)
{
    return std::string(G::find(G::SEMANTICS, lane).value_or(G::NO_SEMANTICS));
}

// In both phases metric.threshold is the one being waited for now, the solid line, and threshold2
// the dashed one. What changes with enter_phase is their meaning: entry then completion before the
// entry, completion then entry after it.
std::string ReplayLabProbes::key_tooltip(const ProbeMetric& metric, bool enter_phase)
{
    const char* verdict = metric.pass ? "通過" : "未達";
    std::string text(G::find(G::PROBE_DESC, metric.key).value_or(G::NO_PROBE_DESC));
    text += "\n\n" + strf("現值 %+.3f", metric.value);
    if (metric.has_threshold2) {
        text += "\n\n這個動作是一個「來回」，兩個門檻各管一段：\n";
        const std::string space(IDEOGRAPHIC_SPACE);
        if (enter_phase) {
            text += space + strf("實線 %.1f＝起式門檻（現在在等這個）", metric.threshold) + "\n";
            text += space + strf("虛線 %.1f＝完成門檻（起式後才輪到它）", metric.threshold2) + "\n";
        } else {
            text += space + strf("實線 %.1f＝完成門檻（現在在等這個）", metric.threshold) + "\n";
            text += space + strf("虛線 %.1f＝起式門檻（剛才已經過了）", metric.threshold2) + "\n";
        }
        text += strf("現在：%s", verdict);
    } else {
        text += std::string(IDEOGRAPHIC_SPACE) + strf("門檻 %+.3f", metric.threshold) + std::string(IDEOGRAPHIC_SPACE)
            + strf("→ %s", verdict);
    }
    return text;
}

// Derives the comparison signs, which the record does not carry, from the order of the two
// thresholds. Waiting for entry with 120 and 60 gives "≥ 120" to enter and "≤ 60" to complete.
// After the entry the roles are exchanged, 60 and 120, and the signs still come out as "≤ 60" to
// complete and "≥ 120" for the entry.
std::vector<std::string> ReplayLabProbes::threshold_lines(const ProbeMetric& metric, bool enter_phase)
{
    if (!metric.has_threshold2)
        return { strf("門檻 %+.3f", metric.threshold) };
    // Asks whether the entry threshold is the higher one, whichever field holds it in this phase.
    // Equal thresholds count as not higher, so entry gets "≤".
    const bool entry_high = enter_phase ? metric.threshold > metric.threshold2 : metric.threshold2 > metric.threshold;
    const char* entry_sign = entry_high ? "≥" : "≤";
    const char* completion_sign = entry_high ? "≤" : "≥";
    if (enter_phase)
        return { strf("要 %s %.0f 起式ᐧ現在比這條", entry_sign, metric.threshold),
            strf("再 %s %.0f 才完成", completion_sign, metric.threshold2) };
    return { strf("要 %s %.0f 完成ᐧ現在比這條", completion_sign, metric.threshold),
        strf("先前 %s %.0f 起式", entry_sign, metric.threshold2) };
}

} // namespace tlw
