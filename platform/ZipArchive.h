#pragma once
// ZipArchive: a ZIP file opened for reading (libzip): its entries and the
// whole contents of one entry. Entry names are as stored (UTF-8, "/" between
// folders); nothing here writes to the disk (ZipExtractor does, carefully).
// The archive stays open while the object lives; it is move-only and used
// from one thread at a time.

#include "runtime/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

namespace tlw {

struct ZipEntry {
    std::string name;
    std::uint64_t size = 0; // uncompressed, as the archive declares it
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

    // The whole entry (bytes in a string), checked against its CRC.
    Result<std::string> read(size_t index) const;
    Result<std::string> read(std::string_view name) const;

private:
    ZipArchive(zip_t* zip, std::string shown_path);

    zip_t* m_zip = nullptr;
    std::string m_path;
    std::vector<ZipEntry> m_entries;
};

} // namespace tlw
