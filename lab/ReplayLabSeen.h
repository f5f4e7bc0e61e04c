#pragma once
// ReplayLabSeen: the replay lab's seen file, replaylab_seen.json in the
// private data folder. Per recording path (exactly as the menu holds it) it
// keeps the developer's own repetition marks, the local time of the last
// change and whether the thresholds were confirmed. The menu shows this as a
// one-character mark at the start of each row: an ideographic space for a
// recording never marked nor confirmed, "✓" with marks, "★" once confirmed.
//
// The file is read once (load) and written whole after every change, compact
// with sorted keys, through the atomic replace. Records are never removed,
// also when their recording is gone; fields this class does not know are
// kept. A missing, unreadable or malformed file starts an empty map, and a
// write that fails leaves the map changed and is only logged.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class ReplayLabSeen {
public:
    static constexpr std::string_view FILE_NAME = "replaylab_seen.json";
    static constexpr std::string_view UNSEEN = "\u3000";
    static constexpr std::string_view MARKED = "✓";
    static constexpr std::string_view CONFIRMED = "★";

    // `file`: the seen file's path; nothing is read until load().
    explicit ReplayLabSeen(std::filesystem::path file);

    const std::filesystem::path& file() const { return m_file; }
    void load();

    bool has_record(const std::string& path) const;
    // The one-character mark of a path.
    std::string mark(const std::string& path) const;
    // The marks of a path, each number's whole part, ascending; empty without a record.
    std::vector<int> marks(const std::string& path) const;
    bool confirmed(const std::string& path) const;
    std::string when(const std::string& path) const;

    // Stores `marks` (sorted; a frame marked twice stands twice) and `when`
    // under `path`; `confirm` sets the confirmed flag, which never goes back
    // to false. Writes the whole file; false when the write failed.
    bool note(const std::string& path, std::vector<int> marks, bool confirm, const std::string& when);

    // A menu label with its first character replaced by `mark`.
    static std::string with_mark(const std::string& label, std::string_view mark);
    // The local date and time now, YYYY-MM-DDThh:mm:ss without a zone.
    static std::string now_text();

private:
    const nlohmann::json* record(const std::string& path) const;

    std::filesystem::path m_file;
    nlohmann::json m_seen = nlohmann::json::object();
};

} // namespace tlw
