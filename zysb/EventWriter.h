#pragma once
// EventWriter: the writing side of the action-event channel (factory name
// "ZyibWriter"). One writer per channel; events go into the ring, the oldest
// being overwritten once it is full.

#include "zysb/ChannelWriter.h"
#include "zysb/EventLayout.h"
#include "zysb/zysb.h"

#include <string>

namespace tlw::zysb {

class EventWriter final : public ZyibWriter {
public:
    EventWriter() = default;
    ~EventWriter() override { close(); }

    const char* class_name() const override { return "ZyibWriter"; }
    bool has_operation(std::string_view name) const override;
    void set_clock(ClockFn now_seconds) override { m_channel.set_clock(std::move(now_seconds)); }

    bool open(const std::string& name) override;
    bool emit(const ActionEvent& event) override;
    void heartbeat() override { m_channel.beat(); }
    void close() override { m_channel.close(); }
    bool is_open() const override { return m_channel.is_open(); }
    std::string last_error() const override { return m_error; }

private:
    EventRing& ring() const;

    ChannelWriter m_channel;
    std::string m_error;
};

} // namespace tlw::zysb
