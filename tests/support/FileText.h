#pragma once
// file_text: a whole file's bytes, as the test reads back what was written;
// "" when it cannot be opened.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tlw::test {

inline std::string file_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace tlw::test
