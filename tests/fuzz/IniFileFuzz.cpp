// Fuzzes the INI reader and writer. Checks: a file read and written once
// reads back the same and writes the same text again; every typed getter
// answers without fault; a text set under each section reads back exactly
// after a rewrite, and leaves every other key as it was.
#include "platform/IniFile.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tlw::IniFile;

// Every section's keys with their raw values, in order.
std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> contents(const IniFile& file)
{
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> out;
    for (const auto& section : file.sections()) {
        auto& keys = out.emplace_back(section, std::vector<std::pair<std::string, std::string>> {}).second;
        for (const auto& key : file.keys(section))
            keys.emplace_back(key, file.raw(section, key).value_or("<missing>"));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    IniFile file = IniFile::parse(input);
    std::string written = file.to_text();
    IniFile reread = IniFile::parse(written);
    TLW_FUZZ_CHECK(reread.to_text() == written);
    auto before = contents(file);
    TLW_FUZZ_CHECK(contents(reread) == before);

    for (const auto& [section, keys] : before) {
        for (const auto& [key, raw] : keys) {
            (void)file.get_bool(section, key, false);
            (void)file.get_int(section, key, 0);
            (void)file.get_real(section, key, 0.0);
            std::string text = file.get_text(section, key);
            if (auto unquoted = IniFile::unquote(raw))
                TLW_FUZZ_CHECK(*unquoted == text);
            else
                TLW_FUZZ_CHECK(text == raw);
        }
    }

    // A text taken from the input, set under a new key and under the first
    // existing key of each section (and of a new section).
    std::string value(input.substr(0, 48));
    std::vector<std::pair<std::string, std::string>> targets = { { "fuzz section", "fuzz key" }, { "", "top" } };
    for (const auto& [section, keys] : before) {
        targets.emplace_back(section, "fuzz key");
        if (!keys.empty())
            targets.emplace_back(section, keys.front().first);
    }
    for (const auto& [section, key] : targets) {
        IniFile changed = IniFile::parse(written);
        if (!changed.set_text(section, key, value))
            continue;
        IniFile back = IniFile::parse(changed.to_text());
        TLW_FUZZ_CHECK(back.get_text(section, key) == value);
        TLW_FUZZ_CHECK(back.raw(section, key) == IniFile::quote(value));
        for (const auto& [other_section, other_keys] : before) {
            for (const auto& [other_key, other_raw] : other_keys) {
                if (other_section == section && other_key == key)
                    continue;
                TLW_FUZZ_CHECK(back.raw(other_section, other_key) == other_raw);
            }
        }
    }
    return 0;
}
