#pragma once
// json_real: a number field of a JSON record as a double, or `fallback` when
// the record is not an object, lacks the key, holds anything but a number
// there (a flag is not a number), or holds a number that is not finite: a NaN
// or infinity handed over by the sensing library must not reach a cast or a
// drawing. For nlohmann::json and nlohmann::ordered_json alike. Never throws.

#include <cmath>

namespace tlw {

template<typename Json>
double json_real(const Json& record, const char* key, double fallback)
{
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number())
        return fallback;
    const double value = it->template get<double>();
    return std::isfinite(value) ? value : fallback;
}

} // namespace tlw
