/*
 * Measures what happened between begin and end by subtraction: m_base keeps each lane's counts by
 * name, and end takes them off the current ones. lanes_set_up has to be called when lanes restart
 * their counters in between, or the old base would be taken off the new counts.
 */
#include "lab/TestSegment.h"

#include <algorithm>
#include <cmath>

namespace tlw {

void TestSegment::begin(std::int64_t now_ms, const std::vector<LaneCounts>& lanes)
{
    m_running = true;
    m_start_ms = now_ms;
    m_base.clear();
    for (const LaneCounts& lane : lanes)
        m_base[lane.name] = { lane.count, lane.cancels };
}

void TestSegment::lanes_set_up(const std::vector<LaneCounts>& lanes)
{
    if (!m_running)
        return;
    // A lane that began at 7, is set up anew and then reaches 2 reports 2 - 0 = 2; with the old
    // base the max in end would turn it into 0.
    for (const LaneCounts& lane : lanes)
        m_base[lane.name] = { 0, 0 };
}

std::optional<double> TestSegment::jitter_cm(const std::vector<float>& history)
{
    if (history.size() < 2)
        return std::nullopt;
    auto [lo, hi] = std::minmax_element(history.begin(), history.end());
    // Works in tenths of a centimetre: a spread of 0.0123 m becomes 12.3, rounds to 12 and gives
    // 1.2.
    return std::round((static_cast<double>(*hi) - *lo) * 1000.0) / 10.0;
}

nlohmann::json TestSegment::end(const SegmentState& state)
{
    m_running = false;
    nlohmann::json lanes = nlohmann::json::array();
    for (const LaneCounts& lane : state.lanes) {
        auto base = m_base.find(lane.name);
        const int count0 = base == m_base.end() ? 0 : base->second.first;
        const int cancels0 = base == m_base.end() ? 0 : base->second.second;
        lanes.push_back({ { "name", lane.name }, { "completes", std::max(0, lane.count - count0) },
            { "cancels", std::max(0, lane.cancels - cancels0) } });
    }
    // Made an object up front so that it is written as {} and not null when both wrists have too
    // little history; a wrist under two samples gets no key.
    nlohmann::json jitter = nlohmann::json::object();
    if (auto cm = jitter_cm(state.wrist_l_z))
        jitter["wrist_l"] = *cm;
    if (auto cm = jitter_cm(state.wrist_r_z))
        jitter["wrist_r"] = *cm;
    // Fixed values fill the mode not in use: percent mode gives -1 for both angles, degree mode
    // gives 100 for both percentages.
    return {
        { "when", state.when },
        { "seconds", static_cast<double>(state.now_ms - m_start_ms) / 1000.0 },
        { "enter_pct", state.degree_mode ? 100 : state.enter_value },
        { "comp_pct", state.degree_mode ? 100 : state.comp_value },
        { "range_lane", state.degree_mode ? state.range_lane : std::string() },
        { "enter_deg", state.degree_mode ? state.enter_value : -1 },
        { "delta_deg", state.degree_mode ? state.comp_value : -1 },
        { "plane", state.judge_3d ? "3d" : "2d" },
        { "recording", state.recording },
        { "lanes", lanes },
        { "z_jitter_cm", jitter },
    };
}

} // namespace tlw
