/*
 * Goes through a fixed list of entries under the data folder, removing each by its kind and
 * collecting the paths that went. run() does not test applies() itself; that is left to the
 * caller.
 */
#include "lab/ContentPurge.h"

#include "platform/Files.h"
#include "runtime/Log.h"

#include <system_error>

namespace tlw {

namespace fs = std::filesystem;

ContentPurge::ContentPurge(fs::path private_data)
    : m_private(std::move(private_data))
{
}

std::vector<fs::path> ContentPurge::run() const
{
    std::vector<fs::path> removed;
    for (std::string_view name : ENTRIES) {
        const fs::path entry = data_folder() / name;
        std::error_code error;
        // Does not follow links, so a link to a folder is not seen as a directory and goes to
        // remove_file.
        const fs::file_status status = fs::symlink_status(entry, error);
        if (error || !fs::exists(status))
            continue;
        const Result<void> gone = fs::is_directory(status) ? Files::remove_tree(entry) : Files::remove_file(entry);
        if (!gone) {
            Log::warn("[VazudiZiv] 無法清除：%s", gone.error().c_str());
            continue;
        }
        Log::info("[VazudiZiv] 清除誤下載內容：%s", entry.string().c_str());
        removed.push_back(entry);
    }
    return removed;
}

} // namespace tlw
