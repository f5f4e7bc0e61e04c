#pragma once
// ReplayLabPrefs: the replay lab's preferences, section "ui" of
// replaylab.cfg in the private data folder: the recording loaded last, the
// lane toggle, the grouping and the sorting. Read at start-up; written on
// every change of the four values through the INI helper's atomic replace,
// which keeps every other section and key of the file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tlw {

struct ReplayLabUi {
    std::string last_file;       // path of the recording loaded last, "" for none
    bool show_all_lanes = false; // all judge versions shown
    int group = 0;               // 0 no grouping, 1 by device
    int sort = 0;                // 0 action then time, 1 time
    bool operator==(const ReplayLabUi&) const = default;
};

class ReplayLabPrefs {
public:
    static constexpr std::string_view FILE_NAME = "replaylab.cfg";
    static constexpr std::string_view SECTION = "ui";

    explicit ReplayLabPrefs(std::filesystem::path file);

    const std::filesystem::path& file() const { return m_file; }
    // The stored values (missing keys read as the defaults above, grouping
    // and sorting clamped to 0..1), or nothing when the file does not read.
    std::optional<ReplayLabUi> read() const;
    // False (with a warning) when the file could not be written.
    bool write(const ReplayLabUi& ui) const;

private:
    std::filesystem::path m_file;
};

} // namespace tlw
