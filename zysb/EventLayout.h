#pragma once
// The action-event channel as it lies in shared memory after the channel
// header: a ring of event records and the count of events ever written.
//
// The writer stamps a record odd (2i+1) while it writes event i and even
// (2i+2) once it is whole, then raises `written`. A reader that finds a
// record's stamp beyond the one it expects knows the ring has moved past
// that event and counts it as dropped; a stamp that changes while it copies
// means the same.

#include "zysb/ChannelHeader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tlw::zysb {

constexpr uint32_t EVENT_RING_CAPACITY = 512;
constexpr size_t EVENT_NAME_BYTES = 48; // names up to 47 bytes

struct alignas(64) EventRecord {
    std::atomic<uint64_t> stamp;
    int32_t person_id;
    int32_t stage;
    float progress;
    float value;
    char name[EVENT_NAME_BYTES];
};

struct EventRing {
    alignas(64) std::atomic<uint64_t> written;
    uint32_t capacity;
    uint32_t record_bytes;
    EventRecord records[EVENT_RING_CAPACITY];
};

constexpr size_t EVENT_RING_OFFSET = CHANNEL_BODY_OFFSET;
constexpr size_t EVENT_CHANNEL_BYTES = align_up(EVENT_RING_OFFSET + sizeof(EventRing), 64);

} // namespace tlw::zysb
