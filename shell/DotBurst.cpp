/*
 * Fixes a direction, green level and distance for each dot at construction, so drawing depends
 * only on the age that on_update adds up. Once the age reaches SECONDS the node queues itself for
 * freeing.
 */
#include "shell/DotBurst.h"

#include "platform/Rng.h"
#include "runtime/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

// A 32-bit draw divided by 2^32, so the result runs from 0 to just under 1.
double real(Rng& rng) { return static_cast<double>(rng.next_u32()) / 4294967296.0; }

} // namespace

DotBurst::DotBurst(Vec2 at, Rng& rng)
    : Node("burst")
    , m_at(at)
{
    for (int i = 0; i < DOTS; ++i) {
        double angle = 2 * std::numbers::pi * i / DOTS;
        Dot& dot = m_dots[static_cast<size_t>(i)];
        dot.direction = { static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)) };
        dot.green = static_cast<float>(0.6 + 0.4 * real(rng));
        dot.distance = static_cast<float>(80 + 80 * real(rng));
    }
}

void DotBurst::on_update(double dt)
{
    m_age += dt;
    if (m_age >= SECONDS)
        free_later();
}

void DotBurst::on_draw(Canvas& canvas)
{
    // Without the cap, a draw after SECONDS would make 1 - t negative and the alpha cast would
    // wrap.
    double t = std::min(1.0, m_age / SECONDS);
    // At t = 0.5 a dot has covered 1 - 0.25 = 75% of its distance.
    float out = static_cast<float>(1 - (1 - t) * (1 - t)); // quadratic ease-out
    auto alpha = static_cast<uint8_t>(std::lround(255 * (1 - t)));
    for (const Dot& dot : m_dots) {
        Color tint { 255, static_cast<uint8_t>(std::lround(255 * dot.green)), 51, alpha };
        Vec2 at = m_at + dot.direction * (dot.distance * out);
        canvas.fill_rect({ at.x - DOT_SIZE / 2, at.y - DOT_SIZE / 2, DOT_SIZE, DOT_SIZE }, tint);
    }
}

} // namespace tlw
