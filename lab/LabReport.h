#pragma once
// LabReport: vazudiziv_report.json in the private data folder, one object
// written with tab indents and sorted keys: `segments` (test segment records,
// oldest first), and the quit report's `when` and `lanes`. Each writer reads
// the file, changes only its own keys and writes the whole object back
// atomically; an unreadable, broken or non-object file counts as empty and
// is replaced. A failed write keeps the old file and is logged.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace tlw {

struct LaneCompletes {
    std::string name;
    int completes = 0;
};

class LabReport {
public:
    static constexpr std::string_view FILE_NAME = "vazudiziv_report.json";

    explicit LabReport(std::filesystem::path private_data);

    std::filesystem::path path() const { return m_path; }
    nlohmann::json read() const;
    bool add_segment(const nlohmann::json& segment);
    bool write_quit(const std::string& when, const std::vector<LaneCompletes>& lanes);

private:
    bool write(const nlohmann::json& report) const;

    std::filesystem::path m_path;
};

} // namespace tlw
