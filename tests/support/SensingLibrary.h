#pragma once
// load_sensing_library: the real sensing library built beside the running
// test or benchmark executable, or nothing (and `why`, when given, says why).

#include "zysb/ZysbLoader.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tlw::test {

inline std::optional<zysb::ZysbFactory> load_sensing_library(std::string* why)
{
    return zysb::ZysbLoader::load(std::filesystem::read_symlink("/proc/self/exe").parent_path().string(), why);
}

} // namespace tlw::test
