#pragma once
// ReplayLabBrowser: the replay lab's recordings browser without drawing: the
// folder list, the upload folders of the development tree, the scan of the
// folders into sorted menu rows, the row model with its grouping, sorting and
// natural order, the preselection by `file=` texts and the scan report.
// File and folder names are display text only. Pure and static, apart from
// listing folders and logging the report.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

// One row of the recordings menu.
struct RecordingRow {
    std::string label; // what the menu shows: seen mark, blank, the joined fields
    std::string key;   // the sort key
    std::string path;  // the folder, "/" and the file name
};

struct RecordingScan {
    std::vector<RecordingRow> rows;  // sorted by key
    std::vector<int> csv_counts;     // per folder: names ending ".csv" (0 when it fails to open)
};

class ReplayLabBrowser {
public:
    // The seen mark of a row until the seen file is read: an ideographic space.
    static constexpr std::string_view UNSEEN_MARK = "\u3000";
    static constexpr std::string_view SEPARATOR = " \uFF5C ";

    // Every maximal run of digits left-padded with "0" to three digits.
    static std::string nat(std::string_view text);
    // Every digit d replaced by 9 - d.
    static std::string desc(std::string_view stamp);
    // One menu row for a file `name` in `folder` (group: 0 none, 1 by device;
    // sort: 0 action then time, 1 time).
    static RecordingRow row_for(const std::string& folder, const std::string& name, int group, int sort,
        std::string_view mark = UNSEEN_MARK);

    // <resources>/../tools/ops_data/lab_uploads, simplified.
    static std::filesystem::path uploads_root(const std::filesystem::path& resources);
    // root/<collector>/<day> for every collector not skipped, sorted and reversed.
    static std::vector<std::string> upload_dirs(const std::filesystem::path& root);
    // The folder list: the `rec=` folders, the upload folders, the developer
    // folders, then the motion recording folder. Duplicates stay.
    static std::vector<std::string> rec_dirs(const std::vector<std::string>& rec_args,
        const std::vector<std::string>& uploads, const std::vector<std::filesystem::path>& developer,
        const std::filesystem::path& motion_rec);

    static RecordingScan scan(const std::vector<std::string>& folders, int group, int sort);
    // Logs "[ReplayLab] 錄製 ..." and one line per folder.
    static void report_scan(const std::vector<std::string>& folders, const RecordingScan& scan);
    // The lines of the report, as logged.
    static std::vector<std::string> report_lines(const std::vector<std::string>& folders, const RecordingScan& scan);

    // The row chosen by one `file=` text: the first whose path contains it; -1 for none.
    static int find_row(const std::vector<RecordingRow>& rows, std::string_view text);
    // The values of the name=value arguments with this name, in order.
    static std::vector<std::string> argument_values(const std::vector<std::string>& args, std::string_view name);
};

} // namespace tlw
