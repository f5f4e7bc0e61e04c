/*
 * Runs submitted jobs one after another on a background thread and posts each job's deliver step
 * to the main-thread queue. The mutex guards the job queue and the stop flag, which submit, loop
 * and the destructor share.
 */
#include "platform/WorkerThread.h"

#include "runtime/App.h"
#include "runtime/Log.h"

#include <stdexcept>

namespace tlw {

namespace detail {

std::string describe_exception(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

void log_worker_failure(const std::string& what) { Log::warn("[Worker] a job failed: %s", what.c_str()); }

std::exception_ptr worker_stopped_error() { return std::make_exception_ptr(std::runtime_error("the worker thread stopped")); }

} // namespace detail

WorkerThread::WorkerThread(App& app)
    : m_main_thread(app.main_thread())
{
    // Started in the body, once the mutex, condition variable and queue that loop uses exist.
    m_thread = std::thread([this] { loop(); });
}

WorkerThread::~WorkerThread()
{
    m_lifetime.end();
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex; otherwise the worker could miss the wake-up between its test and
        // its sleep, and join would wait forever.
        m_stopping = true;
        dropped.swap(m_jobs);
    }
    m_wake.notify_all();
    m_thread.join();
    // Jobs that never ran still answer, with an error, from the main-thread queue.
    for (auto& job : dropped) {
        // The error goes in before the post, because deliver reads the slot.
        job.slot_error(detail::worker_stopped_error());
        m_main_thread.post(std::move(job.deliver));
    }
}

void WorkerThread::submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

size_t WorkerThread::queued_jobs() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.size();
}

void WorkerThread::loop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The mutex is released by now, so a long job does not hold up submit or queued_jobs.
        job.run(); // never throws: the slot keeps what the work threw
        m_main_thread.post(std::move(job.deliver));
    }
}

} // namespace tlw
