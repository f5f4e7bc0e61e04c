#pragma once
// ActionLabTables: the action lab's constant tables. The action groups of the
// action list (each key is the sensing core's judge name), the display names
// of actions and lanes, the badge icons, the lane instruction lines, the probe
// stage names and the probe metric labels. Lookups of a key without a row give
// the documented fallback. Pure and static.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tlw {

struct ActionGroup {
    std::string_view title;
    std::vector<std::string_view> keys;
};

class ActionLabTables {
public:
    using Row = std::pair<std::string_view, std::string_view>;

    static const std::vector<ActionGroup>& GROUPS();
    static const std::vector<Row>& CNAME();
    static const std::vector<Row>& BADGE();
    static const std::vector<Row>& HINT();
    static const std::vector<Row>& MLABEL();
    static constexpr std::array<std::string_view, 3> STAGE_NAME = { "① 等待進入姿勢", "② 完成窗（做出完成姿勢）",
        "③ 保持/回位" };

    // The display name of an action or lane key; the key itself without a row.
    static std::string display_name(std::string_view key);
    // The badge icon name, "" without a row.
    static std::string badge(std::string_view key);
    // The lane's instruction line, "" without a row.
    static std::string hint(std::string_view lane);
    // The metric row's label; the key itself without a row.
    static std::string metric_label(std::string_view key);
    // The probe stage name of a state, clamped to 0..2.
    static std::string stage_name(int state);
    // Every action key of the groups, in list order.
    static std::vector<std::string> action_keys();
};

} // namespace tlw
