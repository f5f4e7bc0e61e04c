/*
 * Boils each folder down to a file count and a newest time; neither depends on the order in which
 * the system lists entries, which is unspecified, so the string changes with the content and not
 * with the listing.
 */
#include "lab/ReplayLabWatch.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace tlw {

namespace fs = std::filesystem;

namespace {

bool ends_with_csv(const std::string& name)
{
    // The size test keeps size() - 4 from wrapping on shorter names. Case matters: "a.CSV" does
    // not match.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".csv") == 0;
}

std::string last_name(const std::string& folder)
{
    fs::path path(folder);
    // A trailing separator leaves filename() empty, so "data/rec/" steps up to "data/rec" and
    // gives "rec". A bare root is its own parent; has_relative_path() ends the loop there.
    while (!path.empty() && path.filename().empty() && path.has_relative_path())
        path = path.parent_path();
    return path.filename().string();
}

} // namespace

std::string ReplayLabWatch::fingerprint(const std::vector<std::string>& folders)
{
    std::string out;
    for (const std::string& folder : folders) {
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec)
            continue;
        int count = 0;
        std::int64_t newest = 0;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            const fs::path& path = it->path();
            std::error_code kind;
            if (!ends_with_csv(path.filename().string()) || it->is_directory(kind))
                continue;
            ++count;
            if (auto when = Files::modified_time(path))
                newest = std::max(newest, *when);
        }
        if (!out.empty())
            out += "|";
        out += last_name(folder) + ":" + std::to_string(count) + ":" + std::to_string(newest);
    }
    return out;
}

} // namespace tlw
