#pragma once
// ActionEvent: one event of an exercise judge, as HInput emits it.

#include <string>

namespace tlw {

enum class ActionStage : int { PROGRESS = 1, COMPLETE = 2, CANCEL = 3 };

struct ActionEvent {
    int person_id = 0;        // the score slot
    std::string name;         // the judge's name ("arm_curl", "squat_v3", ...)
    int stage = 1;            // 1 progress, 2 complete, 3 cancel
    double progress = 0;      // 0 to 1 of the repetition
    double value = -1;        // progress events: the joint a coach hint points at; below 0 none

    bool is(ActionStage s) const { return stage == static_cast<int>(s); }
};

} // namespace tlw
