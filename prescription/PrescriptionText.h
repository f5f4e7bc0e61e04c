#pragma once
// PrescriptionText: the small text rules of the prescription screen: fields
// of a cloud reply, white space trimmed at both ends, ASCII lower case for
// the patient search, the "{0}" of a message, and the local time in the
// cloud's registration form.

#include "platform/LocalClock.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace tlw {

class PrescriptionText {
public:
    // A text field of a record; "" when the record is not an object or the field is missing or not a text.
    static std::string field(const nlohmann::json& record, const char* name);
    // Without the white space (blank, tab, line breaks) at both ends.
    static std::string trimmed(std::string_view text);
    // ASCII letters lowered; every other byte as it is.
    static std::string lowered(std::string_view text);
    // The message with its first "{0}" replaced by `value`.
    static std::string with_value(std::string message, std::string_view value);
    // "YYYY-MM-DD hh:mm:ss".
    static std::string date_time(const LocalDateTime& at);
};

} // namespace tlw
