#pragma once
// UTF-8 helpers for text layout: decoding into code points that remember
// their byte offsets, and encoding back. Malformed bytes decode as U+FFFD, one
// byte at a time, so that no input can stall or overrun the decoder.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

struct CodePoint {
    char32_t value = 0;
    size_t offset = 0; // first byte in the source text
    size_t length = 0; // bytes in the source text
};

std::vector<CodePoint> decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t value);

} // namespace tlw
