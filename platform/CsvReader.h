#pragma once
// CsvReader: reads records (lines) of a CSV text one at a time, with standard
// quoting: a field that begins with a double quote runs to the closing quote,
// may hold delimiters and line breaks, and writes a quote as two quotes. A
// carriage return before a line break (outside quotes) is dropped, and so is a
// UTF-8 byte-order mark at the start. A text that ends inside a quoted field
// (a truncated file) gives its last record with what was there and logs a
// warning tagged [Csv]. An empty line reads as one empty field.
//
// split_plain is the plain split for unquoted recordings: every delimiter
// separates, quotes are ordinary characters.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class CsvReader {
public:
    explicit CsvReader(std::string text, char delimiter = ',');
    // The file's records, or nothing (with a warning) when it cannot be read.
    static std::optional<CsvReader> open(const std::filesystem::path& path, char delimiter = ',');

    // The next record, or nothing at the end of the text.
    std::optional<std::vector<std::string>> next_record();
    bool at_end() const { return m_pos >= m_text.size(); }
    // The line, counted from 1, on which the last record began.
    int line_number() const { return m_record_line; }
    // Whether the last record ran into the end of the text inside quotes.
    bool was_truncated() const { return m_truncated; }

    static std::vector<std::string> split_plain(std::string_view line, char delimiter = ',');

private:
    std::string m_text;
    std::string m_source = "text";
    char m_delimiter;
    size_t m_pos = 0;
    int m_line = 1;
    int m_record_line = 0;
    bool m_truncated = false;
};

} // namespace tlw
