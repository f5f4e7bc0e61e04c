// GameScreen: the responses to a scored action ("FIRE", "BACKGROUNDMOVE"),
// the bullet hit test, the single-hand grab and the grip values.
#include "game/GameScreen.h"

#include "common/Sensor.h"
#include "game/GamePlayRules.h"
#include "runtime/App.h"
#include "runtime/ParticleBurst.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tlw {

void GameScreen::_fire(Vec2 point)
{
    auto& s = m_state;
    if (s.fire_spawner) {
        // A single shot takes a point of the centred frame, y up.
        s.fire_spawner->generate({ point.x - W / 2, H / 2 - point.y }, true);
        const auto& fire = TProgram::field(TProgram::field(s.data, "User"), "FIRE");
        _effect(point, static_cast<int>(TProgram::whole(TProgram::field(fire, "EffectIndex"), 0)));
        return;
    }
    Node* layer = s.effect_layer.get();
    if (layer == nullptr)
        return;
    // No bullets: a spray of sparks from the bottom centre towards the point.
    const Vec2 from = FIRE_FALLBACK_ORIGIN;
    ParticleSettings spray;
    spray.amount = 12;
    spray.lifetime = 0.6;
    spray.direction = std::atan2(point.y - from.y, point.x - from.x);
    spray.spread = 8.0f * std::numbers::pi_v<float> / 180.0f;
    spray.speed_min = 700;
    spray.speed_max = 900;
    spray.gravity = { 0, 0 };
    spray.colors = { { 0, { 255, 179, 51, 255 } } };
    spray.scale_start = spray.scale_end = 1;
    spray.seed = (uint64_t(s.rng.next_u32()) << 32) | s.rng.next_u32() | 1u;
    auto& burst = layer->add<ParticleBurst>("FireBurst", spray);
    burst.set_position(from);
    burst.set_free_when_done(false);
    Weak<Node> handle = burst.weak();
    burst.after(1.0, [handle] {
        if (handle)
            handle->free_later();
    });
}

void GameScreen::_bg_step()
{
    m_state.bg_strip.step();
}

void GameScreen::_grab_one(Vec2 point, int slot)
{
    auto& s = m_state;
    if (!(s.cursor_box.x > 0) || !(s.cursor_box.y > 0))
        return;
    collect_targets();
    const Rect hand = GamePlayRules::box_around(point, s.cursor_box);
    Guest* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < s.live_targets.size(); ++i) {
        Guest* target = s.live_targets[i];
        if (!target->alive || !GamePlayRules::overlaps(hand, s.target_boxes[i]))
            continue;
        const Vec2 anchor = s.target_boxes[i].center();
        const float d = std::hypot(anchor.x - point.x, anchor.y - point.y);
        if (d < best) {
            best = d;
            nearest = target;
        }
    }
    if (nearest != nullptr)
        _on_hit(*nearest, slot, point);
}

void GameScreen::_check_bullets()
{
    auto& s = m_state;
    if (!s.fire_spawner)
        return;
    // A bullet is not used up by a hit: it flies on.
    for (Guest* bullet : s.fire_spawner->live_guests())
        _check_touch(bullet->screen_centre(), 0, bullet->box);
}

Vec2 GameScreen::primary_grip() const
{
    auto* sensor = app() != nullptr ? app()->service<Sensor>() : nullptr;
    return sensor != nullptr ? sensor->get_grip(_primary_slot()) : Vec2 {};
}

} // namespace tlw
