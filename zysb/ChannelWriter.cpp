#include "zysb/ChannelWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tlw::zysb {

ChannelWriter::~ChannelWriter() { close(); }

namespace {

void copy_text(char* out, size_t size, const std::string& text)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// A segment whose header no live process holds: no writer, a writer whose
// process is gone, or one whose heartbeat stopped (a killed writer that is
// not yet reaped still has a process id).
bool is_free(const ChannelHeader& header, const ClockFn& clock)
{
    int pid = header.writer_pid.load(std::memory_order_acquire);
    if (pid == 0 || !SharedMemory::process_alive(pid))
        return true;
    int64_t beat = header.heartbeat_us.load(std::memory_order_acquire);
    if (beat == 0)
        return false; // a writer still opening the channel
    return static_cast<double>(to_micros(clock()) - beat) / 1e6 > WRITER_STALE_SECONDS;
}

} // namespace

bool ChannelWriter::open(const std::string& name, ChannelLayout layout, size_t total_bytes,
    const std::string& source_name, std::string& error)
{
    close();
    auto memory = SharedMemory::open_or_create(name, total_bytes, error);
    if (!memory)
        return false;
    if (memory->size() != total_bytes) {
        // A segment of another layout or build: take its place only when no
        // live writer holds it; readers mapped to it keep their old copy.
        auto* old = reinterpret_cast<ChannelHeader*>(memory->data());
        if (memory->size() >= sizeof(ChannelHeader) && !is_free(*old, m_clock)) {
            error = name + " already has a writer (pid " + std::to_string(old->writer_pid.load()) + ")";
            return false;
        }
        memory.reset();
        SharedMemory::unlink(name);
        memory = SharedMemory::create_new(name, total_bytes, error);
        if (!memory)
            return false;
    }
    m_memory = std::move(memory);
    if (!claim(error)) {
        m_memory.reset();
        return false;
    }

    ChannelHeader* h = header();
    begin_frame();
    h->layout = static_cast<uint32_t>(layout);
    h->version = CHANNEL_VERSION;
    h->header_bytes = static_cast<uint32_t>(sizeof(ChannelHeader));
    h->total_bytes = total_bytes;
    char session[SESSION_ID_BYTES];
    std::snprintf(session, sizeof session, "%d-%lld", SharedMemory::current_process_id(),
        static_cast<long long>(to_micros(steady_seconds())));
    copy_text(h->session_id, SESSION_ID_BYTES, session);
    copy_text(h->source_name, SOURCE_NAME_BYTES, source_name);
    // The frame area starts empty; image areas are described by the frame.
    std::memset(body() + CHANNEL_BODY_OFFSET, 0, std::min<size_t>(total_bytes - CHANNEL_BODY_OFFSET, 64 * 1024));
    h->epoch.fetch_add(1, std::memory_order_relaxed);
    end_frame();
    h->magic.store(CHANNEL_MAGIC, std::memory_order_release);
    beat();
    h->publishing.store(1, std::memory_order_release);
    return true;
}

bool ChannelWriter::claim(std::string& error)
{
    ChannelHeader* h = header();
    int me = SharedMemory::current_process_id();
    int current = h->writer_pid.load(std::memory_order_acquire);
    if (!is_free(*h, m_clock)) {
        error = m_memory->name() + " already has a writer (pid " + std::to_string(current) + ")";
        return false;
    }
    if (!h->writer_pid.compare_exchange_strong(current, me, std::memory_order_acq_rel)) {
        error = m_memory->name() + " was taken by another writer";
        return false;
    }
    // A writer that died mid-frame leaves the lock odd; even it out.
    uint64_t seq = h->sequence.load(std::memory_order_relaxed);
    if (seq & 1)
        h->sequence.store(seq + 1, std::memory_order_release);
    return true;
}

void ChannelWriter::begin_frame()
{
    ChannelHeader* h = header();
    h->sequence.store(h->sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

void ChannelWriter::end_frame()
{
    ChannelHeader* h = header();
    h->sequence.store(h->sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void ChannelWriter::beat()
{
    if (m_memory)
        header()->heartbeat_us.store(to_micros(m_clock()), std::memory_order_release);
}

void ChannelWriter::close()
{
    if (!m_memory)
        return;
    ChannelHeader* h = header();
    h->publishing.store(0, std::memory_order_release);
    h->writer_pid.store(0, std::memory_order_release);
    if (m_memory->name_refers_here())
        SharedMemory::unlink(m_memory->name());
    m_memory.reset();
}

} // namespace tlw::zysb
