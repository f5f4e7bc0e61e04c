#pragma once
// ProbeRows: the live probe list of the action lab at (24, 150), 640 wide:
// one head per lane (its display name, the probe stage, the completion
// window's time left and the side expected next) and one row per metric the
// lane's judge reports (a bar from lo to hi, the threshold mark, the value and,
// for judges with a twin measurement, how far the twin differs). Rows are made
// once per lane and metric key and then only updated; a key missing from a
// probe hides its row. Items stack downwards in the order they were made,
// hidden ones taking no room.

#include "runtime/Control.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace tlw {

class Label;
class SolidRect;

struct MetricView {
    float bar_width = 0;    // of the 320 px track
    float mark_x = 0;       // the threshold mark's left edge, row coordinates
    std::string text;       // the value label
    bool pass = false;
};

class ProbeRows : public Control {
public:
    static constexpr float TRACK_X = 214;
    static constexpr float TRACK_W = 320;
    static constexpr float ROW_H = 40;
    static constexpr float HEAD_H = 36;

    ProbeRows();

    // Empties the list and makes one head per lane, in lane order.
    void rebuild(const std::vector<std::string>& lanes);
    // Updates a lane from its probe record; an empty record changes nothing.
    void update_lane(const std::string& lane, const nlohmann::json& probe);

    // The head text of a probe record for a lane.
    static std::string head_text(const std::string& lane, const nlohmann::json& probe);
    // What a metric row shows for one metric record.
    static MetricView metric_view(const nlohmann::json& metric);

    size_t row_count() const;
    const Label* head(const std::string& lane) const;
    const Label* value_label(const std::string& lane, const std::string& key) const;

private:
    struct Row {
        Control* root = nullptr;
        SolidRect* bar = nullptr;
        SolidRect* mark = nullptr;
        Label* value = nullptr;
    };
    struct Lane {
        Label* head = nullptr;
        std::map<std::string, Row> rows;
    };

    Row make_row(const std::string& key);
    void layout();

    std::map<std::string, Lane> m_lanes;
    std::vector<Control*> m_order; // heads and rows in the order they were made
};

} // namespace tlw
