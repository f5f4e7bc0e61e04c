#pragma once
// JsonFile: JSON files on nlohmann-json. Reads never fail: a missing,
// unreadable or malformed file, or one that holds another kind of value than
// the caller's default, gives that default and logs a warning tagged [Json].
// Writes replace the file atomically. nlohmann::json keeps object keys in
// ascending code-point order, so every file written has its keys sorted at
// every level; read_ordered keeps the document's own key order for the few
// readers whose meaning depends on it.
//
// A document nested deeper than MAX_DEPTH arrays and objects counts as
// malformed: copying, comparing or writing such a value recurses once per
// level and would overflow the stack.

#include "runtime/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tlw {

enum class JsonIndent {
    TWO_SPACES,
    TAB,
    COMPACT,
};

class JsonFile {
public:
    using Path = std::filesystem::path;
    static constexpr int MAX_DEPTH = 512;

    // The file's value, or `fallback`. A fallback other than null also names
    // the kind of value expected (object, array, text, number, flag): a file
    // holding another kind gives the fallback.
    static nlohmann::json read(const Path& path, nlohmann::json fallback = nullptr);
    static nlohmann::ordered_json read_ordered(const Path& path, nlohmann::ordered_json fallback = nullptr);

    static Result<void> write(const Path& path, const nlohmann::json& value, JsonIndent indent = JsonIndent::TWO_SPACES);

    // The text form written by write(). Invalid UTF-8 in texts becomes U+FFFD.
    static std::string dump(const nlohmann::json& value, JsonIndent indent);
    // A JSON text parsed, or nothing when it is malformed or too deep (no log).
    static std::optional<nlohmann::json> parse(std::string_view text);
};

} // namespace tlw
