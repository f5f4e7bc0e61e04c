#pragma once
// percent_encoded: text made safe for one query value or path segment of an
// address: the unreserved characters (ASCII letters and digits, "-", "_",
// ".", "~") as they are, every other byte as %XX in upper case.

#include <string>
#include <string_view>

namespace tlw {

inline std::string percent_encoded(std::string_view text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

} // namespace tlw
