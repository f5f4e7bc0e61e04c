#pragma once
// ZipArchive: a ZIP file opened for reading (libzip): its entries, and one
// entry's contents whole or streamed in chunks. Entry names are as stored (UTF-8, "/" between
// folders); nothing here writes to the disk (ZipExtractor does, carefully).
// The archive stays open while the object lives; it is move-only and used
// from one thread at a time.

#include "runtime/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

namespace tlw {

struct ZipEntry {
    std::string name;
    std::uint64_t size = 0;            // uncompressed, as the archive declares it
    std::uint64_t compressed_size = 0; // as the archive declares it
    bool is_folder = false; // the name ends with "/"
    bool is_link = false;   // stored as a symbolic link (Unix attributes)
};

class ZipArchive {
public:
    // Entries larger than this are not read whole.
    static constexpr std::uint64_t MAX_ENTRY_BYTES = 1ULL << 30;

    static Result<ZipArchive> open(const std::filesystem::path& path);
    ~ZipArchive();
    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&& other) noexcept;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::vector<ZipEntry>& entries() const { return m_entries; }
    std::optional<size_t> find(std::string_view name) const;

    // Takes one chunk of an entry; an error stops the reading.
    using ChunkSink = std::function<Result<void>(std::string_view chunk)>;

    // The whole entry (bytes in a string), checked against its CRC. An entry
    // declared or found larger than MAX_ENTRY_BYTES is refused.
    Result<std::string> read(size_t index) const;
    Result<std::string> read(std::string_view name) const;
    // Streams the entry to `sink` a chunk at a time, checked against its CRC;
    // fails as soon as more than `max_bytes` come out. The bytes read.
    Result<std::uint64_t> read_chunks(size_t index, std::uint64_t max_bytes, const ChunkSink& sink) const;

private:
    ZipArchive(zip_t* zip, std::string shown_path);

    zip_t* m_zip = nullptr;
    std::string m_path;
    std::vector<ZipEntry> m_entries;
};

} // namespace tlw
