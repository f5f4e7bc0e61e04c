#pragma once
// EventReader: reads the action-event channel (factory name "ZyibReader").
// It starts at the events written after it opened, hands out every event
// once, oldest first, and counts the events it lost because the writer's ring
// had moved past them (never more than the ring's records show were
// written). A reader whose writer is gone moves over to a new
// writer of the same channel by itself.

#include "zysb/ChannelReader.h"
#include "zysb/EventLayout.h"
#include "zysb/zysb.h"

#include <string>

namespace tlw::zysb {

class EventReader final : public ZyibReader {
public:
    EventReader() = default;

    const char* class_name() const override { return "ZyibReader"; }
    bool has_operation(std::string_view name) const override;
    void set_clock(ClockFn now_seconds) override { m_channel.set_clock(std::move(now_seconds)); }

    bool open(const std::string& name) override;
    void close() override { m_channel.close(); }
    double heartbeat_age() const override { return m_channel.heartbeat_age(); }
    std::vector<ActionEvent> poll() override;
    int64_t dropped() const override { return m_dropped; }

    const std::string& last_error() const { return m_error; }

private:
    const EventRing& ring() const;
    // Whether the ring's records bear out the writer's count of events.
    bool count_is_backed(const EventRing& r, uint64_t written) const;
    void count_dropped(uint64_t events);

    ChannelReader m_channel;
    std::string m_error;
    uint64_t m_next = 0;
    int64_t m_dropped = 0;
    bool m_count_refused = false;
};

} // namespace tlw::zysb
