/*
 * Maps a writer's segment after checking its size, header and writer, then judges from process id
 * and heartbeat whether that writer still runs. open() and follow_new_writer() share attach() for
 * these checks, and the name, layout and size kept by open() let the reader attach again later.
 */
#include "zysb/ChannelReader.h"

#include <string>

namespace tlw::zysb {

namespace {

// Far above WRITER_STALE_SECONDS, so a missing heartbeat reads as stale in writer_pid().
constexpr double NO_HEARTBEAT_AGE = 1.0e9;

} // namespace

std::unique_ptr<SharedMemory> ChannelReader::attach(
    const std::string& name, ChannelLayout layout, size_t total_bytes, std::string& error) const
{
    auto memory = SharedMemory::open_existing(name, error);
    if (!memory)
        return nullptr;
    // Comes before any header access, so a segment too short for a header is never read as one.
    if (memory->size() != total_bytes) {
        error = name + " has another layout or version";
        return nullptr;
    }
    auto& h = *reinterpret_cast<const ChannelHeader*>(memory->data());
    // The writer stores magic with release order after the other fields, so seeing it with acquire
    // means they are filled in.
    if (h.magic.load(std::memory_order_acquire) != CHANNEL_MAGIC || h.layout != static_cast<uint32_t>(layout)
        || h.version != CHANNEL_VERSION || h.total_bytes != total_bytes) {
        error = name + " is not ready or has another layout";
        return nullptr;
    }
    int pid = h.writer_pid.load(std::memory_order_acquire);
    if (!SharedMemory::process_alive(pid)) {
        error = name + " has no writer";
        return nullptr;
    }
    int64_t beat = h.heartbeat_us.load(std::memory_order_acquire);
    // A zero beat passes, since the writer publishes magic just before its first beat. Otherwise a
    // beat 4 s old is accepted and one 6 s old refused.
    if (beat != 0 && static_cast<double>(to_micros(m_clock()) - beat) / 1e6 > WRITER_STALE_SECONDS) {
        error = name + " has a stale writer (pid " + std::to_string(pid) + ")";
        return nullptr;
    }
    return memory;
}

bool ChannelReader::open(const std::string& name, ChannelLayout layout, size_t total_bytes, std::string& error)
{
    m_memory = attach(name, layout, total_bytes, error);
    if (!m_memory)
        return false;
    m_name = name;
    m_layout = layout;
    m_total_bytes = total_bytes;
    return true;
}

int ChannelReader::writer_pid() const
{
    if (!intact())
        return 0;
    int pid = header().writer_pid.load(std::memory_order_acquire);
    if (!SharedMemory::process_alive(pid) || heartbeat_age() > WRITER_STALE_SECONDS)
        return 0;
    return pid;
}

bool ChannelReader::publishing() const
{
    return intact() && header().publishing.load(std::memory_order_acquire) != 0 && writer_pid() != 0;
}

double ChannelReader::heartbeat_age() const
{
    if (!intact())
        return NO_HEARTBEAT_AGE;
    int64_t beat = header().heartbeat_us.load(std::memory_order_acquire);
    if (beat == 0)
        return NO_HEARTBEAT_AGE;
    return (static_cast<double>(to_micros(m_clock())) - static_cast<double>(beat)) / 1e6;
}

bool ChannelReader::follow_new_writer()
{
    if (!m_memory || writer_pid() != 0)
        return false;
    // While the name still leads to the mapped segment, there is no newer one to move to.
    if (m_memory->name_refers_here())
        return false;
    std::string error;
    auto fresh = attach(m_name, m_layout, m_total_bytes, error);
    if (!fresh)
        return false;
    // Replaced only once the new segment has passed every check; until then the old mapping stays
    // usable.
    m_memory = std::move(fresh);
    return true;
}

} // namespace tlw::zysb
