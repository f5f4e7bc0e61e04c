#pragma once
// WorkerThread: one background thread that runs jobs in the order given and
// hands each result back to the main thread through the App's main-thread
// queue (drained at the start of the poll phase). The job itself must not
// touch the tree; its result is used on the main thread.
//
//   worker.run(lifetime.observe(), [path] { return decode(path); },
//              [this](Image image) { show(std::move(image)); });        // callback
//   Image image = co_await worker.run([path] { return decode(path); });  // in a Task
//
// A callback is dropped when its owner has gone; an awaiting task that was
// destroyed is not resumed. A job that throws: the awaiting task gets the
// exception rethrown (and, if uncaught, logged as the task's failure); a
// callback job logs "[Worker] ..." and calls `failed` when given. Jobs that
// have not started when the worker goes are dropped and reported the same way
// ("the worker thread stopped"); the job that runs is finished first.

#include "runtime/Lifetime.h"
#include "runtime/Task.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>

namespace tlw {

class App;
class MainThreadQueue;
template<typename T>
class WorkerWait;

namespace detail {

// Where a job's result waits between the worker and the main thread.
template<typename T>
struct WorkerSlot {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::exception_ptr error;

    template<typename F>
    void fill(F& work)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                value.emplace();
            } else {
                value.emplace(work());
            }
        } catch (...) {
            error = std::current_exception();
        }
    }
};

std::string describe_exception(const std::exception_ptr& error);
void log_worker_failure(const std::string& what);
std::exception_ptr worker_stopped_error();

} // namespace detail

class WorkerThread {
public:
    // The worker must not outlive the App.
    explicit WorkerThread(App& app);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `work()` on the worker; `done(result)` on the main thread unless `owner` went.
    template<typename F, typename Done>
    void run(LifetimeObserver owner, F work, Done done, std::function<void(const std::string&)> failed = nullptr)
    {
        using T = std::invoke_result_t<F&>;
        auto slot = std::make_shared<detail::WorkerSlot<T>>();
        auto work_ptr = std::make_shared<F>(std::move(work));
        auto done_ptr = std::make_shared<Done>(std::move(done));
        Job job;
        job.run = [slot, work_ptr] { slot->fill(*work_ptr); };
        job.deliver = [slot, owner, done_ptr, failed] {
            if (owner.expired())
                return;
            if (slot->error) {
                std::string what = detail::describe_exception(slot->error);
                detail::log_worker_failure(what);
                if (failed)
                    failed(what);
            } else if constexpr (std::is_void_v<T>) {
                (*done_ptr)();
            } else {
                (*done_ptr)(std::move(*slot->value));
            }
        };
        job.slot_error = [slot](std::exception_ptr error) { slot->error = std::move(error); };
        submit(std::move(job));
    }

    // Awaitable from a Task: co_await gives work()'s result.
    template<typename F>
    WorkerWait<std::invoke_result_t<F&>> run(F work);

    size_t queued_jobs() const;
    const Lifetime& lifetime() const { return m_lifetime; }

private:
    template<typename T>
    friend class WorkerWait;

    struct Job {
        std::function<void()> run; // on the worker
        std::function<void()> deliver; // on the main thread, after run
        std::function<void(std::exception_ptr)> slot_error; // marks a job dropped unrun
    };

    void submit(Job job);
    void loop();

    Lifetime m_lifetime;
    MainThreadQueue& m_main_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

// The awaitable behind WorkerThread::run(work).
template<typename T>
class [[nodiscard]] WorkerWait {
public:
    template<typename F>
    WorkerWait(WorkerThread& worker, F work)
        : m_worker(&worker)
        , m_worker_alive(worker.lifetime().observe())
        , m_work(std::make_shared<F>(std::move(work)))
        , m_run([](const std::shared_ptr<void>& work, detail::WorkerSlot<T>& slot) { slot.fill(*std::static_pointer_cast<F>(work)); })
    {
    }
    // Moves only before it is awaited (a fresh lifetime goes with the copy).
    WorkerWait(WorkerWait&& other) noexcept
        : m_worker(other.m_worker)
        , m_worker_alive(other.m_worker_alive)
        , m_work(std::move(other.m_work))
        , m_run(other.m_run)
        , m_slot(std::move(other.m_slot))
    {
    }
    WorkerWait& operator=(WorkerWait&&) = delete;

    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        TaskContext context = detail::context_of(h);
        if (m_worker_alive.expired()) {
            m_slot->error = detail::worker_stopped_error();
            schedule_resume(context, h);
            return;
        }
        WorkerThread::Job job;
        job.run = [slot = m_slot, work = m_work, run = m_run] { run(work, *slot); };
        job.deliver = [alive = m_lifetime.observe(), context, h] {
            if (alive.alive())
                schedule_resume(context, h);
        };
        job.slot_error = [slot = m_slot](std::exception_ptr error) { slot->error = std::move(error); };
        m_worker->submit(std::move(job));
    }
    T await_resume()
    {
        if (m_slot->error)
            std::rethrow_exception(m_slot->error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*m_slot->value);
    }

private:
    WorkerThread* m_worker;
    LifetimeObserver m_worker_alive;
    std::shared_ptr<void> m_work;
    void (*m_run)(const std::shared_ptr<void>&, detail::WorkerSlot<T>&);
    std::shared_ptr<detail::WorkerSlot<T>> m_slot = std::make_shared<detail::WorkerSlot<T>>();
    Lifetime m_lifetime;
};

template<typename F>
WorkerWait<std::invoke_result_t<F&>> WorkerThread::run(F work)
{
    return WorkerWait<std::invoke_result_t<F&>>(*this, std::move(work));
}

} // namespace tlw
