#pragma once
// ChannelReader: the reading side of one channel segment. It maps the
// segment of a live writer, ages the writer's heartbeat, tells whether the
// writer still runs, and takes consistent copies under the sequence lock.
//
// When the writer of the mapped segment is gone and a new writer has
// started a fresh segment under the same name, follow_new_writer() moves the
// reader over to it.

#include "zysb/ChannelHeader.h"
#include "zysb/SharedMemory.h"
#include "zysb/SteadyClock.h"
#include "zysb/zysb.h"

#include <memory>
#include <string>

namespace tlw::zysb {

class ChannelReader {
public:
    ChannelReader() = default;
    ChannelReader(const ChannelReader&) = delete;
    ChannelReader& operator=(const ChannelReader&) = delete;

    // An empty clock stands for the default one.
    void set_clock(ClockFn clock) { m_clock = clock ? std::move(clock) : default_clock(); }
    double now() const { return m_clock(); }

    // Maps the channel; fails (with the reason) unless a live writer of the
    // expected layout and size holds it.
    bool open(const std::string& name, ChannelLayout layout, size_t total_bytes, std::string& error);
    void close() { m_memory.reset(); }
    bool is_open() const { return m_memory != nullptr; }
    const std::string& name() const { return m_name; }

    const uint8_t* body() const { return m_memory->data(); }
    const ChannelHeader& header() const { return *reinterpret_cast<const ChannelHeader*>(m_memory->data()); }

    // False once the segment is shorter than its layout (a writer cut it
    // after we mapped it): nothing past the header may be touched then, and
    // the writer reads as stale.
    bool intact() const { return m_memory && m_memory->current_size() >= m_total_bytes; }

    // The writer's process id while that process runs and beats, else 0.
    int writer_pid() const;
    bool publishing() const;
    // Seconds since the writer's last heartbeat; very large when none.
    double heartbeat_age() const;
    uint64_t sequence() const { return intact() ? header().sequence.load(std::memory_order_acquire) : 0; }

    // Moves to a newer segment of the same name once this one's writer is
    // gone; true when it moved.
    bool follow_new_writer();

    // Runs copy() until it read one frame whole (the sequence even and
    // unchanged around it), at most `attempts` times. Returns the number of
    // torn attempts, or -1 when every attempt was torn.
    template<typename Copy>
    int read_consistent(Copy&& copy, int attempts) const
    {
        if (!intact())
            return -1;
        const ChannelHeader& h = header();
        for (int i = 0; i < attempts; ++i) {
            uint64_t before = h.sequence.load(std::memory_order_acquire);
            if (before & 1)
                continue;
            copy();
            std::atomic_thread_fence(std::memory_order_acquire);
            uint64_t after = h.sequence.load(std::memory_order_relaxed);
            if (after == before)
                return i;
        }
        return -1;
    }

private:
    std::unique_ptr<SharedMemory> attach(
        const std::string& name, ChannelLayout layout, size_t total_bytes, std::string& error) const;

    std::unique_ptr<SharedMemory> m_memory;
    std::string m_name;
    ChannelLayout m_layout = ChannelLayout::ZYT;
    size_t m_total_bytes = 0;
    ClockFn m_clock = default_clock();
};

} // namespace tlw::zysb
