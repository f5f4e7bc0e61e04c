#pragma once
// ProgramHints: the tutorial hint sentences of the per-game programs of a
// content base (Setting/TRILLOWEN/<game>.json, "Scene"/"Hint"), picked for a
// locale the way the tutorial picks them: the locale's data code, then "en",
// then "tw", the first text that is not empty.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace tlw::tools {

// The language pick of a multi-language text; "" when none fits.
std::string pick_language(const nlohmann::json& text, const std::string& code);

struct ProgramHint {
    std::string game; // the program's file stem
    std::string sentence; // in the asked locale; never empty
};

// Programs that cannot be read or have no hint for the locale are skipped.
std::vector<ProgramHint> program_hints(const std::filesystem::path& content_base, const std::string& locale);

} // namespace tlw::tools
