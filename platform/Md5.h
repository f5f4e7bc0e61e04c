#pragma once
// Md5: the MD5 digest of a text's bytes (for naming and matching, never for security).

#include <string>
#include <string_view>

namespace tlw {

class Md5 {
public:
    // 32 lower-case hexadecimal digits.
    static std::string hex(std::string_view text);
};

} // namespace tlw
