// Fuzzes the date reader over any text. Checks: no crash and no sanitizer
// report; a date read is either none or formats to a text that reads back
// to the same date when every field fits its width.
#include "prescription/PrescriptionData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tlw::DateRecord date = tlw::PrescriptionData::parse_date(text);
    const std::string formatted = tlw::PrescriptionData::format_date(date);
    if (date.is_empty()) {
        if (formatted != tlw::PrescriptionData::NO_DATE_TEXT)
            std::abort();
        return 0;
    }
    const bool fits = date.year > 1 && date.year <= 9999 && date.month <= 99 && date.day <= 99 && date.hour <= 99
        && date.minute <= 99 && date.second <= 99;
    if (fits && tlw::PrescriptionData::parse_date(formatted) != date)
        std::abort();
    return 0;
}
