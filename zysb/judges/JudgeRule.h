#pragma once
// JudgeRule: what one judge measures and when it counts, as data. The
// catalogue (JudgeCatalogue) holds one per judge name; JudgeStepper runs
// them. docs/judges.md is the human-readable sheet of the same table.
//
// Families:
//   V1    a height or distance rule: entry conditions, then the completion
//         conditions within the confirmation window.
//   V2    an entry angle and a completion angle (both absolute).
//   V3    one main angle: entry beyond E ("enter"), the judge follows the
//         extreme P reached, and moving the travel Δ ("difficulty") back from
//         P in the direction `dir` completes.
//   TURN  an accumulated turning angle: every full step counts once.

#include "zysb/judges/PoseMetrics.h"

#include <string>
#include <vector>

namespace tlw::zysb::judges {

enum class Family : uint8_t { V1, V2, V3, TURN };

// Which limbs a judge watches. EITHER: both sides are followed and the first
// to complete counts (then both must return); ALTERNATE: as EITHER, but the
// side that counted last is locked until the other one counts (or the lock
// fades); NONE: the main measure is a whole-body one.
enum class Sides : uint8_t { NONE, LEFT, RIGHT, EITHER, ALTERNATE };

// Whose measure a condition reads, relative to the side being judged.
enum class Who : uint8_t { SELF, OTHER, BOTH, GLOBAL };

enum class Cmp : uint8_t { GE, LE };

struct ParamRule {
    std::string name;
    double def = 0.0;
    double lo = 0.0;
    double hi = 0.0;
    std::string kind; // "enter", "complete", "guard", "time", "comp"
    std::string unit; // "deg", "m", "sw", "s", "ratio"
};

struct Cond {
    Metric metric = Metric::ARM_L; // per-side metrics by their left member
    Who who = Who::SELF;
    Cmp cmp = Cmp::GE;
    int param = -1;        // threshold: index into the judge's parameters
    double constant = 0.0; // threshold when param < 0
    // The probe key of the condition's role, when it has one of its own (the
    // other leg's lift, the bow arm's elbow); one ending in "_" gets "l" or
    // "r" for the side shown. Empty: the metric's key.
    const char* role_key = "";
};

enum class CompMode : uint8_t { NONE, MAX_ABOVE, MIN_BELOW, RISE_ABOVE };

// The compensation a repetition is checked for: the worst value of a
// measure during the repetition against a line.
struct CompRule {
    std::string key; // "shoulder_comp", "bow_arm_comp", "elbow_comp", "shrug_comp"
    CompMode mode = CompMode::NONE;
    Metric metric = Metric::ARM_L;
    Who who = Who::SELF;
    int line_param = -1;
    double line = 0.0;
};

struct JudgeRule {
    std::string name;
    Family family = Family::V2;
    Sides sides = Sides::EITHER;
    Metric main = Metric::ARM_L; // the measure progress and P follow
    int dir = 1;                 // completion lies towards larger (1) or smaller (-1) values
    std::vector<ParamRule> params;
    int enter = -1;      // index of "enter"
    int difficulty = -1; // index of "difficulty"
    int window = -1;     // index of "window_sec"
    std::vector<Cond> entry;
    std::vector<Cond> complete; // V1 and V2 (V3 and TURN complete on travel)
    std::vector<Cond> guards;   // must hold at completion (and, for V3, at entry)
    double hold_sec = 0.0;      // completion conditions held this long
    double lock_fade_sec = 0.0; // ALTERNATE: the lock fades after this (0: never)
    bool needs_legs = false;
    bool posture_void = true;   // a trunk lean beyond the void line voids a repetition
    bool flat = false;          // always judged in the image plane ("_2d")
    CompRule comp;
    int hint_joint[2] = { 6, 10 }; // joint a coach hint points at, left and right

    int param_index(const std::string& param_name) const
    {
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].name == param_name)
                return static_cast<int>(i);
        return -1;
    }
};

} // namespace tlw::zysb::judges
