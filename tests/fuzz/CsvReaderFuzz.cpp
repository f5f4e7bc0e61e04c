// Fuzzes the CSV line reader and the plain split. The first byte picks the
// delimiter; the rest is the text. Checks: the reader always ends, line
// numbers never go back, and records written back out with standard quoting
// read back to the same records.
#include "platform/CsvReader.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

Records read_all(const std::string& text, char delimiter)
{
    tlw::CsvReader reader(text, delimiter);
    Records records;
    int last_line = 0;
    while (auto record = reader.next_record()) {
        TLW_FUZZ_CHECK(!record->empty());
        TLW_FUZZ_CHECK(reader.line_number() > last_line);
        last_line = reader.line_number();
        records.push_back(std::move(*record));
        TLW_FUZZ_CHECK(records.size() <= text.size() + 1);
    }
    TLW_FUZZ_CHECK(reader.at_end());
    return records;
}

// Every field quoted, quotes doubled, records joined by line breaks.
std::string write_quoted(const Records& records, char delimiter)
{
    std::string out;
    for (size_t r = 0; r < records.size(); ++r) {
        if (r > 0)
            out += '\n';
        for (size_t f = 0; f < records[r].size(); ++f) {
            if (f > 0)
                out += delimiter;
            out += '"';
            for (char c : records[r][f])
                out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        }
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
    if (size == 0)
        return 0;
    static const char delimiters[] = { ',', ';', '\t', '|' };
    char delimiter = delimiters[data[0] % sizeof delimiters];
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    Records records = read_all(text, delimiter);
    Records again = read_all(write_quoted(records, delimiter), delimiter);
    TLW_FUZZ_CHECK(again == records);

    // The plain split keeps every character but the delimiters (and a final CR).
    size_t line_end = text.find('\n');
    std::string line = text.substr(0, line_end);
    auto fields = tlw::CsvReader::split_plain(line, delimiter);
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i)
        joined += (i > 0 ? std::string(1, delimiter) : std::string()) + fields[i];
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    TLW_FUZZ_CHECK(joined == line);
    return 0;
}
