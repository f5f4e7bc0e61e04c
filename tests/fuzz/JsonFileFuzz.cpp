// Fuzzes the JSON file helpers: the input is written to a file and read with
// each reader and fallback. Checks: a read never throws; a malformed file
// gives the fallback; what was read is written in each indent style and
// parses back to the same value (the ordered reader's keys in the same order);
// a value written by atomic replace reads back the same.
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using tlw::JsonFile;
using tlw::JsonIndent;

constexpr JsonIndent INDENTS[] = { JsonIndent::TWO_SPACES, JsonIndent::TAB, JsonIndent::COMPACT };

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto input_path = tlw::fuzz::FuzzFolder::path() / "input.json";
    static const auto output_path = tlw::fuzz::FuzzFolder::path() / "output.json";
    std::string text(reinterpret_cast<const char*>(data), size);
    TLW_FUZZ_CHECK(tlw::Files::write_text(input_path, text));

    const nlohmann::json fallback = { { "fallback", true } };
    auto parsed = JsonFile::parse(text);
    nlohmann::json value = JsonFile::read(input_path);
    nlohmann::json as_object = JsonFile::read(input_path, fallback);
    if (!parsed) {
        TLW_FUZZ_CHECK(value.is_null());
        TLW_FUZZ_CHECK(as_object == fallback);
        return 0;
    }
    TLW_FUZZ_CHECK(value == *parsed);
    TLW_FUZZ_CHECK(value.is_object() ? as_object == value : as_object == fallback);

    for (JsonIndent indent : INDENTS) {
        auto back = JsonFile::parse(JsonFile::dump(value, indent));
        TLW_FUZZ_CHECK(back && *back == value);
    }

    nlohmann::ordered_json ordered = JsonFile::read_ordered(input_path);
    TLW_FUZZ_CHECK(nlohmann::json(ordered) == value);
    auto ordered_back = nlohmann::ordered_json::parse(ordered.dump(), nullptr, false);
    TLW_FUZZ_CHECK(!ordered_back.is_discarded() && ordered_back == ordered);

    JsonIndent indent = INDENTS[size % 3];
    TLW_FUZZ_CHECK(JsonFile::write(output_path, value, indent));
    TLW_FUZZ_CHECK(JsonFile::read(output_path) == value);
    return 0;
}
