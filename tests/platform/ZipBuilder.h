#pragma once
// ZipBuilder: writes test archives with libzip, hostile ones included.

#include <filesystem>
#include <string>
#include <vector>

namespace tlw::test {

struct ZipBuilderEntry {
    std::string name;
    std::string content;
    enum class Kind { FILE, FOLDER, LINK } kind = Kind::FILE;
};

class ZipBuilder {
public:
    // Writes the archive; returns false when libzip refuses.
    static bool write(const std::filesystem::path& path, const std::vector<ZipBuilderEntry>& entries);
};

} // namespace tlw::test
