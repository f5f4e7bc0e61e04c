#pragma once
// Easing curves for tweens: a curve and a mode map the linear progress t in
// [0, 1] to the eased progress (0 at 0 and 1 at 1; back and elastic overshoot
// in between).

namespace tlw {

enum class Curve { LINEAR, SINE, QUAD, CUBIC, QUART, QUINT, EXPO, CIRC, BACK, ELASTIC, BOUNCE };
enum class EaseMode { EASE_IN, EASE_OUT, EASE_IN_OUT };

struct Easing {
    Curve curve = Curve::LINEAR;
    EaseMode mode = EaseMode::EASE_IN_OUT;
};

double ease(Easing easing, double t);

} // namespace tlw
