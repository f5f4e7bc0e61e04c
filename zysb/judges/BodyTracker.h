#pragma once
// BodyTracker: one person's joints as the judges see them. It smooths the
// joints lightly (noise of a depth camera is a centimetre or two), keeps a
// slow estimate of the person's vertical from the trunk line (the camera's y
// axis is not trusted: a tilted camera leans every body), and a slow average
// of the pelvis for sideways drift. Costs a few hundred flops a frame.

#include "zysb/judges/PoseMetrics.h"

#include <array>

namespace tlw::zysb::judges {

class BodyTracker {
public:
    // Joint smoothing time constant, and the vertical's (seconds).
    static constexpr double SMOOTH_SEC = 0.12;
    static constexpr double VERTICAL_SEC = 3.0;
    static constexpr double PELVIS_SEC = 3.0;
    // Frames averaged before the joints are judged: a single first frame
    // carries the camera's whole jitter.
    static constexpr int SETTLE_FRAMES = 3;
    // A shoulder, elbow, hip or knee whose reading moves faster than this
    // (metres a second) has jumped: the camera lost it and placed it
    // elsewhere. Its limbs stay unsteady for a moment after the last jump.
    static constexpr double JUMP_SPEED = 5.0;
    static constexpr double UNSTEADY_SEC = 0.3;

    // Takes a new frame at time t (seconds, rising). The first frame after
    // reset() starts every estimate from that frame.
    void update(double t, const std::array<V3, 25>& joints);
    void reset() { m_started = false; }
    bool started() const { return m_started; }
    bool settled() const { return m_started && m_frames >= SETTLE_FRAMES; }
    double last_time() const { return m_last_t; }

    const std::array<V3, 25>& joints() const { return m_joints; }
    // A joint of the arms (or of the legs) jumped within UNSTEADY_SEC of
    // the last frame.
    bool arms_unsteady() const { return m_last_t - m_arms_jump_t < UNSTEADY_SEC; }
    bool legs_unsteady() const { return m_last_t - m_legs_jump_t < UNSTEADY_SEC; }
    // The axes for an analysis of these or other joints, in 3D or flat.
    BodyAxes axes(bool flat) const;

private:
    std::array<V3, 25> m_joints {};
    V3 m_up { 0.0, 1.0, 0.0 };
    V3 m_pelvis;
    double m_last_t = 0.0;
    std::array<V3, 25> m_raw {};
    double m_arms_jump_t = -1e9;
    double m_legs_jump_t = -1e9;
    int m_frames = 0;
    bool m_started = false;
};

} // namespace tlw::zysb::judges
