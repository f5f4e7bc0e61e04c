/*
 * Turns a per-game JSON program into typed values and derives the placement grid from them.
 * from_json() merges each section over its defaults, then reads the merged copy through small
 * helpers that answer a wrongly typed list or point with an empty or zero value, so one bad field
 * does not reject the rest. grid() runs later on the typed fields alone and reports unusable input
 * as a grid without cells.
 */
#include "shell/LayoutProgram.h"

#include "platform/JsonReal.h"
#include "shell/SectionDefaults.h"

#include <cmath>

namespace tlw {

namespace {

using nlohmann::ordered_json;

// The section with the defaults filled key by key.
ordered_json section(const ordered_json& program, const char* name, ordered_json defaults)
{
    auto it = program.find(name);
    if (it != program.end() && it->is_object())
        for (const auto& [key, value] : it->items())
            defaults[key] = value;
    return defaults;
}

Vec2 point(const ordered_json& value)
{
    if (!value.is_object())
        return {};
    return { static_cast<float>(json_real(value, "x", 0)), static_cast<float>(json_real(value, "y", 0)) };
}

std::vector<std::string> names(const ordered_json& section, const char* key)
{
    std::vector<std::string> out;
    auto it = section.find(key);
    if (it == section.end() || !it->is_array())
        return out;
    for (const auto& item : *it)
        if (item.is_string())
            out.push_back(item.get<std::string>());
    return out;
}

std::vector<Vec2> points(const ordered_json& section, const char* key)
{
    std::vector<Vec2> out;
    auto it = section.find(key);
    if (it == section.end() || !it->is_array())
        return out;
    // Unlike names(), which drops entries of the wrong type, this keeps a bad entry in its place
    // as (0, 0), so a second position stays the second one for grid().
    for (const auto& item : *it)
        out.push_back(point(item));
    return out;
}

// Casting a double outside the range of int is undefined, so NaN, infinities and magnitudes above
// 1e9 give the fallback before the cast is reached. The rest is cut toward zero: 2.9 gives 2.
int whole(double value, int fallback)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        return fallback;
    return static_cast<int>(value);
}

} // namespace

std::optional<LayoutProgram> LayoutProgram::from_json(const ordered_json& program)
{
    if (!program.is_object())
        return std::nullopt;
    LayoutProgram p;
    ordered_json scene = section(program, "Scene", SectionDefaults::scene());
    p.bg_music = names(scene, "BGMusic");
    p.bg_bottom_images = names(scene, "BGBottomImage");
    p.fg_bottom_images = names(scene, "FGBottomImage");

    ordered_json user = section(program, "User", SectionDefaults::user());
    if (auto action = user.find("Action"); action != user.end() && action->is_string())
        p.action = action->get<std::string>();
    p.joint_images = names(user, "JointImage");
    ordered_json joint_size = user.value("JointSize", ordered_json::object());
    if (!joint_size.is_object())
        joint_size = ordered_json::object();
    // The file's JointSize replaces the default whole, so one holding only x arrives without y,
    // and the 15 given here supplies it.
    p.joint_size_x = static_cast<float>(json_real(joint_size, "x", 15));
    p.joint_size_y = static_cast<float>(json_real(joint_size, "y", 15));

    ordered_json guest = section(program, "Guest", SectionDefaults::guest());
    p.obj_images = names(guest, "ObjImage");
    p.positions = points(guest, "Position");
    p.scales = points(guest, "Scale");
    p.overlap = static_cast<float>(json_real(guest, "Overlap", 0.0));
    p.direction = point(guest.value("Direction", ordered_json()));
    p.regenerate_interval = json_real(guest, "RegenerateInterval", 5.0);
    p.number = std::max(0, whole(json_real(guest, "Number", 0), 0));
    p.speed = json_real(guest, "Speed", 0.0);
    p.duration = json_real(guest, "Duration", 6.0);
    p.movement = guest.value("Movement", ordered_json(0));
    p.score = whole(json_real(guest, "Score", 1), 1);
    return p;
}

std::string LayoutProgram::movement_name(const ordered_json& movement)
{
    if (movement.is_string())
        return movement.get<std::string>();
    if (movement.is_number()) {
        double value = movement.get<double>();
        // The bounds are tested before the cast, which then drops the fraction: 8.5 picks entry 8,
        // while 9 and -0.5 fall through to entry 0.
        if (std::isfinite(value) && value >= 0 && value < static_cast<double>(MOVE_NAMES.size()))
            return MOVE_NAMES[static_cast<size_t>(value)];
    }
    return MOVE_NAMES[0];
}

std::string LayoutProgram::movement_as_written() const
{
    return movement.is_string() ? movement.get<std::string>() : movement.dump();
}

LayoutGrid LayoutProgram::grid() const
{
    LayoutGrid grid;
    if (positions.empty() || scales.empty())
        return grid;
    Vec2 p0 = positions[0];
    Vec2 p1 = positions.size() > 1 ? positions[1] : positions[0];
    Vec2 s0 = scales[0];
    float cell_width = s0.x * 1920.0f / 100.0f * (100.0f - overlap) / 100.0f;
    float cell_height = s0.y * 1080.0f / 100.0f * (100.0f - overlap) / 100.0f;
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes. An
    // overlap of 100 makes both sizes 0, and the divisions below need a positive divisor.
    if (!(cell_width > 0) || !(cell_height > 0))
        return grid;
    double span_x = std::fabs(p1.x - p0.x) / 100.0 * 1920.0;
    double span_y = std::fabs(p1.y - p0.y) / 100.0 * 1080.0;
    // A span of many thousand cells is no layout anyone means; it is capped.
    constexpr double MOST = 1000;
    // Rounded up to whole cells: x from 25 to 75 spans 960, and a scale of 20 without overlap
    // gives cells 384 wide, so 2.5 becomes 3 columns. A single position has no span, and the lower
    // bound of 1 still gives one cell.
    grid.columns = static_cast<int>(std::min(MOST, std::max(1.0, std::ceil(span_x / cell_width))));
    grid.rows = static_cast<int>(std::min(MOST, std::max(1.0, std::ceil(span_y / cell_height))));
    grid.cell_width = cell_width;
    grid.cell_height = cell_height;
    // Moves percent from the corner to the centred frame: on x, 0 gives -960 and 50 gives 0.
    grid.origin = { -960.0f + p0.x / 100.0f * 1920.0f, -540.0f + p0.y / 100.0f * 1080.0f };
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column)
            grid.cells.push_back({ grid.origin.x + static_cast<float>(column) * cell_width,
                grid.origin.y + static_cast<float>(row) * cell_height });
    return grid;
}

} // namespace tlw
