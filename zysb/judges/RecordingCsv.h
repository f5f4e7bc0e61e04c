#pragma once
// RecordingCsv: the one reader of a recorded skeleton, for the judges and
// the core's SkeletonCsv (CSV: a header line, then per line the time in
// seconds and x, y, z in metres of the 25 joints). A line is split into its
// fields first; lines with fewer than 76 fields or a field that is not a
// finite number within a float's range are skipped; fields beyond the 76th
// are ignored.

#include "zysb/judges/JudgeMath.h"

#include <array>
#include <string>
#include <vector>

namespace tlw::zysb::judges {

struct Recording {
    std::vector<double> times;
    std::vector<std::array<V3, 25>> frames;

    bool empty() const { return frames.empty(); }
    double duration() const { return times.empty() ? 0.0 : times.back() - times.front(); }
};

class RecordingCsv {
public:
    // False with a reason in `error` when the file cannot be read or holds no
    // usable frame.
    static bool load(const std::string& path, Recording& out, std::string& error);
    static bool parse(const std::string& text, Recording& out);
};

} // namespace tlw::zysb::judges
