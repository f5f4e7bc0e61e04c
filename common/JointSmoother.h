#pragma once
// JointSmoother: eases a set of 2D joints toward their latest targets over
// time, an exponential approach at RATE per second. A joint counts while its
// confidence is above 0 and it is off the origin; an invalid joint keeps its
// last target and position. A change in the number of joints starts afresh.

#include "runtime/Geometry.h"

#include <span>
#include <vector>

namespace tlw {

class JointSmoother {
public:
    static constexpr float RATE = 16.0f;

    // `confidence` holds at least as many entries as `joints`; missing ones count as 0.
    void set_targets(std::span<const Vec2> joints, std::span<const float> confidence);
    // Moves every valid joint by the fraction 1 - e^(-dt * RATE) of its way (dt in seconds).
    void advance(double dt);
    void reset() { m_started = false; }

    bool is_valid(int j) const;
    Vec2 position(int j) const;
    int size() const { return static_cast<int>(m_position.size()); }

private:
    std::vector<Vec2> m_target;
    std::vector<Vec2> m_position;
    std::vector<bool> m_valid;
    bool m_started = false;
};

} // namespace tlw
