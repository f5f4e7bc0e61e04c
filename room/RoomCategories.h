#pragma once
// RoomCategories: the game room's five categories in their order, each with
// the action codes it holds, its icon (flat UI art cat/<icon>) and its label
// key; the category key is also the label's fallback. "全" holds every topic
// and is never hidden.

#include <array>
#include <string_view>
#include <vector>

namespace tlw {

struct RoomCategory {
    std::string_view key;
    std::vector<int> codes; // empty: every topic
    std::string_view icon;
    std::string_view label_key;

    bool holds(int act) const;
};

class RoomCategories {
public:
    static constexpr std::string_view ALL = "全";

    static const std::array<RoomCategory, 5>& all();
    // The category of a key; the "全" category for an unknown one.
    static const RoomCategory& of(std::string_view key);
};

} // namespace tlw
