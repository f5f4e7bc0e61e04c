// Fuzzes the action-event reader as a hostile writer would feed it: a sound
// channel header, then the input over the ring (its count and records)
// between polls. Checks: a poll hands out at most a ring of events, each with
// a name no longer than its field, and the drop counter never goes back.
#include "tests/fuzz/FuzzFolder.h"
#include "zysb/ChannelName.h"
#include "zysb/EventLayout.h"
#include "zysb/EventReader.h"
#include "zysb/SharedMemory.h"
#include "zysb/SteadyClock.h"
#include "zysb/ZysbLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace tlw::zysb;

std::string channel_name() { return ChannelName::resolve(EVENT_CHANNEL, ""); }

SharedMemory& segment()
{
    static std::unique_ptr<SharedMemory> memory = [] {
        SharedMemory::unlink(channel_name());
        std::string error;
        return SharedMemory::create_new(channel_name(), EVENT_CHANNEL_BYTES, error);
    }();
    TLW_FUZZ_CHECK(memory != nullptr);
    return *memory;
}

void sound_header(SharedMemory& memory)
{
    auto& h = *reinterpret_cast<ChannelHeader*>(memory.data());
    h.layout = static_cast<uint32_t>(ChannelLayout::EVENTS);
    h.version = CHANNEL_VERSION;
    h.header_bytes = sizeof(ChannelHeader);
    h.total_bytes = EVENT_CHANNEL_BYTES;
    h.writer_pid.store(SharedMemory::current_process_id());
    h.publishing.store(1);
    h.heartbeat_us.store(to_micros(steady_seconds()));
    h.magic.store(CHANNEL_MAGIC);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    ZysbLog::set_quiet(true);
    std::string prefix = "tlwfuzz" + std::to_string(getpid()) + "_";
    setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
    std::atexit([] { SharedMemory::unlink(channel_name()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static EventReader reader;
    SharedMemory& memory = segment();
    uint8_t* ring = memory.data() + EVENT_RING_OFFSET;
    std::memset(ring, 0, sizeof(EventRing));
    sound_header(memory);
    if (!reader.open(""))
        return 0;
    // The input in pieces: each goes over the ring from its start, then the
    // reader polls.
    size_t piece = std::max<size_t>(size / 3, 1);
    int64_t dropped = reader.dropped();
    for (size_t at = 0; at < size; at += piece) {
        size_t bytes = std::min({ piece, size - at, sizeof(EventRing) });
        std::memcpy(ring, data + at, bytes);
        auto events = reader.poll();
        TLW_FUZZ_CHECK(events.size() <= EVENT_RING_CAPACITY);
        for (const auto& event : events)
            TLW_FUZZ_CHECK(event.name.size() <= EVENT_NAME_BYTES);
        TLW_FUZZ_CHECK(reader.dropped() >= dropped);
        dropped = reader.dropped();
    }
    (void)reader.heartbeat_age();
    reader.close();
    return 0;
}
