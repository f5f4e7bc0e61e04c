#pragma once
// PackRecord: one pack of the content-pack manifest, read from its JSON
// record. The manifest comes from a server, so every text that becomes part
// of a path is checked: "name" (the archive "dl_<name>.zip") and "file" (a
// server path) must each be one plain file name, "probe" a relative path
// with no ".." part and no back slash. A record without "bytes" counts 0,
// without "probe" "" (never present); one without a usable "name",
// "version" or "file", or with an unsafe one, is skipped with a "[dl]" line.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

struct PackRecord {
    std::string name;
    nlohmann::json version; // a number or a text, kept as the manifest gave it
    std::string probe; // relative to the private data folder; "" for none
    std::uint64_t bytes = 0;
    std::string file; // the archive's file name on the server

    // The version as text: a text as it is, a number as JSON writes it.
    static std::string version_text(const nlohmann::json& version);
    // Whether a probe is a relative path that stays below its folder.
    static bool is_safe_probe(std::string_view probe);
    // The usable records of a manifest's "packs", in order; nothing when the
    // manifest is not an object or its "packs" is not a list.
    static std::optional<std::vector<PackRecord>> read_manifest(const nlohmann::json& manifest);
    // Whether a manifest is an object whose "packs" is a list.
    static bool has_pack_list(const nlohmann::json& manifest);
    // One record; nothing (logged) when it is unusable or unsafe.
    static std::optional<PackRecord> read(const nlohmann::json& record, size_t index);
};

} // namespace tlw
