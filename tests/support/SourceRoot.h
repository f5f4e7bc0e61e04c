#pragma once
// source_root: the checkout whose packaged and demo files the tests read in
// place: TLW_SOURCE_DIR (ctest sets it), else the working folder.

#include <cstdlib>
#include <filesystem>

namespace tlw::test {

inline std::filesystem::path source_root()
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::current_path();
}

} // namespace tlw::test
