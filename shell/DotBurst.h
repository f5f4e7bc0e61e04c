#pragma once
// DotBurst: the layout-preview tool's hit effect: 12 dots that fly out from
// a point in the directions 360° × i ÷ 12, each to its own distance, over
// 0.6 s with a quadratic ease-out while fading, then the burst frees itself.

#include "runtime/Node.h"

#include <array>

namespace tlw {

class Rng;

class DotBurst : public Node {
public:
    static constexpr int DOTS = 12;
    static constexpr double SECONDS = 0.6;
    static constexpr float DOT_SIZE = 16;

    // Draws each dot's tint (1, 0.6 to 1, 0.2) and distance (80 to 160 px) from `rng`.
    DotBurst(Vec2 at, Rng& rng);

protected:
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    struct Dot {
        Vec2 direction;
        float distance = 0;
        float green = 1;
    };

    Vec2 m_at;
    std::array<Dot, DOTS> m_dots {};
    double m_age = 0;
};

} // namespace tlw
