#pragma once
// ReplaySkeleton2D: the replay lab's flat front view of the current frame's
// world joints: joints taken relative to the spine base, raised by 0.35 m,
// 0.42 view heights a metre, depth dropped and x not mirrored; the 24 bones
// as lines, then the joints as dots, the hands green. Lets the mouse through.

#include "common/Joints.h"
#include "runtime/Control.h"

#include <functional>

namespace tlw {

class ReplaySkeleton2D : public Control {
public:
    static constexpr float BONE_WIDTH = 4;
    static constexpr float JOINT_RADIUS = 6;

    // `joints`: the current frame's joints, or null without frames.
    explicit ReplaySkeleton2D(std::function<const WorldJoints*()> joints);

protected:
    void on_draw(Canvas& canvas) override;

private:
    std::function<const WorldJoints*()> m_joints;
};

} // namespace tlw
