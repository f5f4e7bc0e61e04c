/*
 * Opens or creates a named POSIX shared-memory segment and hands it out as one owning object. The
 * three static openers differ only in how they obtain a descriptor; they then pass it to map(),
 * which measures, maps and takes ownership of it. Failures come back as a null pointer with the
 * reason in `error`. The kept descriptor and the device and inode numbers later let the object
 * check its segment's size and whether the name still leads to it.
 */
#include "zysb/SharedMemory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tlw::zysb {

namespace {

// Channels are private to the user who runs the app and its services.
constexpr mode_t SEGMENT_MODE = 0600;

// Reads errno, so call it straight after the failing call; a close() in between could replace the
// reason.
std::string errno_text(const char* what, const std::string& name)
{
    return std::string(what) + " " + name + ": " + std::strerror(errno);
}

} // namespace

SharedMemory::~SharedMemory()
{
    if (m_data)
        munmap(m_data, m_size);
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t SharedMemory::current_size() const
{
    struct stat info {};
    if (m_fd < 0 || fstat(m_fd, &info) != 0 || info.st_size < 0)
        return 0;
    return static_cast<size_t>(info.st_size);
}

// Owns `fd` from the moment it is called: each failure path closes it, and on success the
// segment's destructor does.
std::unique_ptr<SharedMemory> SharedMemory::map(int fd, const std::string& name, std::string& error)
{
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = errno_text("cannot inspect", name);
        ::close(fd);
        return nullptr;
    }
    // A segment has size zero between its creation and the creator's ftruncate, so opening it in
    // that gap ends here instead of in an mmap of length zero.
    if (info.st_size <= 0) {
        error = "empty channel " + name;
        ::close(fd);
        return nullptr;
    }
    // The mapped length is the real one, not the one asked for: opening an existing 4096-byte
    // segment with a request for 8192 gives size() 4096.
    size_t size = static_cast<size_t>(info.st_size);
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        error = errno_text("cannot map", name);
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<SharedMemory> segment(new SharedMemory());
    segment->m_name = name;
    segment->m_data = static_cast<uint8_t*>(data);
    segment->m_size = size;
    segment->m_fd = fd; // kept for current_size()
    segment->m_device = static_cast<uint64_t>(info.st_dev);
    segment->m_inode = static_cast<uint64_t>(info.st_ino);
    return segment;
}

std::unique_ptr<SharedMemory> SharedMemory::open_or_create(const std::string& name, size_t size, std::string& error)
{
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, SEGMENT_MODE);
    if (fd < 0) {
        error = errno_text("cannot open", name);
        return nullptr;
    }
    struct stat info {};
    // Only a segment of size zero is sized, so one that already holds data is neither cut nor
    // extended.
    if (fstat(fd, &info) == 0 && info.st_size == 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        error = errno_text("cannot size", name);
        ::close(fd);
        return nullptr;
    }
    return map(fd, name, error);
}

std::unique_ptr<SharedMemory> SharedMemory::create_new(const std::string& name, size_t size, std::string& error)
{
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, SEGMENT_MODE);
    if (fd < 0) {
        error = errno_text("cannot create", name);
        return nullptr;
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        error = errno_text("cannot size", name);
        ::close(fd);
        // Removes the name again; otherwise the next create_new would be refused because of an
        // unsized leftover.
        shm_unlink(name.c_str());
        return nullptr;
    }
    return map(fd, name, error);
}

std::unique_ptr<SharedMemory> SharedMemory::open_existing(const std::string& name, std::string& error)
{
    int fd = shm_open(name.c_str(), O_RDWR, 0);
    if (fd < 0) {
        error = errno == ENOENT ? "no channel " + name : errno_text("cannot open", name);
        return nullptr;
    }
    return map(fd, name, error);
}

void SharedMemory::unlink(const std::string& name) { shm_unlink(name.c_str()); }

bool SharedMemory::name_refers_here() const
{
    int fd = shm_open(m_name.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    struct stat info {};
    // Device and inode together identify the segment. After an unlink and a new creation the name
    // leads to another inode, and the open descriptor keeps the old number from being reused
    // meanwhile.
    bool same = fstat(fd, &info) == 0 && static_cast<uint64_t>(info.st_dev) == m_device
        && static_cast<uint64_t>(info.st_ino) == m_inode;
    ::close(fd);
    return same;
}

int SharedMemory::current_process_id() { return static_cast<int>(getpid()); }

bool SharedMemory::process_alive(int pid)
{
    // kill() treats zero and negative ids as process groups, so they are turned away first.
    if (pid <= 0)
        return false;
    if (kill(static_cast<pid_t>(pid), 0) == 0)
        return true;
    // Signal 0 delivers nothing and only tests. EPERM means the process exists but belongs to
    // someone else, so it counts as alive.
    return errno == EPERM;
}

} // namespace tlw::zysb
