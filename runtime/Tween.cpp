/*
 * Runs queued animation steps on a node, group after group, with the steps of one group side by
 * side. The builder methods append Steps through add(), and a frame hook set up in create() calls
 * advance() each frame until the tween is done, killed or without its owner. A step's start runs
 * once when its group is reached, and its apply then gets the eased progress each frame. The owner
 * is held by raw pointer, so its lifetime is checked before use and after each callback.
 */
#include "runtime/Tween.h"

#include "runtime/App.h"
#include "runtime/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tlw {

namespace {

float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

uint8_t lerp_channel(uint8_t a, uint8_t b, double t)
{
    // Clamping matters if the progress leaves 0..1: from 200 to 250 at 1.2 gives 260, which is
    // stored as 255 and does not wrap round to 4.
    return static_cast<uint8_t>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
}

} // namespace

// A group lasts as long as its longest step.
double Tween::Group::duration() const
{
    double longest = 0;
    for (auto& step : steps)
        longest = std::max(longest, step.duration);
    return longest;
}

std::shared_ptr<Tween> Tween::create(Node& owner)
{
    assert(owner.app() && "Tween::create() on a node outside the tree");
    std::shared_ptr<Tween> tween(new Tween());
    tween->m_owner = &owner;
    tween->m_owner_alive = owner.lifetime().observe();
    if (!owner.app()) {
        tween->m_done = true; // nothing would ever advance it
        return tween;
    }
    // The hook holds the shared pointer, so the tween runs on even if the caller drops its own.
    owner.app()->scheduler().add_frame_hook(owner.lifetime().observe(), [tween](double dt) {
        if (tween->m_done)
            return false;
        // Must come before can_process(), which goes through the raw owner pointer.
        if (!tween->m_owner_alive.alive()) {
            tween->m_done = true;
            return false;
        }
        if (!tween->m_owner->can_process())
            return true; // held by the pause
        return tween->advance(dt);
    });
    return tween;
}

Tween::~Tween() = default;

Tween& Tween::add(Step step)
{
    step.duration = std::max(0.0, step.duration);
    // parallel() counts for the next step only: a, parallel(), b, c makes the groups {a, b} and
    // {c}.
    if (!m_next_parallel || m_groups.empty())
        m_groups.emplace_back();
    m_groups.back().steps.push_back(std::move(step));
    m_next_parallel = false;
    return *this;
}

Tween& Tween::parallel()
{
    m_next_parallel = true;
    return *this;
}

Tween& Tween::value(std::function<void(float)> set, float from, float to, double seconds, Easing easing)
{
    return add(Step { seconds, easing, nullptr, [set = std::move(set), from, to](double e) { set(lerp(from, to, e)); } });
}

Tween& Tween::value(std::function<void(Vec2)> set, Vec2 from, Vec2 to, double seconds, Easing easing)
{
    return add(Step { seconds, easing, nullptr, [set = std::move(set), from, to](double e) {
                         set(Vec2 { lerp(from.x, to.x, e), lerp(from.y, to.y, e) });
                     } });
}

Tween& Tween::value(std::function<void(Color)> set, Color from, Color to, double seconds, Easing easing)
{
    return add(Step { seconds, easing, nullptr, [set = std::move(set), from, to](double e) {
                         set(Color { lerp_channel(from.r, to.r, e), lerp_channel(from.g, to.g, e),
                             lerp_channel(from.b, to.b, e), lerp_channel(from.a, to.a, e) });
                     } });
}

Tween& Tween::move_to(Vec2 position, double seconds, Easing easing)
{
    // The start value is read when the step begins, not when it is queued, so chained moves
    // continue from wherever the node is by then. The two closures share it through the pointer.
    auto from = std::make_shared<Vec2>();
    return add(Step { seconds, easing, [this, from] { *from = m_owner->position(); },
        [this, from, position](double e) {
            m_owner->set_position({ lerp(from->x, position.x, e), lerp(from->y, position.y, e) });
        } });
}

Tween& Tween::scale_to(Vec2 scale, double seconds, Easing easing)
{
    auto from = std::make_shared<Vec2>();
    return add(Step { seconds, easing, [this, from] { *from = m_owner->scale(); },
        [this, from, scale](double e) { m_owner->set_scale({ lerp(from->x, scale.x, e), lerp(from->y, scale.y, e) }); } });
}

Tween& Tween::rotate_to(float radians, double seconds, Easing easing)
{
    auto from = std::make_shared<float>();
    return add(Step { seconds, easing, [this, from] { *from = m_owner->rotation(); },
        [this, from, radians](double e) { m_owner->set_rotation(lerp(*from, radians, e)); } });
}

Tween& Tween::fade_to(float opacity, double seconds, Easing easing)
{
    auto from = std::make_shared<float>();
    return add(Step { seconds, easing, [this, from] { *from = m_owner->opacity(); },
        [this, from, opacity](double e) { m_owner->set_opacity(lerp(*from, opacity, e)); } });
}

Tween& Tween::wait(double seconds) { return add(Step { seconds, {}, nullptr, nullptr }); }

// The function sits in `start`, which runs once; the zero duration adds no time of its own.
Tween& Tween::call(std::function<void()> fn)
{
    return add(Step { 0, {}, std::move(fn), nullptr });
}

// The node stays as the last applied step left it, and on_finished does not run.
void Tween::kill() { m_done = true; }

bool Tween::advance(double dt)
{
    m_elapsed += dt;
    double left = dt;
    while (m_current < m_groups.size()) {
        // Steps and callbacks may kill the tween, destroy its owner or add steps.
        double duration = m_groups[m_current].duration();
        // Time left over from one group goes into the next within the same frame: with a 0.3 s
        // group and dt = 0.5, the group ends and the next one begins 0.2 s in.
        m_group_time += left;
        double t = std::min(m_group_time, duration);
        for (size_t i = 0; i < m_groups[m_current].steps.size(); ++i) {
            Step& step = m_groups[m_current].steps[i];
            if (!step.started) {
                step.started = true;
                if (step.start)
                    step.start();
                if (m_done || !m_owner_alive.alive())
                    return false;
            }
            if (step.apply) {
                // A zero duration goes straight to the end value without dividing by zero. A step
                // shorter than its group is applied at 1.0 each frame until the group ends.
                double local = step.duration <= 0 ? 1.0 : std::min(t / step.duration, 1.0);
                step.apply(ease(step.easing, local));
                if (m_done || !m_owner_alive.alive())
                    return false;
            }
        }
        // The tolerance ends a group whose summed frame times fall short of the duration by
        // rounding alone, which saves an extra frame.
        if (m_group_time + 1e-9 < duration)
            return true;
        // Within that tolerance the difference can be slightly negative, so it is held at 0.
        left = std::max(0.0, m_group_time - duration);
        m_group_time = 0;
        ++m_current;
    }
    m_done = true;
    if (on_finished) {
        // Moved to a local first, so the callback can assign on_finished without destroying the
        // function that is running.
        auto finished = std::move(on_finished);
        on_finished = nullptr;
        finished();
    }
    return false;
}

} // namespace tlw
