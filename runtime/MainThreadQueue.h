#pragma once
// MainThreadQueue: the only way a worker thread reaches the tree. Workers
// post() functions; the frame loop runs them on the main thread in its
// service-poll phase, in the order they were posted.

#include <functional>
#include <mutex>
#include <vector>

namespace tlw {

class MainThreadQueue {
public:
    void post(std::function<void()> fn)
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(fn));
    }

    // Runs everything posted so far; work posted while running waits for the next drain.
    size_t drain()
    {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_pending);
        }
        for (auto& fn : batch)
            fn();
        return batch.size();
    }

    size_t pending() const
    {
        std::lock_guard lock(m_mutex);
        return m_pending.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_pending;
};

} // namespace tlw
