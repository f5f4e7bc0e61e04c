#pragma once
// StoreRig: a private data folder of its own for one test (TLW_PRIVATE_DATA),
// with helpers to write and read its files by name.

#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tlw::test {

struct StoreRig {
    TempDir folder;
    ScopedEnvironment env;
    std::filesystem::path data = folder / "private";

    StoreRig()
    {
        env.set("TLW_PRIVATE_DATA", data.string());
        std::filesystem::create_directories(data);
    }
    std::filesystem::path operator/(const std::string& name) const { return data / name; }
    void write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories((data / name).parent_path());
        std::ofstream(data / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(data / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(data / name); }
};

} // namespace tlw::test
