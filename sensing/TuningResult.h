#pragma once
// TuningResult: what ActionTuning::apply did for one judge at the start of a
// game, and what note() phrases for the activity note.

namespace tlw {

struct TuningResult {
    bool applied = false; // at least one value was accepted by the host
    double enter = 0;     // the entry angle in force, degrees
    double delta = 0;     // the travel in force, degrees
    bool set = false;     // the user's tuned values were used

    bool operator==(const TuningResult&) const = default;
};

} // namespace tlw
