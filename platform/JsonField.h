#pragma once
// json_field: one field of a JSON record as T, or `fallback` when the record
// is not an object, lacks the key, or holds a value of another kind there
// (a number for numeric T, a flag for bool, a text for std::string), or a
// number that an integral T cannot hold (1e30, -1 for unsigned, NaN).
// Never throws.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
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
    else if constexpr (std::is_integral_v<T>) {
        using Limits = std::numeric_limits<T>;
        if (it->is_number_float()) {
            // A real outside T's range would overflow the conversion.
            const double value = it->get<double>();
            const double limit = std::ldexp(1.0, Limits::digits); // max() + 1, exact
            const bool fits = Limits::is_signed ? value >= -limit && value < limit : value > -1.0 && value < limit;
            return std::isfinite(value) && fits ? static_cast<T>(value) : fallback;
        }
        if (it->is_number_unsigned()) {
            const std::uint64_t value = it->get<std::uint64_t>();
            return value <= static_cast<std::uint64_t>(Limits::max()) ? static_cast<T>(value) : fallback;
        }
        if (it->is_number_integer()) {
            const std::int64_t value = it->get<std::int64_t>();
            if constexpr (Limits::is_signed)
                return value >= static_cast<std::int64_t>(Limits::min()) && value <= static_cast<std::int64_t>(Limits::max())
                    ? static_cast<T>(value)
                    : fallback;
            else
                return value >= 0 && static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(Limits::max())
                    ? static_cast<T>(value)
                    : fallback;
        }
        return fallback;
    } else
        return it->is_number() ? it->get<T>() : fallback;
}

} // namespace tlw
