#pragma once
// names_in: the names of the entries directly inside a folder, sorted; none
// when it is not a folder.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tlw::test {

inline std::vector<std::string> names_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder))
        return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tlw::test
