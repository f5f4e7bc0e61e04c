/*
 * Turns linear progress into eased progress. ease() clamps t and settles both ends itself, then
 * builds all three modes from the single "in" form that ease_in() gives for each curve.
 */
#include "runtime/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr double PI = std::numbers::pi;

double bounce_out(double t)
{
    // Four parabolas joined end to end. The first reaches 1 at t = 1 / 2.75, since 7.5625 is 2.75
    // squared; the later ones dip to 0.75, 0.9375 and 0.984375 before returning to 1.
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Each curve's "in" form; the other modes are made from it.
double ease_in(Curve curve, double t)
{
    switch (curve) {
    case Curve::LINEAR:
        return t;
    case Curve::SINE:
        return 1 - std::cos(t * PI / 2);
    case Curve::QUAD:
        return t * t;
    case Curve::CUBIC:
        return t * t * t;
    case Curve::QUART:
        return t * t * t * t;
    case Curve::QUINT:
        return t * t * t * t * t;
    case Curve::EXPO:
        return t <= 0 ? 0 : std::pow(2, 10 * t - 10);
    case Curve::CIRC:
        return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case Curve::BACK: {
        constexpr double c1 = 1.70158, c3 = c1 + 1;
        return c3 * t * t * t - c1 * t * t;
    }
    case Curve::ELASTIC:
        if (t <= 0 || t >= 1)
            return t <= 0 ? 0 : 1;
        return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * PI / 3));
    case Curve::BOUNCE:
        return 1 - bounce_out(1 - t);
    }
    return t;
}

} // namespace

double ease(Easing easing, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // The ends are returned exactly, free of the rounding that cos() or pow() could leave.
    if (t == 0 || t == 1)
        return t;
    switch (easing.mode) {
    case EaseMode::EASE_IN:
        return ease_in(easing.curve, t);
    case EaseMode::EASE_OUT:
        return 1 - ease_in(easing.curve, 1 - t);
    case EaseMode::EASE_IN_OUT:
        // Two half-size copies, the second turned around. With QUAD, t = 0.25 gives 0.125 and t =
        // 0.75 gives 0.875.
        return t < 0.5 ? ease_in(easing.curve, 2 * t) / 2 : 1 - ease_in(easing.curve, 2 - 2 * t) / 2;
    }
    return t;
}

} // namespace tlw
