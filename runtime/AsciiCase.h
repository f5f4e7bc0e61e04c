#pragma once
// AsciiCase: lower and upper case of the ASCII letters only, for keys, tags,
// schemes and names that the system compares or writes without regard to
// case. Bytes outside the letters (UTF-8 sequences among them) pass through
// unchanged, whatever the process's locale.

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

    static constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

    static std::string upper(std::string_view text)
    {
        std::string out(text);
        for (char& c : out)
            c = upper(c);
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
