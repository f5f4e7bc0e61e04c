#pragma once
// Text fields of a channel record: fixed-size, NUL-padded, read safely even
// when a writer left no terminator.

#include <cstring>
#include <string>

namespace tlw::zysb {

template<size_t N>
std::string field_text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace tlw::zysb
