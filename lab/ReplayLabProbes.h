#pragma once
// ReplayLabProbes: the replay lab's probe list, the scrolling list in the
// panel "判定變數（現值 · 門檻 · 過否）" at (32, 838), 1056 x 216. For the
// current frame it shows, per visible lane, a header (the lane, its phase,
// the side this repetition counts for, the window left) and one row per
// metric of the lane's probe record: the key (hover: what it measures, the
// value and the thresholds), the value, a gauge and the threshold label.
// The list is rebuilt at every frame refresh; a lane with an empty record
// shows nothing. The texts are plain functions for the tests.

#include "common/Joints.h"
#include "runtime/Control.h"
#include "zysb/zysb.h"

#include <string>
#include <vector>

namespace tlw {

class Label;
class ScrollContainer;
class VBox;

// One metric of a probe record; a field that is missing reads as documented.
struct ProbeMetric {
    std::string key;
    double value = 0;
    double threshold = 0;
    double threshold2 = 0;       // 0.0 when missing
    bool has_threshold2 = false; // false when missing
    bool pass = false;
    double lo = 0;
    double hi = 1;

    static ProbeMetric from(const zysb::Record& record);
};

class ReplayLabProbes : public Control {
public:
    static constexpr Rect RECT { 32, 838, 1056, 216 };
    static constexpr float ROW_GAP = 6;
    static constexpr float PART_GAP = 12;
    static constexpr float KEY_W = 230;
    static constexpr float VALUE_W = 90;
    static constexpr float ROW_H = 30;
    static constexpr Color AMBER { 255, 196, 80, 255 };
    static constexpr Color GOLD { 255, 205, 70, 255 };
    static constexpr Color PASS { 110, 230, 140, 255 };
    static constexpr Color FAIL { 235, 90, 80, 255 };

    ReplayLabProbes();

    // Rebuilds the list for one frame: every visible lane's probe at time t
    // with the frame's joints. Without judges the list stays empty.
    void refresh(zysb::ZytReplay* replay, const std::vector<std::string>& lanes, double t, const WorldJoints& joints);
    // Adds the row of one metric to the list.
    Control& add_row(const ProbeMetric& metric, bool enter_phase);
    void clear();

    // The list's items in order: headers (named "probe_header") and rows
    // (named "probe_row", with the parts "key", "value", "gauge", "threshold").
    std::vector<Control*> items() const;
    std::vector<Label*> headers() const;
    std::vector<Control*> rows() const;
    ScrollContainer& scroll() { return *m_scroll; }

    // The header of a lane's probe record.
    static std::string header_text(const std::string& lane, const zysb::Record& probe);
    // The lane's rule text, or the fallback.
    static std::string lane_tooltip(const std::string& lane);
    // What hovering a metric's key shows.
    static std::string key_tooltip(const ProbeMetric& metric, bool enter_phase);
    // The threshold label, one or two lines.
    static std::vector<std::string> threshold_lines(const ProbeMetric& metric, bool enter_phase);

private:
    ScrollContainer* m_scroll = nullptr;
    VBox* m_list = nullptr;
};

} // namespace tlw
