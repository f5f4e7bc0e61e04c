/*
 * Walks a byte string once, pairing each code point with the range it came from, and encodes
 * single values back. The ranges follow one another without gaps, because each step advances by
 * the length it has just recorded.
 */
#include "runtime/Utf8.h"

namespace tlw {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::vector<CodePoint> decode_utf8(std::string_view text)
{
    std::vector<CodePoint> out;
    // One code point per byte is the most the loop can produce, so the vector does not grow again.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot
        // start one.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        char32_t value = REPLACEMENT;
        if (length == 1) {
            value = c;
        } else if (length > 1 && i + length <= text.size()) {
            // For three bytes the mask is 0x7F >> 3 = 0x0F: E2 82 AC starts as 2, becomes 0x82,
            // then 0x20AC.
            value = c & (0x7F >> length);
            bool valid = true;
            for (size_t k = 1; k < length && valid; ++k) {
                auto next = static_cast<unsigned char>(text[i + k]);
                valid = is_continuation(next);
                value = (value << 6) | (next & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF are malformed.
            constexpr char32_t MIN_FOR_LENGTH[] = { 0, 0, 0x80, 0x800, 0x10000 };
            if (!valid || value < MIN_FOR_LENGTH[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
                // Only the lead byte is consumed, so E2 82 41 gives U+FFFD twice and then 'A'.
                value = REPLACEMENT;
                length = 1;
            }
        } else {
            length = 1;
        }
        out.push_back({ value, i, length });
        i += length;
    }
    return out;
}

// The value is encoded without a check, so surrogates and values past U+10FFFF must be kept out by
// the caller.
void append_utf8(std::string& out, char32_t v)
{
    if (v < 0x80) {
        out.push_back(static_cast<char>(v));
    } else if (v < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (v >> 6)));
        out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    } else if (v < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (v >> 12)));
        out.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (v >> 18)));
        out.push_back(static_cast<char>(0x80 | ((v >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    }
}

} // namespace tlw
