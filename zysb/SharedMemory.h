#pragma once
// SharedMemory: one named shared-memory segment mapped into this process,
// and the process facts the channels need (our id, whether a writer's
// process still runs). The only file of the library that knows the
// operating system's shared memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tlw::zysb {

class SharedMemory {
public:
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Opens the segment of that name for writing, creating it with `size`
    // bytes when it does not exist. An existing segment keeps its size.
    static std::unique_ptr<SharedMemory> open_or_create(const std::string& name, size_t size, std::string& error);
    // Creates a fresh segment, failing when the name exists.
    static std::unique_ptr<SharedMemory> create_new(const std::string& name, size_t size, std::string& error);
    // Maps an existing segment, read-write (readers set request flags).
    static std::unique_ptr<SharedMemory> open_existing(const std::string& name, std::string& error);
    // Removes the name; segments stay mapped where they are mapped.
    static void unlink(const std::string& name);

    uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    // The segment's size as it stands now: another process may have cut it
    // since it was mapped, and touching a page past its end would kill us.
    size_t current_size() const;
    const std::string& name() const { return m_name; }
    // True while the name still refers to this very segment.
    bool name_refers_here() const;

    static int current_process_id();
    static bool process_alive(int pid);

private:
    SharedMemory() = default;
    static std::unique_ptr<SharedMemory> map(int fd, const std::string& name, std::string& error);

    std::string m_name;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    int m_fd = -1;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
};

} // namespace tlw::zysb
