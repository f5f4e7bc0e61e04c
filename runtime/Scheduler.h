#pragma once
// Scheduler: the frame loop's timers and task wake-ups, run once per frame in
// the task phase (App::step). Three kinds of work:
//  - one-shot timers: count real frame time, never held by the pause;
//  - task waits (wait_seconds, next_frame): count only frames in which the
//    owning node runs, so the whole-app pause holds them;
//  - frame hooks (tweens and the like): called every frame with the delta.
// Everything belongs to an owner and is dropped once that owner is gone; a
// wake-up of a task whose root was destroyed is dropped too.

#include "runtime/Lifetime.h"
#include "runtime/Task.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace tlw {

class Node;

class Scheduler {
public:
    using TimerId = uint64_t;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `fn` once after `seconds` of frame time, unless the owner is gone first.
    TimerId add_timer(LifetimeObserver owner, double seconds, std::function<void()> fn);
    void cancel_timer(TimerId id);

    // Calls `fn(dt)` in every task phase until it returns false or the owner is gone.
    void add_frame_hook(LifetimeObserver owner, std::function<bool(double dt)> fn);

    void add_sleep(const TaskContext& context, double seconds, std::coroutine_handle<> h);
    void add_next_frame(const TaskContext& context, std::coroutine_handle<> h);
    // Resumes `h` in this frame's task phase (or the next one, when called after it).
    void resume_soon(const TaskContext& context, std::coroutine_handle<> h);

    // The task phase: timers, frame hooks, waits, then every queued wake-up.
    void run_frame(double dt);

    size_t pending_timers() const { return m_timers.size(); }
    size_t pending_waits() const { return m_sleeps.size() + m_next_frames.size() + m_ready.size(); }

private:
    struct Timer {
        TimerId id;
        LifetimeObserver owner;
        double remaining;
        std::function<void()> fn;
    };
    struct Hook {
        LifetimeObserver owner;
        std::function<bool(double)> fn;
    };
    struct Wait {
        TaskContext context;
        std::coroutine_handle<> handle;
        double remaining = 0;
    };

    static bool owner_runs(const TaskContext& context);
    static bool still_wanted(const TaskContext& context);
    void run_timers(double dt);
    void run_hooks(double dt);
    void run_waits(double dt);
    void run_ready();

    TimerId m_next_timer_id = 1;
    std::vector<Timer> m_timers;
    std::vector<Hook> m_hooks;
    std::vector<Wait> m_sleeps;
    std::vector<Wait> m_next_frames;
    std::vector<Wait> m_ready;
};

} // namespace tlw
