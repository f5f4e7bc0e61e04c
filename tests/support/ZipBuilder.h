#pragma once
// ZipBuilder: writes test archives with libzip, hostile ones included.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tlw::test {

struct ZipBuilderEntry {
    std::string name;
    std::string content;
    enum class Kind { FILE, FOLDER, LINK } kind = Kind::FILE;
};

// An entry written byte by byte, for archives whose declared sizes lie or
// whose data inflates far beyond its own size.
struct RawZipEntry {
    std::string name;
    std::uint64_t declared_size = 0; // what the archive says the entry inflates to
    std::uint32_t crc = 0;
    std::string deflated; // raw deflate data
};

class ZipBuilder {
public:
    // Writes the archive; returns false when libzip refuses.
    static bool write(const std::filesystem::path& path, const std::vector<ZipBuilderEntry>& entries);
    // Writes the entries as they are (deflate method, sizes below 4 GiB).
    static bool write_raw(const std::filesystem::path& path, const std::vector<RawZipEntry>& entries);
    // An entry of `bytes` zeros, deflated (a few bytes per MiB), with its CRC.
    static RawZipEntry zeros(const std::string& name, std::uint64_t bytes);
};

} // namespace tlw::test
