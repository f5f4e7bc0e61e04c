#pragma once
// write_file: a test's fixture file with exactly these bytes, its folders
// made first. Plain writes: the stores under test do their own atomic ones.

#include <filesystem>
#include <fstream>
#include <string>

namespace tlw::test {

inline void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace tlw::test
