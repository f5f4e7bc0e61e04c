#pragma once
// SectionDefaults: the default values of the sections of a per-game program
// (Scene, User and one guest definition), in one table shared by the game's
// program loader and the layout-preview tool. Each call builds a new value,
// so no two programs share a default list or object.

#include <nlohmann/json.hpp>

namespace tlw {

class SectionDefaults {
public:
    static nlohmann::ordered_json scene();
    // FIRE and JointIndex have no default and are absent here.
    static nlohmann::ordered_json user();
    // The thirteen defaults of a guest definition; the carrier keys have none.
    static nlohmann::ordered_json guest();
};

} // namespace tlw
