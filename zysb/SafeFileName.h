#pragma once
// SafeFileName: turns a caller's key (an activity key) into a file name that
// stays in its folder: letters, digits, '-', '_' and '.' are kept, anything
// else becomes '_'; no "..", no leading '.', never empty, at most 120 bytes.

#include <string>
#include <string_view>

namespace tlw::zysb {

class SafeFileName {
public:
    static std::string from_key(std::string_view key)
    {
        constexpr size_t MAX_BYTES = 120;
        std::string out;
        for (char c : key.substr(0, MAX_BYTES)) {
            bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                || c == '_' || c == '.';
            if (c == '.' && (out.empty() || out.back() == '.'))
                plain = false;
            out += plain ? c : '_';
        }
        return out.empty() ? "recording" : out;
    }
};

} // namespace tlw::zysb
