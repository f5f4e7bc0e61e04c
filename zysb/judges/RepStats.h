#pragma once
// RepStats: one judge's repetitions since the last reset, with the
// compensation and posture tallies a game's report is made of.

#include <string>

namespace tlw::zysb::judges {

struct RepStats {
    // Posture lines, degrees: repetitions beyond them are tallied.
    static constexpr double TRUNK_LINE = 20.0;
    static constexpr double YAW_LINE = 25.0;
    static constexpr double TWIST_LINE = 20.0;

    int reps = 0;
    int comp_reps = 0;
    std::string comp_key;
    double comp_sum = 0.0;
    double comp_max = 0.0;
    double comp_line = -1.0;
    int trunk_reps = 0;
    double trunk_max = 0.0;
    int yaw_reps = 0;
    double yaw_max = 0.0;
    int twist_reps = 0;
    double twist_max = 0.0;
    int void_posture = 0;
    int void_window = 0;
};

} // namespace tlw::zysb::judges
