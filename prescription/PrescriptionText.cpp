/*
 * Stateless helpers that each turn their input into a new string and leave the caller's text
 * alone. None depends on another or on any order of calls.
 */
#include "prescription/PrescriptionText.h"

#include "platform/JsonField.h"

#include <cstdio>

namespace tlw {

std::string PrescriptionText::field(const nlohmann::json& record, const char* name)
{
    return json_field<std::string>(record, name, "");
}

std::string PrescriptionText::trimmed(std::string_view text)
{
    constexpr std::string_view SPACE = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(SPACE);
    // Empty or all-blank text stops here; past this point both searches are sure to find a
    // character.
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(SPACE);
    // The end is inclusive, hence the + 1: in " ab " first is 1 and last is 2, which gives length
    // 2.
    return std::string(text.substr(first, last - first + 1));
}

std::string PrescriptionText::lowered(std::string_view text)
{
    std::string out(text);
    // The explicit A to Z range does not depend on the locale and leaves the bytes of UTF-8
    // characters intact, which tolower might not.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string PrescriptionText::with_value(std::string message, std::string_view value)
{
    // There is one replacement and no second search, so a "{0}" inside `value` stays as text.
    if (size_t at = message.find("{0}"); at != std::string::npos)
        message.replace(at, 3, value);
    return message;
}

std::string PrescriptionText::date_time(const LocalDateTime& at)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour, at.minute,
        at.second);
    return text;
}

} // namespace tlw
