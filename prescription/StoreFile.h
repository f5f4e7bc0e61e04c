#pragma once
// StoreFile: one JSON file of the prescription store in the private data
// folder, read whole and rewritten whole. A missing or malformed file reads
// as the caller's fallback; a failed write keeps the old file and logs.

#include "platform/JsonFile.h"

#include <filesystem>
#include <string>

namespace tlw {

class StoreFile {
public:
    static std::filesystem::path path(const std::string& name);
    static nlohmann::json read(const std::string& name, nlohmann::json fallback);
    static void write(const std::string& name, const nlohmann::json& value, JsonIndent indent = JsonIndent::COMPACT);
    static void remove(const std::string& name);
};

} // namespace tlw
