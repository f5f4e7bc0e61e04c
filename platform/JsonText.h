#pragma once
// json_text: a JSON value as text: a string as itself, null as "", anything
// else as compact JSON ("12", "true", "[1,2]").

#include <nlohmann/json.hpp>

#include <string>

namespace tlw {

inline std::string json_text(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return "";
    return value.dump();
}

} // namespace tlw
