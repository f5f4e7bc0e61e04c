// Fuzzes the translations table as the app loads it (i18n/translations.csv
// through I18n). Checks: loading never fails hard, every locale of a table
// that loaded is registered, and every key of the table translates in every
// locale without throwing.
#include "platform/CsvReader.h"
#include "shell/I18n.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    static const fs::path resources = tlw::fuzz::FuzzFolder::path() / "resources";
    static const bool made = fs::create_directories(resources / "i18n");
    (void)made;
    std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(resources / "i18n" / "translations.csv", std::ios::binary | std::ios::trunc);
        out << text;
    }
    tlw::I18nSetup setup;
    setup.resources = resources;
    tlw::I18n i18n(setup);
    TLW_FUZZ_CHECK(i18n.term_count >= 0);
    TLW_FUZZ_CHECK(!i18n.locale().empty());
    auto registered = i18n.registry().locales();
    for (const std::string& locale : i18n.locales)
        TLW_FUZZ_CHECK(i18n.registry().table(locale) != nullptr || locale.empty());
    (void)registered;

    tlw::CsvReader reader(text);
    (void)reader.next_record();
    int keys = 0;
    while (auto record = reader.next_record()) {
        if (record->empty() || ++keys > 200)
            break;
        for (const std::string& locale : i18n.locales) {
            i18n.apply_lang(locale);
            (void)i18n.tr((*record)[0]);
        }
    }
    return 0;
}
