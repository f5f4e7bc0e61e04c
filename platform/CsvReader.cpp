/*
 * Walks a CSV text held in memory with one cursor, m_pos, cutting off one record per next_record()
 * call. open() loads the whole file first and keeps its path for the warning about a truncated
 * text. m_line follows the line breaks passed, inside quotes too, so the reported line numbers
 * match the text. split_plain() uses none of this state.
 */
#include "platform/CsvReader.h"

#include "platform/Files.h"
#include "runtime/Log.h"

namespace tlw {

CsvReader::CsvReader(std::string text, char delimiter)
    : m_text(std::move(text))
    , m_delimiter(delimiter)
{
    if (m_text.starts_with("\xEF\xBB\xBF"))
        m_pos = 3;
}

std::optional<CsvReader> CsvReader::open(const std::filesystem::path& path, char delimiter)
{
    auto text = Files::read_text(path);
    if (!text) {
        Log::warn("[Csv] cannot read %s", text.error().c_str());
        return std::nullopt;
    }
    CsvReader reader(std::move(text.value()), delimiter);
    reader.m_source = path.string();
    return reader;
}

std::optional<std::vector<std::string>> CsvReader::next_record()
{
    m_truncated = false;
    if (at_end())
        return std::nullopt;
    // Saved before the scan, because a quoted field may carry m_line over several lines.
    m_record_line = m_line;

    std::vector<std::string> fields;
    std::string field;
    bool in_quotes = false;
    bool field_started = false; // the field has had a character (or its opening quote)
    const size_t size = m_text.size();
    while (m_pos < size) {
        char c = m_text[m_pos++];
        if (in_quotes) {
            if (c == '"') {
                // m_pos is already past c, so this looks at the next character: "" inside quotes
                // adds one quote, and a lone quote closes the field.
                if (m_pos < size && m_text[m_pos] == '"') {
                    field += '"';
                    ++m_pos;
                } else {
                    // field_started stays true, so text after the closing quote is appended as it
                    // stands: "a"b reads as ab.
                    in_quotes = false;
                }
            } else {
                if (c == '\n')
                    ++m_line;
                field += c;
            }
            continue;
        }
        if (c == m_delimiter) {
            fields.push_back(std::move(field));
            field.clear();
            // Without this reset, an opening quote in the next field would be taken as an ordinary
            // character.
            field_started = false;
        } else if (c == '\r' && (m_pos == size || m_text[m_pos] == '\n')) {
            continue; // the carriage return of a CRLF line end
        } else if (c == '\n') {
            // A line break at the very end leaves the cursor at the end of the text, so "a\n"
            // gives one record and no empty one after it.
            ++m_line;
            fields.push_back(std::move(field));
            return fields;
        } else if (c == '"' && !field_started) {
            in_quotes = true;
            field_started = true;
        } else {
            field += c;
            field_started = true;
        }
    }
    if (in_quotes) {
        m_truncated = true;
        Log::warn("[Csv] %s ends inside a quoted field (record of line %d)", m_source.c_str(), m_record_line);
    }
    // Reached when the last record has no line break after it.
    fields.push_back(std::move(field));
    return fields;
}

std::vector<std::string> CsvReader::split_plain(std::string_view line, char delimiter)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    std::vector<std::string> fields;
    size_t start = 0;
    // A line with n delimiters gives n + 1 fields: "a," reads as "a" and an empty field.
    while (true) {
        size_t end = line.find(delimiter, start);
        if (end == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace tlw
