#pragma once
// write_program: a small shell script written into a test's folder and made
// executable, to stand in for an outside program (an opener, a tool).

#include <filesystem>
#include <fstream>
#include <string>

namespace tlw::test {

inline std::filesystem::path write_program(const std::filesystem::path& path, const std::string& body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

} // namespace tlw::test
