#pragma once
// JudgeStepper: runs one judge for one person over one frame, and describes
// where it stands for a probe. Stateless itself: the state lives in
// JudgeState, the thresholds in the effective parameter values.

#include "zysb/judges/JudgeEvent.h"
#include "zysb/judges/JudgeState.h"
#include "zysb/judges/PoseMetrics.h"
#include "zysb/judges/ProbeReport.h"
#include "zysb/judges/RepStats.h"

#include <vector>

namespace tlw::zysb::judges {

class JudgeStepper {
public:
    // A repetition is under way (its window runs, a side latches) from here.
    static constexpr double START_PROGRESS = 0.3;
    // A v3 repetition that has not left its entry zone is under way only
    // from this progress on: the extreme P of a still limb follows its
    // jitter, which alone can reach the start.
    static constexpr double BEGUN_PROGRESS = 0.7;
    // A trunk leaning further than this voids an upper-body repetition.
    static constexpr double POSTURE_VOID_DEG = 35.0;
    // No repetition is that quick: a completion sooner after the entry is a
    // tracking glitch and waits (turning judges excepted).
    static constexpr double MIN_REP_SEC = 0.25;
    // After a count a v3 judge re-arms once its main measure lies this far
    // beyond the entry E, on the completing side, for this many frames in a
    // row: more than a tracked joint's jitter moves an angle.
    static constexpr double REARM_MARGIN_DEG = 6.0;
    static constexpr int REARM_FRAMES = 4;

    static void step(const JudgeRule& rule, const std::vector<double>& values, const PoseMetrics& m, double t,
        int slot, JudgeState& state, RepStats& stats, std::vector<JudgeEvent>& out);

    static ProbeReport probe(const JudgeRule& rule, const std::vector<double>& values, const PoseMetrics& m,
        double t, const JudgeState& state);
};

} // namespace tlw::zysb::judges
