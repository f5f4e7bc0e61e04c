/*
 * Keeps a target and a position per joint: set_targets() stores the targets, advance() moves the
 * positions toward them.
 */
#include "common/JointSmoother.h"

#include <cmath>

namespace tlw {

void JointSmoother::set_targets(std::span<const Vec2> joints, std::span<const float> confidence)
{
    const bool fresh = !m_started || joints.size() != m_position.size();
    if (fresh) {
        m_target.assign(joints.size(), Vec2 {});
        m_position.assign(joints.size(), Vec2 {});
        m_valid.assign(joints.size(), false);
    }
    for (size_t j = 0; j < joints.size(); ++j) {
        const float c = j < confidence.size() ? confidence[j] : 0.0f;
        const Vec2 p = joints[j];
        const bool valid = c > 0.0f && (p.x > 0.001f || p.y > 0.001f);
        m_valid[j] = valid;
        if (!valid)
            continue;
        m_target[j] = p;
        // On a fresh start a valid joint is put straight on its target instead of gliding in from
        // the origin.
        if (fresh)
            m_position[j] = p;
    }
    m_started = true;
}

void JointSmoother::advance(double dt)
{
    if (!m_started)
        return;
    // Two half steps cover the same way as one full step, so the easing does not depend on the
    // frame rate; at dt = 0.0625 the fraction is 1 - 1/e, about 0.63.
    const float a = static_cast<float>(1.0 - std::exp(-dt * RATE));
    for (size_t j = 0; j < m_position.size(); ++j) {
        if (m_valid[j])
            m_position[j] += (m_target[j] - m_position[j]) * a;
    }
}

bool JointSmoother::is_valid(int j) const
{
    return m_started && j >= 0 && j < size() && m_valid[static_cast<size_t>(j)];
}

// After reset() the old position is still returned, though is_valid() is false.
Vec2 JointSmoother::position(int j) const
{
    return j >= 0 && j < size() ? m_position[static_cast<size_t>(j)] : Vec2 {};
}

} // namespace tlw
