#pragma once
// Tween: values animated over time with an easing curve, owned by a node.
// Steps run one after another; parallel() makes the next step run alongside
// the one before it, and a group of parallel steps ends with its longest.
// A tween advances in the frame's task phase (a Scheduler frame hook) by the
// frame's delta, only in frames in which its owner runs: the whole-app pause
// holds it where it stands unless the owner keeps running. It ends with its
// owner, or when kill()ed, without calling on_finished.
//
//   auto t = Tween::create(panel);
//   t->move_to({ 0, 100 }, 0.4, { Curve::BACK, EaseMode::EASE_OUT })
//    .parallel().fade_to(1, 0.4)
//    .wait(1)
//    .call([&] { ... });
//   t->on_finished = [&] { ... };

#include "runtime/Easing.h"
#include "runtime/Geometry.h"
#include "runtime/Lifetime.h"

#include <deque>
#include <functional>
#include <memory>

namespace tlw {

class Node;

class Tween {
public:
    // A tween of `owner`, which must be in the tree; it starts in the next task phase.
    static std::shared_ptr<Tween> create(Node& owner);
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // A value from `from` to `to` over `seconds`, handed to `set` every frame.
    Tween& value(std::function<void(float)> set, float from, float to, double seconds, Easing easing = {});
    Tween& value(std::function<void(Vec2)> set, Vec2 from, Vec2 to, double seconds, Easing easing = {});
    Tween& value(std::function<void(Color)> set, Color from, Color to, double seconds, Easing easing = {});
    // The owner's own properties, from where they stand when the step starts.
    Tween& move_to(Vec2 position, double seconds, Easing easing = {});
    Tween& scale_to(Vec2 scale, double seconds, Easing easing = {});
    Tween& rotate_to(float radians, double seconds, Easing easing = {});
    Tween& fade_to(float opacity, double seconds, Easing easing = {});
    Tween& wait(double seconds);
    Tween& call(std::function<void()> fn);
    // The next step runs alongside the one added last.
    Tween& parallel();

    // Stops where it stands; on_finished is not called.
    void kill();
    bool is_running() const { return !m_done && m_owner_alive.alive(); }
    // Seconds advanced so far (frames held by the pause do not count).
    double elapsed() const { return m_elapsed; }

    // Called once, when the last step ends.
    std::function<void()> on_finished;

private:
    struct Step {
        double duration = 0;
        Easing easing;
        std::function<void()> start; // reads the starting value, if the step needs one
        std::function<void(double eased)> apply;
        bool started = false;
    };
    // Deques: steps added from a step's own callback move nothing that runs.
    struct Group {
        std::deque<Step> steps;
        double duration() const;
    };

    Tween() = default;
    Tween& add(Step step);
    bool advance(double dt); // false once done

    Node* m_owner = nullptr; // valid while m_owner_alive
    LifetimeObserver m_owner_alive;
    std::deque<Group> m_groups;
    size_t m_current = 0;
    double m_group_time = 0;
    double m_elapsed = 0;
    bool m_next_parallel = false;
    bool m_done = false;
};

} // namespace tlw
