/*
 * Keeps INI text as sections of lines, so that comments, blank lines and untouched entries are
 * written back as they were read. The first section has an empty name and holds whatever precedes
 * any header. A line read from text keeps that text; setting a value clears it, which makes
 * to_text() rebuild the line from key and value. Lookups compare names exactly and take the last
 * of duplicate keys. The typed getters build on get_text() and the setters on set_raw(), which
 * refuses names and values that would not parse back.
 */
#include "platform/IniFile.h"

#include "platform/Files.h"
#include "runtime/AsciiCase.h"
#include "runtime/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tlw {

namespace {

std::string_view trim(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r";
    size_t start = text.find_first_not_of(blanks);
    if (start == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(blanks);
    return text.substr(start, end - start + 1);
}

std::optional<double> parse_real(std::string_view text)
{
    // from_chars does not accept a leading plus sign.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text, as in "1.5x". The finite test is needed because
    // from_chars accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// An empty name passes, since it stands for the first section. Outer blanks are refused because
// parse() trims them away.
bool valid_section_name(std::string_view name)
{
    return name.find_first_of("[]\r\n") == std::string_view::npos && trim(name) == name;
}

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Each refused form would be read as something else: "a=b" would come back as key "a", and a
// leading ';' or '#' would make the line a comment.
bool valid_key_name(std::string_view key)
{
    return !key.empty() && key.find_first_of("=\r\n") == std::string_view::npos && trim(key) == key
        && key.front() != '[' && key.front() != ';' && key.front() != '#' && !key.starts_with(BYTE_ORDER_MARK);
}

} // namespace

// parse() takes section 0 and set_raw() takes the last section without checking, so the list must
// never start out empty.
IniFile::IniFile() { m_sections.push_back({}); }

IniFile IniFile::parse(std::string_view text)
{
    IniFile file;
    // Points into the vector, so it is set anew straight after each push_back, which may move the
    // sections.
    Section* current = &file.m_sections[0];
    // Editors on Windows save a byte-order mark, which would hide the first section's header.
    while (text.starts_with(BYTE_ORDER_MARK))
        text.remove_prefix(BYTE_ORDER_MARK.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A final line without a line feed still counts, while a closing line feed adds no extra
        // empty line.
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Text with CR LF endings is therefore written back with LF alone.
        while (line.ends_with('\r'))
            line.remove_suffix(1);

        std::string_view body = trim(line);
        // The whole trimmed line must be bracketed: "[a=b]" is a header, while "[a] x" stays a
        // plain line of the current section.
        if (body.size() >= 2 && body.front() == '[' && body.back() == ']') {
            std::string name(trim(body.substr(1, body.size() - 2)));
            // A repeated header continues the earlier section, so its lines are merged there on
            // writing; "[]" goes back to the unnamed one.
            current = file.section_named(name);
            if (!current) {
                file.m_sections.push_back({ name, {} });
                current = &file.m_sections.back();
            }
            continue;
        }
        Line entry { std::string(line), {}, {} };
        // The first equals sign splits the line: "a = b=c" has key "a" and value "b=c". A line
        // such as "=5" has no key and is kept as text only.
        size_t equals = body.find('=');
        if (!body.empty() && body.front() != ';' && body.front() != '#' && equals != std::string_view::npos) {
            std::string_view key = trim(body.substr(0, equals));
            if (!key.empty()) {
                entry.key = std::string(key);
                entry.value = std::string(trim(body.substr(equals + 1)));
            }
        }
        current->lines.push_back(std::move(entry));
    }
    return file;
}

// A missing file is normal and gives an empty object silently; an unreadable one gives the same
// but logs a warning.
IniFile IniFile::load(const std::filesystem::path& path)
{
    if (!Files::exists(path))
        return {};
    auto text = Files::read_text(path);
    if (!text) {
        Log::warn("[Ini] cannot read %s", text.error().c_str());
        return {};
    }
    return parse(text.value());
}

Result<void> IniFile::save(const std::filesystem::path& path, FileMode mode) const
{
    return Files::write_text(path, to_text(), mode);
}

std::string IniFile::to_text() const
{
    std::string out;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section& section = m_sections[i];
        if (i > 0)
            out += "[" + section.name + "]\n";
        for (const Line& line : section.lines) {
            // A blank line has neither text nor key and takes the first branch, giving just the
            // line feed.
            if (line.key.empty() || !line.text.empty())
                out += line.text;
            else
                out += line.key + "=" + line.value;
            out += '\n';
        }
    }
    // A line that began with a byte-order mark after the first one (it can
    // come first when an empty "[]" header moved it) must not read back as one.
    if (out.starts_with(BYTE_ORDER_MARK)) {
        std::string prefixed;
        prefixed.reserve(out.size() + 1);
        prefixed += '\n';
        prefixed += out;
        return prefixed;
    }
    return out;
}

bool IniFile::has_section(std::string_view section) const
{
    const Section* found = section_named(section);
    if (!found)
        return false;
    // The unnamed section exists in every file, so it counts only when it holds at least one key.
    if (!section.empty())
        return true;
    return std::any_of(found->lines.begin(), found->lines.end(), [](auto& line) { return !line.key.empty(); });
}

bool IniFile::has_key(std::string_view section, std::string_view key) const { return find(section, key) != nullptr; }

std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> names;
    for (auto& section : m_sections)
        if (has_section(section.name))
            names.push_back(section.name);
    return names;
}

// Duplicates are listed once, at the place of the first, although the value read is that of the
// last.
std::vector<std::string> IniFile::keys(std::string_view section) const
{
    std::vector<std::string> names;
    if (const Section* found = section_named(section))
        for (auto& line : found->lines)
            if (!line.key.empty() && std::find(names.begin(), names.end(), line.key) == names.end())
                names.push_back(line.key);
    return names;
}

std::optional<std::string> IniFile::raw(std::string_view section, std::string_view key) const
{
    const Line* line = find(section, key);
    if (!line)
        return std::nullopt;
    return line->value;
}

std::string IniFile::get_text(std::string_view section, std::string_view key, std::string_view fallback) const
{
    const Line* line = find(section, key);
    if (!line)
        return std::string(fallback);
    // A value that is not quoted, or is quoted badly, comes back exactly as stored.
    return unquote(line->value).value_or(line->value);
}

bool IniFile::get_bool(std::string_view section, std::string_view key, bool fallback) const
{
    if (!find(section, key))
        return fallback;
    std::string text = get_text(section, key);
    if (AsciiCase::equal(text, "true"))
        return true;
    if (AsciiCase::equal(text, "false"))
        return false;
    // Nothing but the two words counts, so "1" or "yes" gives the fallback.
    return fallback;
}

std::int64_t IniFile::get_int(std::string_view section, std::string_view key, std::int64_t fallback) const
{
    if (!find(section, key))
        return fallback;
    std::string text = get_text(section, key);
    std::string_view digits = text;
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    // Whole numbers are tried first because a double is exact only up to 2^53: 9007199254740993
    // would lose its last digit. Text such as "2.9" or "1e3" stops this parse early and goes on as
    // a real, giving 2 and 1000.
    std::int64_t whole = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty())
        return whole;
    auto real = parse_real(text);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!real || std::fabs(*real) >= 9223372036854775808.0)
        return fallback;
    return static_cast<std::int64_t>(std::trunc(*real));
}

double IniFile::get_real(std::string_view section, std::string_view key, double fallback) const
{
    if (!find(section, key))
        return fallback;
    return parse_real(get_text(section, key)).value_or(fallback);
}

bool IniFile::set_text(std::string_view section, std::string_view key, std::string_view value)
{
    // Quoting keeps outer blanks and line breaks, which set_raw() would otherwise refuse.
    return set_raw(section, key, quote(value));
}

bool IniFile::set_bool(std::string_view section, std::string_view key, bool value)
{
    return set_raw(section, key, value ? "true" : "false");
}

bool IniFile::set_int(std::string_view section, std::string_view key, std::int64_t value)
{
    return set_raw(section, key, std::to_string(value));
}

bool IniFile::set_real(std::string_view section, std::string_view key, double value)
{
    // parse_real() would not accept such a value when reading it back.
    if (!std::isfinite(value)) {
        Log::warn("[Ini] refused a value that is not a finite number for %s/%s", std::string(section).c_str(),
            std::string(key).c_str());
        return false;
    }
    // to_chars writes the shortest text that reads back as the same double, at most 24 characters,
    // so the buffer cannot run out.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return set_raw(section, key, std::string_view(text, static_cast<size_t>(end - text)));
}

bool IniFile::set_raw(std::string_view section, std::string_view key, std::string_view value)
{
    if (!valid_section_name(section) || !valid_key_name(key) || value.find_first_of("\r\n") != std::string_view::npos
        || trim(value) != value) {
        Log::warn("[Ini] refused the key \"%s\" of section \"%s\": it would not read back as written",
            std::string(key).c_str(), std::string(section).c_str());
        return false;
    }
    Section* target = section_named(section);
    if (!target) {
        Section& last = m_sections.back();
        // A blank line is put before a new section unless the file is empty or already ends in
        // one: "x=1" is followed by an empty line and then "[b]". The reference to the last
        // section is not used after the push_back below, which may invalidate it.
        bool file_empty = m_sections.size() == 1 && last.lines.empty();
        if (!file_empty && (last.lines.empty() || !trim(last.lines.back().text).empty() || !last.lines.back().key.empty()))
            last.lines.push_back({});
        m_sections.push_back({ std::string(section), {} });
        target = &m_sections.back();
    }
    // Searches from the end to change the same duplicate that find() reads; earlier ones stay as
    // they are.
    for (auto it = target->lines.rbegin(); it != target->lines.rend(); ++it) {
        if (it->key == key) {
            // While the old text remained, to_text() would go on writing the old value. Spacing is
            // lost: "x = 1" becomes "x=2".
            it->text.clear();
            it->value = std::string(value);
            return true;
        }
    }
    // A new key goes after the section's last non-blank line, so that the
    // blank lines separating it from the next section stay at its end.
    auto position = target->lines.end();
    while (position != target->lines.begin()) {
        auto& before = *(position - 1);
        if (!before.key.empty() || !trim(before.text).empty())
            break;
        --position;
    }
    target->lines.insert(position, Line { {}, std::string(key), std::string(value) });
    return true;
}

void IniFile::erase(std::string_view section, std::string_view key)
{
    // Removes every duplicate, since dropping just the last would bring an earlier value back into
    // force. The section itself stays, even when empty.
    if (Section* found = section_named(section))
        std::erase_if(found->lines, [&](auto& line) { return line.key == key; });
}

// The result is always one line with no outer blanks, which set_raw() requires. A tab between a
// and b becomes a backslash and a 't'.
std::string IniFile::quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Gives nothing when the opening or closing quote is missing or when anything but blanks follows
// the closing one.
std::optional<std::string> IniFile::unquote(std::string_view raw)
{
    if (!raw.starts_with('"'))
        return std::nullopt;
    std::string out;
    for (size_t i = 1; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '"')
            return trim(raw.substr(i + 1)).empty() ? std::optional(out) : std::nullopt;
        if (c == '\\' && i + 1 < raw.size()) {
            char next = raw[++i];
            switch (next) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            // Covers the escaped quote and backslash; an unknown escape yields its second
            // character.
            default: out += next;
            }
            continue;
        }
        out += c;
    }
    return std::nullopt;
}

const IniFile::Line* IniFile::find(std::string_view section, std::string_view key) const
{
    const Section* found = section_named(section);
    // Comments and blank lines are stored with an empty key, so an empty search key would match
    // them.
    if (!found || key.empty())
        return nullptr;
    for (auto it = found->lines.rbegin(); it != found->lines.rend(); ++it)
        if (it->key == key)
            return &*it;
    return nullptr;
}

// Names stay unique because parse() and set_raw() add a section only when this finds none. The
// pointer is good until a section is added.
IniFile::Section* IniFile::section_named(std::string_view name)
{
    for (auto& section : m_sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

const IniFile::Section* IniFile::section_named(std::string_view name) const
{
    for (auto& section : m_sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

} // namespace tlw
