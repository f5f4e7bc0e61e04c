#pragma once
// OutboxRecord: puts a record file into the lab outbox so that the outbox,
// whose every file is uploaded, never holds a half-written one. The JSON
// (two-space indent, keys sorted) is written whole into the private data
// folder through the atomic write, then renamed into lab_outbox on the same
// file system. On failure nothing is left in either folder.

#include "runtime/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace tlw {

class OutboxRecord {
public:
    // Writes `value` as private_data/lab_outbox/<name>; the outbox is made when missing.
    static Result<void> write(const std::filesystem::path& private_data, const std::string& name,
        const nlohmann::json& value);
};

} // namespace tlw
