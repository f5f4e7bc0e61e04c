#include "zysb/EventReader.h"

#include "zysb/ChannelName.h"
#include "zysb/OperationList.h"
#include "zysb/ReaderText.h"
#include "zysb/ZysbLog.h"

#include <algorithm>

namespace tlw::zysb {

namespace {

constexpr std::string_view OPERATIONS[] = { "open", "close", "heartbeat_age", "poll", "dropped", "set_clock" };

// Far beyond what any writer emits in its life (stamps are twice the count).
constexpr uint64_t MAX_EVENT_COUNT = uint64_t(1) << 48;

} // namespace

bool EventReader::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

const EventRing& EventReader::ring() const
{
    return *reinterpret_cast<const EventRing*>(m_channel.body() + EVENT_RING_OFFSET);
}

bool EventReader::count_is_backed(const EventRing& r, uint64_t written) const
{
    if (written == m_next)
        return true;
    if (written > MAX_EVENT_COUNT)
        return false;
    // The newest event's record carries its stamp, or a later one of the
    // same place in the ring when the writer has moved on since.
    uint64_t newest = written - 1;
    uint64_t stamp = r.records[newest % EVENT_RING_CAPACITY].stamp.load(std::memory_order_acquire);
    return stamp >= 2 * newest + 1 && (stamp - 1) / 2 % EVENT_RING_CAPACITY == newest % EVENT_RING_CAPACITY;
}

void EventReader::count_dropped(uint64_t events)
{
    // Never more than any writer can have written.
    uint64_t total = static_cast<uint64_t>(m_dropped) + std::min(events, MAX_EVENT_COUNT);
    m_dropped = static_cast<int64_t>(std::min(total, MAX_EVENT_COUNT));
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
    if (!m_channel.intact())
        return events; // a cut segment: its writer reads as stale
    if (m_channel.follow_new_writer())
        m_next = 0; // a new writer's ring starts at its first event
    const EventRing& r = ring();
    uint64_t written = r.written.load(std::memory_order_acquire);
    if (written < m_next)
        m_next = written;
    if (!count_is_backed(r, written)) {
        // A count the ring does not bear out comes from a broken writer:
        // nothing is taken from it and nothing counted as lost.
        if (!m_count_refused)
            ZysbLog::warn("[ZyibReader] %s: the event count %llu does not match the ring; ignored",
                m_channel.name().c_str(), static_cast<unsigned long long>(written));
        m_count_refused = true;
        return events;
    }
    m_count_refused = false;
    if (written - m_next > EVENT_RING_CAPACITY) {
        count_dropped(written - m_next - EVENT_RING_CAPACITY);
        m_next = written - EVENT_RING_CAPACITY;
    }
    events.reserve(static_cast<size_t>(written - m_next));
    for (uint64_t index = m_next; index < written; ++index) {
        const EventRecord& record = r.records[index % EVENT_RING_CAPACITY];
        uint64_t expected = 2 * index + 2;
        uint64_t before = record.stamp.load(std::memory_order_acquire);
        if (before != expected) {
            count_dropped(1);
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
            count_dropped(1);
            continue;
        }
        events.push_back(std::move(event));
    }
    m_next = written;
    return events;
}

} // namespace tlw::zysb
