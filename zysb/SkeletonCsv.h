#pragma once
// SkeletonCsv: recorded skeletons of one person (the content's
// replays/<stem>.csv): one header line, then per frame the time in seconds
// and 25 world joints (x, y, z in metres, y up): 76 fields, further fields
// ignored. Lines that do not parse (empty, short, a field that is not a
// finite number) are skipped. Reading goes through the judges' RecordingCsv.

#include "zysb/zysb.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tlw::zysb {

struct SkeletonFrame {
    double time = 0.0;
    std::array<Vec3, JOINT_COUNT> world {};
};

class SkeletonCsv {
public:
    static constexpr int FIELDS = 1 + JOINT_COUNT * 3;

    static std::string header_line();
    static std::string row(const SkeletonFrame& frame);
    // The frames of the file; nothing, with the reason, when it cannot be
    // read or holds no frame.
    static std::optional<std::vector<SkeletonFrame>> read(const std::string& path, std::string& error);
    // Writes the whole file through a temporary file renamed into place.
    static bool write(const std::string& path, const std::vector<SkeletonFrame>& frames, std::string& error);
    // The frame due at `t` seconds after the first (the last one at or
    // before it; the last frame after the end).
    static const SkeletonFrame& at(const std::vector<SkeletonFrame>& frames, double t);
};

} // namespace tlw::zysb
