#pragma once
// filled_placeholders: a translated text with its placeholders "{0}", "{1}",
// ... replaced by the values in order; a value is never searched again, so a
// value holding "{1}" stays as it is.

#include <string>
#include <vector>

namespace tlw {

inline std::string filled_placeholders(std::string text, const std::vector<std::string>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        std::string mark = "{" + std::to_string(i) + "}";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[i].size()))
            text.replace(at, mark.size(), values[i]);
    }
    return text;
}

} // namespace tlw
