#pragma once
// Task<T>: a lazy, move-only coroutine. Nothing runs until it is started by
// the node that owns it (Node::start) or awaited by another task; destroying
// the Task destroys its frame, so a sequence whose node is gone never resumes.
// An exception that escapes a task is stored and rethrown where it is awaited;
// at the root it is logged and handed to the owning node (Node::on_task_failed).
//
// Waiting: co_await wait_seconds(s), next_frame(), wait_for(signal), a child
// task, or any awaitable built on Scheduler::resume_soon(). Waits resume in the
// frame loop's task phase, on the main thread; wait_seconds and next_frame are
// held by the whole-app pause unless the owner keeps running, while
// timer_seconds and next_frame_always go on whatever the pause.

#include "runtime/Lifetime.h"
#include "runtime/Signal.h"

#include <cassert>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tlw {

class Node;
class Scheduler;
template<typename T>
class Task;

// Where a running task belongs: the scheduler that resumes it, the node that
// owns its root, and an observer that expires when the root task is destroyed.
struct TaskContext {
    Scheduler* scheduler = nullptr;
    Weak<Node> owner;
    LifetimeObserver anchor;
};

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    TaskContext context;
    // Set on a root task only; called when it finishes. It must not destroy the frame.
    std::function<void()> on_root_done;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template<typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept
        {
            auto& promise = h.promise();
            if (promise.continuation)
                return promise.continuation;
            if (promise.on_root_done)
                promise.on_root_done();
            return std::noop_coroutine();
        }
        void await_resume() noexcept { }
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template<typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template<typename U>
    void return_value(U&& v)
    {
        value.emplace(std::forward<U>(v));
    }
};

template<>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept { }
};

template<typename P>
TaskContext& context_of(std::coroutine_handle<P> h)
{
    static_assert(std::is_base_of_v<PromiseBase, P>, "only a tlw::Task can await this");
    return h.promise().context;
}

} // namespace detail

template<typename T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) noexcept
        : m_handle(h)
    {
    }
    Task(Task&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return m_handle && m_handle.done(); }
    Handle handle() const { return m_handle; }

    struct Awaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        template<typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept
        {
            child.promise().context = detail::context_of(parent);
            child.promise().continuation = parent;
            return child;
        }
        T await_resume()
        {
            assert(child && "awaiting an empty Task");
            if (child.promise().error)
                std::rethrow_exception(child.promise().error);
            if constexpr (!std::is_void_v<T>)
                return std::move(*child.promise().value);
        }
    };
    Awaiter operator co_await() & noexcept { return Awaiter { m_handle }; }
    Awaiter operator co_await() && noexcept { return Awaiter { m_handle }; }

private:
    void reset()
    {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }
    Handle m_handle;
};

namespace detail {
template<typename T>
Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

// Scheduler entry points used by the awaitables below (Scheduler.cpp).
void schedule_sleep(const TaskContext& context, double seconds, std::coroutine_handle<> h);
void schedule_next_frame(const TaskContext& context, std::coroutine_handle<> h);
void schedule_resume(const TaskContext& context, std::coroutine_handle<> h);
void schedule_timer(const TaskContext& context, double seconds, std::coroutine_handle<> h);
void schedule_frame_always(const TaskContext& context, std::coroutine_handle<> h);

// Resumes after `seconds` of the owner's running time (held by the pause).
struct WaitSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        schedule_sleep(detail::context_of(h), seconds, h);
    }
    void await_resume() const noexcept { }
};
inline WaitSeconds wait_seconds(double seconds) { return WaitSeconds { seconds }; }

// Resumes in the next frame in which the owner runs.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        schedule_next_frame(detail::context_of(h), h);
    }
    void await_resume() const noexcept { }
};
inline NextFrame next_frame() { return {}; }

// Resumes after `seconds` of frame time on a one-shot timer: the pause does not hold it.
struct TimerSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        schedule_timer(detail::context_of(h), seconds, h);
    }
    void await_resume() const noexcept { }
};
inline TimerSeconds timer_seconds(double seconds) { return TimerSeconds { seconds }; }

// Resumes in the next frame, paused or not.
struct NextFrameAlways {
    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        schedule_frame_always(detail::context_of(h), h);
    }
    void await_resume() const noexcept { }
};
inline NextFrameAlways next_frame_always() { return {}; }

// Resumes after the next emit of a signal, giving its arguments: nothing for a
// Signal<>, the value for one argument, a tuple for several.
template<typename... Args>
class SignalWait {
public:
    explicit SignalWait(Signal<Args...>& signal)
        : m_signal(&signal)
    {
    }
    SignalWait(SignalWait&& other) noexcept
        : m_signal(other.m_signal)
        , m_values(std::move(other.m_values))
    {
        assert(!other.m_connection.connected() && "a SignalWait cannot move while it waits");
    }

    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        TaskContext context = detail::context_of(h);
        m_connection = m_signal->connect(m_lifetime, [this, context, h](Args... args) {
            m_values.emplace(std::decay_t<Args>(args)...);
            m_connection.disconnect();
            schedule_resume(context, h);
        });
    }
    auto await_resume()
    {
        if constexpr (sizeof...(Args) == 0)
            return;
        else if constexpr (sizeof...(Args) == 1)
            return std::get<0>(std::move(*m_values));
        else
            return std::move(*m_values);
    }

private:
    Signal<Args...>* m_signal;
    Lifetime m_lifetime;
    Connection m_connection;
    std::optional<std::tuple<std::decay_t<Args>...>> m_values;
};

template<typename... Args>
SignalWait<Args...> wait_for(Signal<Args...>& signal)
{
    return SignalWait<Args...>(signal);
}

} // namespace tlw
