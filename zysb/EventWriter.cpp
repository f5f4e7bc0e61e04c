/*
 * Publishes action events into a shared-memory ring that readers poll without a lock. open maps
 * the channel and empties the ring; emit fills one record per event and then raises the count. The
 * record's stamp brackets the copy, so a reader can tell a whole record from one being
 * overwritten.
 */
#include "zysb/EventWriter.h"

#include "zysb/ChannelName.h"
#include "zysb/OperationList.h"

#include <cstring>

namespace tlw::zysb {

namespace {

constexpr std::string_view OPERATIONS[]
    = { "open", "emit", "heartbeat", "close", "is_open", "last_error", "set_clock" };

} // namespace

bool EventWriter::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

EventRing& EventWriter::ring() const { return *reinterpret_cast<EventRing*>(m_channel.body() + EVENT_RING_OFFSET); }

bool EventWriter::open(const std::string& name)
{
    m_error.clear();
    std::string channel = ChannelName::resolve(EVENT_CHANNEL, name);
    if (!m_channel.open(channel, ChannelLayout::EVENTS, EVENT_CHANNEL_BYTES, "", m_error))
        return false;
    // A segment taken over from a writer that died starts afresh, so that
    // stamps and the count stay in step.
    EventRing& r = ring();
    m_channel.begin_frame();
    std::memset(static_cast<void*>(r.records), 0, sizeof r.records);
    r.capacity = EVENT_RING_CAPACITY;
    r.record_bytes = sizeof(EventRecord);
    r.written.store(0, std::memory_order_release);
    m_channel.end_frame();
    return true;
}

bool EventWriter::emit(const ActionEvent& event)
{
    if (!m_channel.is_open()) {
        m_error = "the event writer is not open";
        return false;
    }
    // A name of 48 bytes is refused too, since the last byte stays zero as the terminator.
    if (event.name.empty() || event.name.size() >= EVENT_NAME_BYTES) {
        m_error = "judge name does not fit the event ring: " + event.name;
        return false;
    }
    EventRing& r = ring();
    uint64_t index = r.written.load(std::memory_order_relaxed);
    EventRecord& record = r.records[index % EVENT_RING_CAPACITY];
    // Event 512 reuses record 0 with stamps 1025 and 1026, so a reader still expecting stamp 2 for
    // event 0 sees it is gone.
    record.stamp.store(2 * index + 1, std::memory_order_relaxed);
    // Keeps the field writes from becoming visible ahead of the odd stamp.
    std::atomic_thread_fence(std::memory_order_release);
    record.person_id = event.person_id;
    record.stage = event.stage;
    record.progress = event.progress;
    record.value = event.value;
    std::memset(record.name, 0, EVENT_NAME_BYTES);
    std::memcpy(record.name, event.name.data(), event.name.size());
    record.stamp.store(2 * index + 2, std::memory_order_release);
    // Raised last, with release order: a reader that loads the new count also sees the finished
    // record.
    r.written.store(index + 1, std::memory_order_release);
    return true;
}

} // namespace tlw::zysb
