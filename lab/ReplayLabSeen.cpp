/*
 * Holds one JSON object in memory, keyed by recording path, and mirrors it to disk. The readers go
 * through record(), which treats a missing entry and one that is no object alike, so they fall
 * back to empty values. note() changes the map first and then writes all of it, so load() has to
 * come before the first note() or the file's earlier records would be overwritten. mark() derives
 * the menu character from a record and with_mark() puts it into a label.
 */
#include "lab/ReplayLabSeen.h"

#include "platform/Files.h"
#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "platform/LocalClock.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tlw {

namespace {

// Length in bytes of the UTF-8 character that starts with `lead`.
std::size_t utf8_length(unsigned char lead)
{
    // Tested from the highest range down. The ideographic space starts with 0xE3 and gives 3, "A"
    // is 0x41 and gives 1; a stray continuation byte also counts as 1.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

ReplayLabSeen::ReplayLabSeen(std::filesystem::path file)
    : m_file(std::move(file))
{
}

void ReplayLabSeen::load()
{
    m_seen = nlohmann::json::object();
    if (!Files::exists(m_file))
        return;
    m_seen = JsonFile::read(m_file, nlohmann::json::object());
}

// The pointer leads into m_seen, so use it before the map changes.
const nlohmann::json* ReplayLabSeen::record(const std::string& path) const
{
    const auto it = m_seen.find(path);
    if (it == m_seen.end() || !it->is_object())
        return nullptr;
    return &*it;
}

bool ReplayLabSeen::has_record(const std::string& path) const { return record(path) != nullptr; }

std::vector<int> ReplayLabSeen::marks(const std::string& path) const
{
    std::vector<int> out;
    const nlohmann::json* seen = record(path);
    if (!seen)
        return out;
    const auto it = seen->find("marks");
    if (it == seen->end() || !it->is_array())
        return out;
    for (const auto& value : *it) {
        if (!value.is_number())
            continue;
        // 12.7 becomes 12. The range is checked on the double because converting one that does not
        // fit an int is undefined.
        const double frame = std::trunc(value.get<double>());
        if (std::isfinite(frame) && frame >= 0 && frame <= double(std::numeric_limits<int>::max()))
            out.push_back(int(frame));
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool ReplayLabSeen::confirmed(const std::string& path) const
{
    const nlohmann::json* seen = record(path);
    return seen && json_field(*seen, "confirmed", false);
}

std::string ReplayLabSeen::when(const std::string& path) const
{
    const nlohmann::json* seen = record(path);
    return seen ? json_field(*seen, "when", std::string()) : std::string();
}

std::string ReplayLabSeen::mark(const std::string& path) const
{
    if (!has_record(path))
        return std::string(UNSEEN);
    // Confirmation outranks marks. A record with neither, as after clearing, looks the same as no
    // record.
    if (confirmed(path))
        return std::string(CONFIRMED);
    if (!marks(path).empty())
        return std::string(MARKED);
    return std::string(UNSEEN);
}

bool ReplayLabSeen::note(const std::string& path, std::vector<int> marks, bool confirm, const std::string& when)
{
    // A new path is inserted as null and turned into an object below; an existing object is edited
    // in place, which keeps its other fields.
    nlohmann::json& seen = m_seen[path];
    if (!seen.is_object())
        seen = nlohmann::json::object();
    std::sort(marks.begin(), marks.end());
    seen["marks"] = marks;
    seen["when"] = when;
    if (confirm || confirmed(path))
        seen["confirmed"] = true;
    // If this or the write fails, the next note() that succeeds stores this change too, since it
    // writes the whole map.
    if (auto made = Files::make_folders(m_file.parent_path()); !made) {
        Log::warn("[ReplayLab] %s not written: %s", m_file.string().c_str(), made.error().c_str());
        return false;
    }
    if (auto written = JsonFile::write(m_file, m_seen, JsonIndent::COMPACT); !written) {
        Log::warn("[ReplayLab] %s not written: %s", m_file.string().c_str(), written.error().c_str());
        return false;
    }
    return true;
}

std::string ReplayLabSeen::with_mark(const std::string& label, std::string_view mark)
{
    if (label.empty())
        return std::string(mark);
    // The limit keeps substr from throwing when a label is shorter than its lead byte promises.
    const std::size_t first = std::min(label.size(), utf8_length(static_cast<unsigned char>(label[0])));
    return std::string(mark) + label.substr(first);
}

std::string ReplayLabSeen::now_text()
{
    const LocalDateTime now = LocalClock::now();
    // The text takes 19 characters and a terminator; zero-padded fields make it sort by time as
    // plain text.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", now.year, now.month, now.day, now.hour,
        now.minute, now.second);
    return text;
}

} // namespace tlw
