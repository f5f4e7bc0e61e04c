#pragma once
// ChannelWriter: the writing side of one channel segment, whatever its
// layout: claims the channel for this process, beats the heartbeat, brackets
// each frame with the sequence lock and gives the channel up again.
//
// A channel has one writer: open() fails while another live process (or
// another writer in this process) holds it. A segment left by a writer that
// died is taken over. close() removes the name, so the next writer starts a
// fresh segment and readers still mapped to the old one see the writer gone.

#include "zysb/ChannelHeader.h"
#include "zysb/SharedMemory.h"
#include "zysb/SteadyClock.h"
#include "zysb/zysb.h"

#include <memory>
#include <string>

namespace tlw::zysb {

class ChannelWriter {
public:
    ChannelWriter() = default;
    ~ChannelWriter();
    ChannelWriter(const ChannelWriter&) = delete;
    ChannelWriter& operator=(const ChannelWriter&) = delete;

    // An empty clock stands for the default one.
    void set_clock(ClockFn clock) { m_clock = clock ? std::move(clock) : default_clock(); }

    bool open(const std::string& name, ChannelLayout layout, size_t total_bytes, const std::string& source_name,
        std::string& error);
    void close();
    bool is_open() const { return m_memory != nullptr; }

    uint8_t* body() const { return m_memory ? m_memory->data() : nullptr; }
    ChannelHeader* header() const { return reinterpret_cast<ChannelHeader*>(body()); }
    double now() const { return m_clock(); }

    // The sequence lock around one frame's writes.
    void begin_frame();
    void end_frame();
    void beat();

private:
    bool claim(std::string& error);

    std::unique_ptr<SharedMemory> m_memory;
    ClockFn m_clock = default_clock();
};

} // namespace tlw::zysb
