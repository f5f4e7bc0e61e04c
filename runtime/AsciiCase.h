#pragma once
// AsciiCase: case folding of the ASCII letters only, for keys, tags, schemes
// and names that the system compares without regard to case. Bytes outside
// A-Z (UTF-8 sequences among them) pass through unchanged, whatever the
// process's locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace tlw {

class AsciiCase {
public:
    static constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    static std::string lower(std::string_view text)
    {
        std::string out(text);
        for (char& c : out)
            c = lower(c);
        return out;
    }

    static constexpr bool equal(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (lower(a[i]) != lower(b[i]))
                return false;
        return true;
    }

    static constexpr bool starts_with(std::string_view text, std::string_view prefix)
    {
        return text.size() >= prefix.size() && equal(text.substr(0, prefix.size()), prefix);
    }
};

} // namespace tlw
