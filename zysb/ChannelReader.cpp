#include "zysb/ChannelReader.h"

namespace tlw::zysb {

namespace {

constexpr double NO_HEARTBEAT_AGE = 1.0e9;

} // namespace

std::unique_ptr<SharedMemory> ChannelReader::attach(
    const std::string& name, ChannelLayout layout, size_t total_bytes, std::string& error)
{
    auto memory = SharedMemory::open_existing(name, error);
    if (!memory)
        return nullptr;
    if (memory->size() != total_bytes) {
        error = name + " has another layout or version";
        return nullptr;
    }
    auto& h = *reinterpret_cast<const ChannelHeader*>(memory->data());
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
    if (!m_memory)
        return 0;
    int pid = header().writer_pid.load(std::memory_order_acquire);
    return SharedMemory::process_alive(pid) ? pid : 0;
}

bool ChannelReader::publishing() const
{
    return m_memory && header().publishing.load(std::memory_order_acquire) != 0 && writer_pid() != 0;
}

double ChannelReader::heartbeat_age() const
{
    if (!m_memory)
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
    if (m_memory->name_refers_here())
        return false;
    std::string error;
    auto fresh = attach(m_name, m_layout, m_total_bytes, error);
    if (!fresh)
        return false;
    m_memory = std::move(fresh);
    return true;
}

} // namespace tlw::zysb
