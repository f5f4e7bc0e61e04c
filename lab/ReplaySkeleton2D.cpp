/*
 * Asks the callback for the joints anew on each draw, projects them to the control's current size
 * and paints the skeleton from those points.
 */
#include "lab/ReplaySkeleton2D.h"

#include "lab/ReplayLabTables.h"
#include "lab/ReplayLabViews.h"
#include "runtime/Canvas.h"

namespace tlw {

ReplaySkeleton2D::ReplaySkeleton2D(std::function<const WorldJoints*()> joints)
    : Control("skeleton_2d")
    , m_joints(std::move(joints))
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

void ReplaySkeleton2D::on_draw(Canvas& canvas)
{
    const WorldJoints* joints = m_joints ? m_joints() : nullptr;
    if (!joints)
        return;
    ScreenPoints at {};
    // All joints are projected before the first line, since each bone looks up two of them by
    // index; joint 0 is the origin for every one.
    for (int k = 0; k < JOINT_COUNT; ++k)
        at[k] = ReplayLabViews::project_2d((*joints)[k], (*joints)[0], size());
    for (const auto& [a, b] : ReplayLabTables::BONES)
        canvas.draw_line(at[a], at[b], BONE_WIDTH, ReplayLabTables::BONE);
    // The dots come after the lines so that they cover the line ends.
    for (int k = 0; k < JOINT_COUNT; ++k) {
        const bool hand = k == joint_index(Joint::HAND_L) || k == joint_index(Joint::HAND_R);
        canvas.fill_circle(at[k], JOINT_RADIUS, hand ? ReplayLabTables::HAND : ReplayLabTables::JOINT);
    }
}

} // namespace tlw
