#include "zysb/EventReader.h"

#include "zysb/ChannelName.h"
#include "zysb/OperationList.h"
#include "zysb/ReaderText.h"

namespace tlw::zysb {

namespace {

constexpr std::string_view OPERATIONS[] = { "open", "close", "heartbeat_age", "poll", "dropped", "set_clock" };

} // namespace

bool EventReader::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

const EventRing& EventReader::ring() const
{
    return *reinterpret_cast<const EventRing*>(m_channel.body() + EVENT_RING_OFFSET);
}

bool EventReader::open(const std::string& name)
{
    std::string channel = ChannelName::resolve(EVENT_CHANNEL, name);
    if (!m_channel.open(channel, ChannelLayout::EVENTS, EVENT_CHANNEL_BYTES, m_error))
        return false;
    m_error.clear();
    m_next = ring().written.load(std::memory_order_acquire);
    return true;
}

std::vector<ActionEvent> EventReader::poll()
{
    std::vector<ActionEvent> events;
    if (!m_channel.is_open())
        return events;
    if (m_channel.follow_new_writer())
        m_next = 0; // a new writer's ring starts at its first event
    const EventRing& r = ring();
    uint64_t written = r.written.load(std::memory_order_acquire);
    if (written < m_next)
        m_next = written;
    if (written - m_next > EVENT_RING_CAPACITY) {
        m_dropped += static_cast<int64_t>(written - m_next - EVENT_RING_CAPACITY);
        m_next = written - EVENT_RING_CAPACITY;
    }
    events.reserve(static_cast<size_t>(written - m_next));
    for (uint64_t index = m_next; index < written; ++index) {
        const EventRecord& record = r.records[index % EVENT_RING_CAPACITY];
        uint64_t expected = 2 * index + 2;
        uint64_t before = record.stamp.load(std::memory_order_acquire);
        if (before != expected) {
            ++m_dropped;
            continue;
        }
        ActionEvent event;
        event.person_id = record.person_id;
        event.stage = record.stage;
        event.progress = record.progress;
        event.value = record.value;
        event.name = field_text(record.name);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (record.stamp.load(std::memory_order_relaxed) != expected) {
            ++m_dropped;
            continue;
        }
        events.push_back(std::move(event));
    }
    m_next = written;
    return events;
}

} // namespace tlw::zysb
