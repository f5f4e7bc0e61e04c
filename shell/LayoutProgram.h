#pragma once
// LayoutProgram: what the layout-preview tool reads of a per-game program:
// the sections Scene, User and Guest with the shared section defaults filled
// in key by key (a key of the file replaces its default whole; a section
// that is absent or not an object counts as empty), read into typed values,
// and the placement grid of the guest definition. A point given as an
// object takes its keys x and y (0 when absent); anything else is (0, 0).

#include "runtime/Geometry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

struct LayoutGrid {
    int columns = 0;
    int rows = 0;
    Vec2 origin; // the first cell, in the program's centred frame (y up)
    float cell_width = 0;
    float cell_height = 0;
    std::vector<Vec2> cells; // rows outer, columns inner; empty: no grid

    bool is_empty() const { return cells.empty(); }
};

struct LayoutProgram {
    static constexpr std::array<const char*, 9> MOVE_NAMES = { "SWAY", "LINE", "LINESWAY", "LINESIN", "SPIN", "SHRINK",
        "SCALE", "LINESHRINK", "LINESCALE" };

    // Scene.
    std::vector<std::string> bg_music;
    std::vector<std::string> bg_bottom_images;
    std::vector<std::string> fg_bottom_images;
    // User.
    std::string action = "Touch";
    std::vector<std::string> joint_images;
    float joint_size_x = 15; // percent of 1920; 15 when the key is absent
    float joint_size_y = 15; // percent of 1080
    // Guest.
    std::vector<std::string> obj_images;
    std::vector<Vec2> positions; // percent, from the bottom-left corner
    std::vector<Vec2> scales; // percent
    float overlap = 0;
    Vec2 direction;
    double regenerate_interval = 5.0;
    int number = 0;
    double speed = 0;
    double duration = 6.0;
    nlohmann::ordered_json movement = 0; // as written in the file
    int score = 1;

    // The program read from its JSON value; nothing when it is not an object.
    static std::optional<LayoutProgram> from_json(const nlohmann::ordered_json& program);
    // The movement's name: a text as written, a number 0 to 8 by MOVE_NAMES, else "SWAY".
    static std::string movement_name(const nlohmann::ordered_json& movement);
    std::string movement_name() const { return movement_name(movement); }
    // The movement as the log line shows it: a text as it is, anything else as JSON.
    std::string movement_as_written() const;

    LayoutGrid grid() const;
};

} // namespace tlw
