#pragma once
// IniFile: an INI-style configuration file held in memory as its lines.
//   [section]
//   key="a text"      texts in double quotes (\" \\ \n \r \t escaped)
//   flag=true         flags as true or false
//   count=3           numbers bare
// Lines before the first section belong to the section "". A UTF-8 byte-order
// mark at the start is skipped (and not written back). Comments (; or #),
// blank lines and keys nobody asks for are kept as written, so a file read,
// changed and saved keeps everything else in its order. A missing section or
// key, or a value of the wrong kind, gives the caller's default. Duplicate
// keys: the last one counts (and is the one a set changes).

#include "platform/Files.h"
#include "runtime/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class IniFile {
public:
    IniFile();
    static IniFile parse(std::string_view text);
    // The file's contents; empty when it is missing, and when it cannot be read
    // (with a warning tagged [Ini]).
    static IniFile load(const std::filesystem::path& path);
    // Atomic replace; OWNER_ONLY for a file that holds secrets.
    Result<void> save(const std::filesystem::path& path, FileMode mode = FileMode::KEEP) const;
    std::string to_text() const;

    bool has_section(std::string_view section) const;
    bool has_key(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // The value as written in the file (quotes and escapes included).
    std::optional<std::string> raw(std::string_view section, std::string_view key) const;
    // A quoted value unquoted; a bare value as it stands.
    std::string get_text(std::string_view section, std::string_view key, std::string_view fallback = "") const;
    bool get_bool(std::string_view section, std::string_view key, bool fallback) const;
    // A real value gives its whole-number part.
    std::int64_t get_int(std::string_view section, std::string_view key, std::int64_t fallback) const;
    double get_real(std::string_view section, std::string_view key, double fallback) const;

    // Setters return false (and log a warning) for a section or key name that
    // could not be read back as written (line breaks, "=", brackets).
    bool set_text(std::string_view section, std::string_view key, std::string_view value);
    bool set_bool(std::string_view section, std::string_view key, bool value);
    bool set_int(std::string_view section, std::string_view key, std::int64_t value);
    bool set_real(std::string_view section, std::string_view key, double value);
    bool set_raw(std::string_view section, std::string_view key, std::string_view value);
    void erase(std::string_view section, std::string_view key);

    static std::string quote(std::string_view text);
    // The text of a quoted value, or nothing when `raw` is not one.
    static std::optional<std::string> unquote(std::string_view raw);

private:
    struct Line {
        std::string text; // the line as read, or "" once the key was set
        std::string key;  // empty for comments, blank and unreadable lines
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    const Line* find(std::string_view section, std::string_view key) const;
    Section* section_named(std::string_view name);
    const Section* section_named(std::string_view name) const;

    std::vector<Section> m_sections; // m_sections[0] is the section "" (the lines before any header)
};

} // namespace tlw
