#pragma once
// MotionRecording: the action lab's motion recording files, one part of one
// recorded action each: rec_<stamp>_<action>_p<part>.csv in motion_rec of the
// private data folder, the stamp being the local time of sealing as
// YYYYMMDDThhmmss. One line per app frame, no header, no line feed after the
// last line; 78 fields: the ms clock, the 25 world joints (x, y, z in metres,
// "%.4f") and the left and right grip values ("%.3f"). Pure functions.

#include "common/Joints.h"
#include "platform/LocalClock.h"
#include "runtime/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

struct MotionFrame {
    std::int64_t ms = 0;  // the ms clock of the line
    WorldJoints joints {};
};

class MotionRecording {
public:
    static constexpr int FIELDS = 78;
    static constexpr int MIN_FIELDS = 76; // shorter lines are skipped
    static constexpr std::string_view FOLDER = "motion_rec";

    // YYYYMMDDThhmmss of a local date-time.
    static std::string stamp(const LocalDateTime& at);
    // The date-time `seconds` later (calendar arithmetic, bias kept).
    static LocalDateTime add_seconds(const LocalDateTime& at, int seconds);
    // "rec_<stamp>_<action>_p<part>.csv".
    static std::string file_name(std::string_view stamp, std::string_view action, int part);
    // The action key of a recording's file name (the pieces between the stamp
    // and the part), "" when the name does not follow the pattern.
    static std::string action_of(std::string_view file_name);

    static std::string line(std::int64_t ms, const WorldJoints& joints, Vec2 grip);
    // The frames of a recording's text: empty lines, lines of fewer than 76
    // fields and lines with a field that is not a number are skipped.
    static std::vector<MotionFrame> parse(std::string_view text);
    // The file's frames; nothing when it cannot be read.
    static std::optional<std::vector<MotionFrame>> read(const std::filesystem::path& path);
};

} // namespace tlw
