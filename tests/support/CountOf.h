#pragma once
// count_of: how many times `needle` stands in `text`, without overlaps; the
// executable runs count log lines with it.

#include <cstddef>
#include <string>

namespace tlw::test {

inline std::size_t count_of(const std::string& text, const std::string& needle)
{
    std::size_t n = 0;
    if (needle.empty())
        return n;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

} // namespace tlw::test
