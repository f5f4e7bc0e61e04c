#pragma once
// TextTrim: a text without the blanks at its two ends. SPACES are the six
// ASCII white-space characters (what isspace takes in the C locale),
// LINE_SPACES the space, tab and line ends of a typed or stored line. The
// result views the caller's text: keep the text alive, or copy the result.

#include <string_view>

namespace tlw {

class TextTrim {
public:
    static constexpr std::string_view SPACES = " \t\n\v\f\r";
    static constexpr std::string_view LINE_SPACES = " \t\r\n";

    static constexpr std::string_view trimmed(std::string_view text, std::string_view blanks = SPACES)
    {
        const auto first = text.find_first_not_of(blanks);
        if (first == std::string_view::npos)
            return {};
        return text.substr(first, text.find_last_not_of(blanks) - first + 1);
    }
};

} // namespace tlw
