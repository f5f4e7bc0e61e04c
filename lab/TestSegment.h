#pragma once
// TestSegment: a bracketed stretch of work on the action lab. It notes each
// lane's counts at its start and, at its end, makes the record that goes into
// the lab report: the length, the tuning of the sliders, the plane, the last
// sealed recording, each lane's completions and cancels during it and the
// wrists' depth jitter. A lane set up anew during the segment counts from its
// set-up, so no difference falls below 0.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tlw {

struct LaneCounts {
    std::string name;
    int count = 0;
    int cancels = 0;
};

// What the screen tells the segment at its end.
struct SegmentState {
    std::string when;               // YYYY-MM-DDThh:mm:ss
    std::int64_t now_ms = 0;
    bool degree_mode = false;
    int enter_value = 100;          // the enter slider's value
    int comp_value = 100;           // the completion slider's value
    std::string range_lane;         // the lane tuned in degrees, "" in percent mode
    bool judge_3d = true;
    std::string recording;          // the last sealed file, "" when none
    std::vector<LaneCounts> lanes;  // in lane order
    std::vector<float> wrist_l_z;   // depth histories, metres
    std::vector<float> wrist_r_z;
};

class TestSegment {
public:
    bool running() const { return m_running; }
    void begin(std::int64_t now_ms, const std::vector<LaneCounts>& lanes);
    // The lanes were set up anew: each counts from 0 from now on.
    void lanes_set_up(const std::vector<LaneCounts>& lanes);
    // Ends the segment and gives its record.
    nlohmann::json end(const SegmentState& state);

    // (largest - smallest) * 100 rounded to 0.1 cm; nothing under 2 values.
    static std::optional<double> jitter_cm(const std::vector<float>& history);

private:
    bool m_running = false;
    std::int64_t m_start_ms = 0;
    std::map<std::string, std::pair<int, int>> m_base;
};

} // namespace tlw
