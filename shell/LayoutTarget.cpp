/*
 * Animates one target from its accumulated age. While it is alive, on_update() moves it or waits
 * out its stay; once leave() has cleared the flag, by time or by a caller, later updates fade it
 * and then free it. Each update ends in place(), which recomputes the transform from the age.
 */
#include "shell/LayoutTarget.h"

#include "runtime/Canvas.h"
#include "runtime/Texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

LayoutTarget::LayoutTarget(std::shared_ptr<Texture> texture, Vec2 box, TargetMotion motion)
    : Control("target")
    , m_texture(std::move(texture))
    , m_box(box)
    , m_motion(motion)
    , m_centre(motion.from)
{
    set_pointer_policy(PointerPolicy::IGNORE);
    place();
}

void LayoutTarget::leave()
{
    m_alive = false;
}

bool LayoutTarget::overlaps(Vec2 centre, Vec2 box) const
{
    // Boxes that only meet at an edge do not count: two boxes 100 wide with centres 100 apart give
    // 100 < 100.
    return std::fabs(centre.x - m_centre.x) < (box.x + m_box.x) / 2
        && std::fabs(centre.y - m_centre.y) < (box.y + m_box.y) / 2;
}

void LayoutTarget::on_update(double dt)
{
    m_age += dt;
    if (m_alive) {
        if (m_motion.travel_seconds > 0) {
            // Capped at 1 so a long frame does not carry the target past its end point.
            double t = std::min(1.0, m_age / m_motion.travel_seconds);
            m_centre = m_motion.from + (m_motion.to - m_motion.from) * static_cast<float>(t);
            if (t >= 1.0)
                leave();
        } else if (m_age >= m_motion.stay_seconds) {
            leave();
        }
    } else {
        m_fade += dt;
        set_opacity(static_cast<float>(1.0 - std::min(1.0, m_fade / FADE_SECONDS)));
        // Deferred, because place() below still uses this object.
        if (m_fade >= FADE_SECONDS)
            free_later();
    }
    place();
}

void LayoutTarget::place()
{
    // The position is where the pivot, the box's centre, lands.
    set_rect({ m_centre.x, m_centre.y, m_box.x, m_box.y });
    set_pivot(m_box / 2);
    // Halfway through the growth, at 0.1 s, this is 0.1 + 0.9 * 0.5 = 0.55.
    float grown = static_cast<float>(0.1 + 0.9 * std::min(1.0, m_age / GROW_SECONDS));
    set_scale({ grown, grown });
    if (m_motion.sway_degrees != 0) {
        // From minus the angle to plus the angle and back, half a second each way.
        double phase = std::cos(std::numbers::pi * m_age / SWAY_HALF_SECONDS);
        set_rotation(static_cast<float>(-phase * m_motion.sway_degrees * std::numbers::pi / 180.0));
    }
}

void LayoutTarget::on_draw(Canvas& canvas)
{
    if (m_texture)
        canvas.draw_texture(*m_texture, { 0, 0, m_box.x, m_box.y });
}

} // namespace tlw
