#pragma once
// json_field: one field of a JSON record as T, or `fallback` when the record
// is not an object, lacks the key, or holds a value of another kind there
// (a number for numeric T, a flag for bool, a text for std::string). Never throws.

#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>

namespace tlw {

template<typename T>
T json_field(const nlohmann::json& record, const char* key, T fallback)
{
    if (!record.is_object())
        return fallback;
    auto it = record.find(key);
    if (it == record.end())
        return fallback;
    if constexpr (std::is_same_v<T, bool>)
        return it->is_boolean() ? it->get<bool>() : fallback;
    else if constexpr (std::is_same_v<T, std::string>)
        return it->is_string() ? it->get<std::string>() : fallback;
    else
        return it->is_number() ? it->get<T>() : fallback;
}

} // namespace tlw
