#include "zysb/judges/BodyTracker.h"

#include <algorithm>

namespace tlw::zysb::judges {

namespace {

double blend_factor(double dt, double tau)
{
    if (dt <= 0.0)
        return 0.0;
    return 1.0 - std::exp(-dt / tau);
}

V3 trunk_line(const std::array<V3, 25>& j, V3 fallback) { return unit_or(j[20] - j[0], fallback); }

// The joints of the arms and legs near the trunk: shoulders and elbows,
// hips and knees. They never move as fast as the hands and feet can (a
// dropped arm's hand, a punch), so a jump there is the camera's.
bool is_arm_joint(size_t j) { return j == 4 || j == 5 || j == 8 || j == 9; }
bool is_leg_joint(size_t j) { return j == 12 || j == 13 || j == 16 || j == 17; }

} // namespace

void BodyTracker::update(double t, const std::array<V3, 25>& joints)
{
    if (!m_started) {
        m_joints = joints;
        m_raw = joints;
        m_arms_jump_t = -1e9;
        m_legs_jump_t = -1e9;
        m_up = trunk_line(joints, { 0.0, 1.0, 0.0 });
        m_pelvis = joints[0];
        m_last_t = t;
        m_started = true;
        m_frames = 1;
        return;
    }
    double dt = t - m_last_t;
    m_last_t = t;
    if (dt > 0.0) {
        // Frames that arrive close together are taken as a thirtieth of a
        // second apart, so that a centimetre of jitter is never a jump.
        const double step = JUMP_SPEED * std::max(dt, 1.0 / 30.0);
        for (size_t i = 0; i < joints.size(); ++i) {
            if (length(joints[i] - m_raw[i]) <= step)
                continue;
            if (is_arm_joint(i))
                m_arms_jump_t = t;
            else if (is_leg_joint(i))
                m_legs_jump_t = t;
        }
    }
    m_raw = joints;
    // The first frames are averaged evenly, so that the noise of the one
    // frame every estimate starts from fades as fast as it can.
    ++m_frames;
    double a = std::max(blend_factor(dt, SMOOTH_SEC), 1.0 / m_frames);
    for (size_t i = 0; i < joints.size(); ++i)
        m_joints[i] = m_joints[i] + (joints[i] - m_joints[i]) * a;
    double v = blend_factor(dt, VERTICAL_SEC);
    m_up = unit_or(m_up + (trunk_line(m_joints, m_up) - m_up) * v, m_up);
    double p = blend_factor(dt, PELVIS_SEC);
    m_pelvis = m_pelvis + (m_joints[0] - m_pelvis) * p;
}

BodyAxes BodyTracker::axes(bool flat) const
{
    BodyAxes axes;
    axes.up = m_up;
    axes.pelvis_rest = m_pelvis;
    axes.flat = flat;
    return axes;
}

} // namespace tlw::zysb::judges
