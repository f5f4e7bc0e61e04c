// Fuzzes the prescription reader over any JSON text, as the cloud sends it:
// the text is parsed with the depth-limited JSON reader and handed to
// parse_prescription and parse_setting. Checks: no crash, no exception and
// no sanitizer report; every setting's date formats.
#include "platform/JsonFile.h"
#include "prescription/PrescriptionData.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto value = tlw::JsonFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value)
        return 0;
    const tlw::PrescriptionRecord record = tlw::PrescriptionData::parse_prescription(*value);
    for (const auto& setting : record.settings)
        (void)tlw::PrescriptionData::format_date(setting.exe_date);
    (void)tlw::PrescriptionData::format_date(record.release_date);
    (void)tlw::PrescriptionData::parse_setting(*value);
    return 0;
}
