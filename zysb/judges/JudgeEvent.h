#pragma once
// JudgeEvent: one event of the engine, before an adapter shapes it for the
// live action-event channel or for the offline records.

#include "zysb/judges/JudgeRule.h"

namespace tlw::zysb::judges {

enum class CancelReason : unsigned char { NONE = 0, POSTURE = 1, WINDOW = 2, LEFT_POSE = 3 };

struct JudgeEvent {
    const JudgeRule* rule = nullptr;
    int slot = 0;
    int stage = 1;         // 1 progress, 2 complete, 3 cancel
    bool is_entry = false; // the progress event of an entry (progress 0)
    double progress = 0.0;
    int hint_joint = -1;   // progress: the joint a coach hint points at
    // Complete and cancel: the repetition's compensation and posture.
    double comp_over = 0.0;
    double trunk = -1.0;
    double yaw = -1.0;
    double twist = -1.0;
    CancelReason cancel_reason = CancelReason::NONE;
};

} // namespace tlw::zysb::judges
