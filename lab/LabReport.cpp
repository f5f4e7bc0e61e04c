/*
 * Keeps a JSON report by read, change and write: add_segment and write_quit each load the present
 * object, replace their own part and pass the whole to write(), which makes the folder first and
 * reports failure as false.
 */
#include "lab/LabReport.h"

#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"

namespace tlw {

LabReport::LabReport(std::filesystem::path private_data)
    : m_path(std::move(private_data) / FILE_NAME)
{
}

nlohmann::json LabReport::read() const
{
    if (!Files::exists(m_path))
        return nlohmann::json::object();
    return JsonFile::read(m_path, nlohmann::json::object());
}

bool LabReport::write(const nlohmann::json& report) const
{
    if (auto made = Files::make_folders(m_path.parent_path()); !made) {
        Log::warn("[VazudiZiv] 報告寫入失敗：%s", made.error().c_str());
        return false;
    }
    if (auto written = JsonFile::write(m_path, report, JsonIndent::TAB); !written) {
        Log::warn("[VazudiZiv] 報告寫入失敗：%s", written.error().c_str());
        return false;
    }
    return true;
}

// Appends to an existing array; a missing `segments` key, or one that holds something else,
// becomes a new array with this one entry.
bool LabReport::add_segment(const nlohmann::json& segment)
{
    nlohmann::json report = read();
    if (report.contains("segments") && report["segments"].is_array())
        report["segments"].push_back(segment);
    else
        report["segments"] = nlohmann::json::array({ segment });
    const bool written = write(report);
    // Logged whether or not the write worked, so the segment's data is in the log even when the
    // file is not updated.
    Log::info("[VazudiZiv] 測試段落檔：%s", JsonFile::dump(segment, JsonIndent::COMPACT).c_str());
    return written;
}

bool LabReport::write_quit(const std::string& when, const std::vector<LaneCompletes>& lanes)
{
    nlohmann::json report = read();
    nlohmann::json rows = nlohmann::json::array();
    for (const LaneCompletes& lane : lanes)
        rows.push_back({ { "name", lane.name }, { "completes", lane.completes } });
    report["when"] = when;
    // Replaces the lanes of an earlier quit report; they are not merged.
    report["lanes"] = rows;
    return write(report);
}

} // namespace tlw
