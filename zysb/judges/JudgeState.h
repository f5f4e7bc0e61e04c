#pragma once
// JudgeState: where one judge stands for one person. Sided judges follow
// each limb in its own track; a judge on a whole-body measure uses track 0.

namespace tlw::zysb::judges {

enum class Phase : unsigned char {
    WAIT,    // waiting for the entry posture
    ENTERED, // entry made, following the repetition
    RETURN,  // counted (or voided): the limb must leave the entry zone first
};

struct SideTrack {
    Phase phase = Phase::WAIT;
    double entry_value = 0.0; // main measure at entry
    double entered_t = 0.0;
    double peak = 0.0;        // V3: the extreme P reached since entry
    double progress = 0.0;    // 0..1 of this repetition
    double start_t = -1.0;    // when the repetition got under way (window start), < 0 not yet
    double hold_since = -1.0; // completion conditions held since, < 0 not held
    int bucket = 0;           // tenths of progress already reported
    double return_extreme = 0.0; // RETURN: furthest point since the count, in the completing direction
    int rearm_frames = 0;     // RETURN (v3): frames in a row that re-arm
    // TURN: the unwrapped turning angle and the reference of the current step.
    double unwrapped = 0.0;
    double ref = 0.0;
    double last_raw = 0.0;
    // Worst values during the repetition, for its compensation fields.
    double comp_entry = 0.0;
    double comp_extreme = 0.0;
    double trunk_max = 0.0;
    double yaw_max = -1.0;
    double twist_max = -1.0;
};

struct JudgeState {
    SideTrack track[2];
    int latched = -1;   // track that owns the current repetition, -1 none
    int last_side = -1; // track that counted last, -1 none
    double last_complete_t = -1e9;
};

} // namespace tlw::zysb::judges
