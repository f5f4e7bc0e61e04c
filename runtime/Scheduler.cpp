/*
 * Collects timers, frame hooks and suspended coroutines and releases them in run_frame(). The
 * schedule_ functions take the scheduler out of a task's context, which must hold one, and pass
 * the coroutine on. Timers and hooks call their functions directly, while coroutines that are due
 * gather in m_ready and are resumed at the end of the frame by run_ready(). The lists are changed
 * by the very code they call, so they are moved aside or settled before anything runs.
 */
#include "runtime/Scheduler.h"

#include "runtime/Node.h"

#include <cassert>

namespace tlw {

void schedule_sleep(const TaskContext& context, double seconds, std::coroutine_handle<> h)
{
    assert(context.scheduler && "wait_seconds() in a task that no node started");
    context.scheduler->add_sleep(context, seconds, h);
}

void schedule_next_frame(const TaskContext& context, std::coroutine_handle<> h)
{
    assert(context.scheduler && "next_frame() in a task that no node started");
    context.scheduler->add_next_frame(context, h);
}

void schedule_resume(const TaskContext& context, std::coroutine_handle<> h)
{
    assert(context.scheduler && "a task that no node started was woken");
    context.scheduler->resume_soon(context, h);
}

// Unlike a sleep, this wait runs on a plain timer, so it counts down even while the owning node
// does not run. The context is captured by value because the timer outlasts this call.
void schedule_timer(const TaskContext& context, double seconds, std::coroutine_handle<> h)
{
    assert(context.scheduler && "timer_seconds() in a task that no node started");
    Scheduler* scheduler = context.scheduler;
    scheduler->add_timer(context.anchor, seconds, [scheduler, context, h] { scheduler->resume_soon(context, h); });
}

void schedule_frame_always(const TaskContext& context, std::coroutine_handle<> h)
{
    assert(context.scheduler && "next_frame_always() in a task that no node started");
    Scheduler* scheduler = context.scheduler;
    // A hook added in the task phase first runs in the next frame's.
    scheduler->add_frame_hook(context.anchor, [scheduler, context, h](double) {
        scheduler->resume_soon(context, h);
        return false;
    });
}

Scheduler::TimerId Scheduler::add_timer(LifetimeObserver owner, double seconds, std::function<void()> fn)
{
    TimerId id = m_next_timer_id++;
    m_timers.push_back({ id, std::move(owner), seconds, std::move(fn) });
    return id;
}

// Clears the function and leaves the entry in place; the next run_timers() skips and erases it.
// Until then it still counts in pending_timers(), and an unknown id does nothing.
void Scheduler::cancel_timer(TimerId id)
{
    for (auto& timer : m_timers)
        if (timer.id == id)
            timer.fn = nullptr;
}

void Scheduler::add_frame_hook(LifetimeObserver owner, std::function<bool(double)> fn)
{
    m_hooks.push_back({ std::move(owner), std::move(fn) });
}

void Scheduler::add_sleep(const TaskContext& context, double seconds, std::coroutine_handle<> h)
{
    m_sleeps.push_back({ context, h, seconds });
}

void Scheduler::add_next_frame(const TaskContext& context, std::coroutine_handle<> h)
{
    m_next_frames.push_back({ context, h, 0 });
}

void Scheduler::resume_soon(const TaskContext& context, std::coroutine_handle<> h)
{
    m_ready.push_back({ context, h, 0 });
}

// Both must still exist: the anchor and the owning node.
bool Scheduler::still_wanted(const TaskContext& context)
{
    return context.anchor.alive() && context.owner;
}

bool Scheduler::owner_runs(const TaskContext& context)
{
    Node* owner = context.owner.get();
    return owner && owner->can_process();
}

// The order matters. Timers, hooks and waits can all queue wake-ups, and run_ready() comes last to
// resume them in the same frame. A task that asks for the next frame while being resumed is queued
// after run_waits() and so really waits for the next one.
void Scheduler::run_frame(double dt)
{
    run_timers(dt);
    run_hooks(dt);
    run_waits(dt);
    run_ready();
}

void Scheduler::run_timers(double dt)
{
    // Timers added by a firing timer start counting next frame.
    std::vector<std::function<void()>> due;
    for (auto& timer : m_timers) {
        if (!timer.fn || timer.owner.expired())
            continue;
        timer.remaining -= dt;
        // The tolerance absorbs rounding: taking 0.1 from 1.0 ten times leaves about 1.4e-16, not
        // 0, and a bare test against zero would fire one frame late.
        if (timer.remaining <= 1e-9)
            due.push_back(std::move(timer.fn));
    }
    // The list is tidied before the callbacks run, so they can add or cancel timers with no loop
    // over it in progress.
    std::erase_if(m_timers, [](const Timer& t) { return !t.fn || t.owner.expired(); });
    for (auto& fn : due)
        fn();
}

void Scheduler::run_hooks(double dt)
{
    // Moved aside because a hook may add others, and growing the vector during the loop would
    // invalidate its iterators.
    auto hooks = std::move(m_hooks);
    m_hooks.clear();
    std::vector<Hook> kept;
    for (auto& hook : hooks) {
        if (hook.owner.expired())
            continue;
        if (hook.fn(dt))
            kept.push_back(std::move(hook));
    }
    // Hooks added while running go after the ones kept.
    for (auto& added : m_hooks)
        kept.push_back(std::move(added));
    m_hooks = std::move(kept);
}

void Scheduler::run_waits(double dt)
{
    // Taken out first, since waits whose owner is paused go back into m_next_frames inside the
    // loop.
    auto next_frames = std::move(m_next_frames);
    m_next_frames.clear();
    for (auto& wait : next_frames) {
        if (!still_wanted(wait.context))
            continue;
        if (owner_runs(wait.context))
            m_ready.push_back(wait);
        else
            m_next_frames.push_back(wait);
    }

    std::vector<Wait> sleeping;
    for (auto& wait : m_sleeps) {
        if (!still_wanted(wait.context))
            continue;
        // A paused owner's sleep keeps its remaining time and goes on from there later.
        if (owner_runs(wait.context))
            wait.remaining -= dt;
        if (wait.remaining <= 1e-9)
            m_ready.push_back(wait);
        else
            sleeping.push_back(wait);
    }
    m_sleeps = std::move(sleeping);
}

void Scheduler::run_ready()
{
    // A resumed task may queue more wake-ups (a signal it emits, a child that
    // finishes); they run in this same phase.
    while (!m_ready.empty()) {
        // Worked through in batches: a resumed task may push to m_ready, which must not be the
        // vector being walked. Tasks that keep waking each other keep this loop going.
        auto ready = std::move(m_ready);
        m_ready.clear();
        for (auto& wait : ready) {
            // Checked right before each resume, as a task resumed earlier in the batch may have
            // destroyed this one's owner or root.
            if (still_wanted(wait.context))
                wait.handle.resume();
        }
    }
}

} // namespace tlw
