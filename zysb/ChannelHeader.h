#pragma once
// ChannelHeader: the first bytes of every channel segment.
//
// One writer process claims the channel by writing its process id (only
// while no live process holds it), beats the heartbeat (microseconds on the
// shared clock) and publishes frames under the sequence lock: `sequence` is
// odd while a frame is being written and even once it is complete. A reader
// copies a frame, then reads `sequence` again; a different or odd value means
// the copy may be torn and is taken again.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tlw::zysb {

constexpr uint32_t CHANNEL_MAGIC = 0x4253595A; // "ZYSB"
constexpr uint32_t CHANNEL_VERSION = 1;

enum class ChannelLayout : uint32_t {
    ZYT = 1,
    CANONICAL = 2,
    V1 = 3,
    EVENTS = 4,
};

// A writer whose heartbeat is older than this has stopped, even while its
// process id still names a process (a killed writer not yet reaped): readers
// read it as gone and a new writer may take the channel over.
constexpr double WRITER_STALE_SECONDS = 5.0;

constexpr size_t SESSION_ID_BYTES = 40;
constexpr size_t SOURCE_NAME_BYTES = 64;

struct alignas(64) ChannelHeader {
    std::atomic<uint32_t> magic;
    uint32_t layout;
    uint32_t version;
    uint32_t header_bytes;
    uint64_t total_bytes;
    std::atomic<int32_t> writer_pid; // 0: no writer
    std::atomic<uint32_t> publishing;
    std::atomic<int64_t> heartbeat_us;
    std::atomic<uint64_t> sequence;
    std::atomic<uint64_t> epoch; // grows each time a writer takes the channel
    // Written under the sequence lock when a writer takes the channel.
    char session_id[SESSION_ID_BYTES];
    char source_name[SOURCE_NAME_BYTES];
};

static_assert(std::atomic<int64_t>::is_always_lock_free);
static_assert(std::atomic<uint64_t>::is_always_lock_free);
static_assert(std::atomic<int32_t>::is_always_lock_free);

constexpr size_t align_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

constexpr size_t CHANNEL_BODY_OFFSET = align_up(sizeof(ChannelHeader), 64);

} // namespace tlw::zysb
