#pragma once
// BenchFiles: the bench's results folder: results.json (every record so
// far), current.json (the run under way), done.flag (all runs recorded) and
// the screenshots. Every file is written whole to a temporary file and
// renamed over the old one, so that either the old file or the new one is
// always there, complete, whenever the app dies. Reads never fail: a missing
// or broken file gives the neutral answer.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace tlw {

class BenchFiles {
public:
    static constexpr std::string_view RESULTS = "results.json";
    static constexpr std::string_view CURRENT = "current.json";
    static constexpr std::string_view DONE = "done.flag";

    // The moments of a write, for a test that kills the writer at each.
    enum class WritePoint { BEFORE, WRITING, WRITTEN, RENAMED };

    explicit BenchFiles(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path path(std::string_view file) const { return m_folder / file; }
    // Makes the folder and its parents; false (with a warning) when it cannot.
    bool make_folder() const;

    // results.json's list, or an empty list when it is missing or not a list.
    nlohmann::json read_results() const;
    // current.json's object, or null when it is missing or not an object.
    nlohmann::json read_current() const;
    // Writes `value` as JSON (two-space indent, keys sorted); on failure
    // logs "[Bench] 無法寫入 <file>" and the old file stays.
    bool write(std::string_view file, const nlohmann::json& value) const;
    void remove(std::string_view file) const;

    std::function<void(WritePoint)> on_write_point;

private:
    void reach(WritePoint point) const;

    std::filesystem::path m_folder;
};

} // namespace tlw
