/*
 * Turns a list of folders into sorted menu rows. upload_dirs and rec_dirs build the list, scan
 * reads the folders and passes the names it accepts to row_for, and the sort key made there with
 * nat and desc lets a plain text comparison give the menu order. The scan's counts run parallel to
 * the folder list, so report_lines needs the same list that was scanned. Folders that cannot be
 * opened are passed over without an exception.
 */
#include "lab/ReplayLabBrowser.h"

#include "lab/ReplayLabTables.h"
#include "runtime/AsciiCase.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace tlw {

namespace fs = std::filesystem;

namespace {

// A plain ASCII test, independent of the locale; bytes of multi-byte characters do not count as
// digits.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The piece must not be empty: an empty one matches at the same position again and again, and the
// loop would not end.
std::string remove_all(std::string text, std::string_view piece)
{
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
    return text;
}

// Both separators are written even when a field is empty, so the fields keep their places.
std::string join3(std::string_view a, std::string_view b, std::string_view c)
{
    std::string out(a);
    out += ReplayLabBrowser::SEPARATOR;
    out += b;
    out += ReplayLabBrowser::SEPARATOR;
    out += c;
    return out;
}

// The last name of a folder path given as text (trailing slashes ignored).
fs::path trimmed(const std::string& folder)
{
    std::string text = folder;
    // With a slash at the end the path's filename would be empty, and the device tag with it. A
    // lone "/" is kept.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text);
}

bool ends_with(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool is_skipped_collector(const std::string& name)
{
    const auto& skip = ReplayLabTables::SKIP_COLLECTORS;
    return std::find(skip.begin(), skip.end(), name) != skip.end();
}

// The sub-folder names of a folder; nothing when it cannot be opened.
std::optional<std::vector<std::string>> sub_folders(const fs::path& folder)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // Nothing means the folder did not open; an empty list means it opened and holds no
    // sub-folders.
    if (ec)
        return std::nullopt;
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A listing that fails half way keeps the names found so far.
        if (ec)
            break;
        std::error_code kind;
        if (it->is_directory(kind))
            names.push_back(it->path().filename().string());
    }
    return names;
}

} // namespace

std::string ReplayLabBrowser::nat(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_digit(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && is_digit(text[end]))
            ++end;
        const std::size_t run = end - i;
        // Padding makes text order follow number order: "set 2" becomes "set 002" and sorts before
        // "set 010". Longer runs stay as they are, so this holds up to 999.
        if (run < 3)
            out.append(3 - run, '0');
        out.append(text.substr(i, run));
        i = end;
    }
    return out;
}

// Turns newest first into an ascending text sort: 1530 becomes 8469 and 0930 becomes 9069, so the
// later time comes first. Other characters, such as the T, stay.
std::string ReplayLabBrowser::desc(std::string_view stamp)
{
    std::string out(stamp);
    for (char& c : out)
        if (is_digit(c))
            c = static_cast<char>('9' - (c - '0'));
    return out;
}

RecordingRow ReplayLabBrowser::row_for(
    const std::string& folder, const std::string& name, int group, int sort, std::string_view mark)
{
    const std::string stem = remove_all(remove_all(name, "rec_"), ".csv");
    std::string stamp;
    std::string what = stem;
    const std::size_t underscore = stem.find('_');
    // A stamp is eight characters, a T and six more, 15 in all, then an underscore. Only the
    // length and the presence of a T are tested; a name that does not fit stays whole as the
    // action and has no stamp.
    if (underscore == 15 && stem.substr(0, 15).find('T') != std::string::npos) {
        stamp = stem.substr(0, 15);
        what = stem.substr(16);
    }
    std::string shown;
    // Picks month, day, hour and minute by position; year and seconds are left out of the label
    // but still count in the key.
    if (stamp.size() == 15)
        shown = stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) + ":" + stamp.substr(11, 2);

    const fs::path folder_path = trimmed(folder);
    // Upload folders end in collector/day, so there the parent's name is the device and the last
    // name only a day.
    std::string tag = folder_path.filename().string();
    if (folder.find("lab_uploads") != std::string::npos)
        tag = folder_path.parent_path().filename().string();

    const bool by_time = sort == 1;
    // In time order a row without a stamp has a key part starting with "|", which sorts after
    // digits, so it follows the stamped rows.
    const std::string inner = by_time ? desc(stamp) + "|" + nat(what) : nat(what) + "|" + desc(stamp);
    std::string joined;
    if (group == 1)
        joined = by_time ? join3(tag, shown, what) : join3(tag, what, shown);
    else
        joined = by_time ? join3(shown, what, tag) : join3(what, shown, tag);

    RecordingRow row;
    // Lower case is used in the key alone, so devices sort without regard to case while the label
    // keeps the spelling.
    row.key = group == 1 ? AsciiCase::lower(tag) + "|" + inner : inner;
    row.label = std::string(mark) + " " + joined;
    row.path = folder + "/" + name;
    return row;
}

fs::path ReplayLabBrowser::uploads_root(const fs::path& resources)
{
    std::error_code ec;
    fs::path base = fs::absolute(resources, ec);
    if (ec)
        base = resources;
    // The ".." is resolved as text, without touching the disk: /app/res gives
    // /app/tools/ops_data/lab_uploads whether or not it exists.
    return (base / ".." / "tools" / "ops_data" / "lab_uploads").lexically_normal();
}

std::vector<std::string> ReplayLabBrowser::upload_dirs(const fs::path& root)
{
    std::vector<std::string> dirs;
    const auto collectors = sub_folders(root);
    if (!collectors)
        return dirs;
    std::string base = root.string();
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    for (const std::string& collector : *collectors) {
        if (is_skipped_collector(collector))
            continue;
        const auto days = sub_folders(root / collector);
        // One unreadable collector does not stop the others.
        if (!days)
            continue;
        for (const std::string& day : *days)
            dirs.push_back(base + "/" + collector + "/" + day);
    }
    // Directory listings come in no fixed order. Sorting and reversing gives descending paths, so
    // within a collector the highest day name comes first.
    std::sort(dirs.begin(), dirs.end());
    std::reverse(dirs.begin(), dirs.end());
    return dirs;
}

// The order matters later: rows with equal keys keep it, and the report lists folders in it. A
// folder named twice is scanned twice.
std::vector<std::string> ReplayLabBrowser::rec_dirs(const std::vector<std::string>& rec_args,
    const std::vector<std::string>& uploads, const std::vector<fs::path>& developer, const fs::path& motion_rec)
{
    std::vector<std::string> dirs = rec_args;
    dirs.insert(dirs.end(), uploads.begin(), uploads.end());
    for (const auto& folder : developer)
        dirs.push_back(folder.string());
    std::error_code ec;
    const fs::path absolute = fs::absolute(motion_rec, ec);
    dirs.push_back((ec ? motion_rec : absolute).string());
    return dirs;
}

RecordingScan ReplayLabBrowser::scan(const std::vector<std::string>& folders, int group, int sort)
{
    RecordingScan result;
    for (const std::string& folder : folders) {
        int csv = 0;
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (!ec) {
            for (; it != fs::directory_iterator(); it.increment(ec)) {
                if (ec)
                    break;
                const std::string name = it->path().filename().string();
                if (!ends_with(name, ".csv"))
                    continue;
                // Counted before the next test, so the folder's count includes rec_SMOKE files and
                // can exceed the rows it yields.
                ++csv;
                std::error_code kind;
                if (!it->is_regular_file(kind) || name.rfind("rec_SMOKE", 0) == 0)
                    continue;
                result.rows.push_back(row_for(folder, name, group, sort));
            }
        }
        // Pushed for unopened folders as well, to keep the index in step with the folder list.
        result.csv_counts.push_back(csv);
    }
    // Without grouping, files of the same name in two folders have equal keys; the stable sort
    // leaves the earlier folder's row first.
    std::stable_sort(result.rows.begin(), result.rows.end(),
        [](const RecordingRow& a, const RecordingRow& b) { return a.key < b.key; });
    return result;
}

std::vector<std::string> ReplayLabBrowser::report_lines(
    const std::vector<std::string>& folders, const RecordingScan& scan)
{
    std::vector<std::string> lines;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "[ReplayLab] 錄製 %d 個，來自 %d 個資料夾：", int(scan.rows.size()),
        int(folders.size()));
    lines.emplace_back(buffer);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // A scan with fewer counts than folders shows 0 for the rest instead of reading past the
        // end.
        const int count = i < scan.csv_counts.size() ? scan.csv_counts[i] : 0;
        std::snprintf(buffer, sizeof buffer, "    %4d  ", count);
        // The folder is appended outside the buffer, so a long path is not cut at its 160 bytes.
        lines.push_back(buffer + folders[i]);
    }
    return lines;
}

void ReplayLabBrowser::report_scan(const std::vector<std::string>& folders, const RecordingScan& scan)
{
    // Passed through "%s" so that a percent sign in a folder name is not read as a format.
    for (const std::string& line : report_lines(folders, scan))
        Log::info("%s", line.c_str());
}

// The match is case-sensitive and covers the folder part too. An empty text picks the first row.
// The index fits only this list in this order.
int ReplayLabBrowser::find_row(const std::vector<RecordingRow>& rows, std::string_view text)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].path.find(text) != std::string::npos)
            return int(i);
    return -1;
}

std::vector<std::string> ReplayLabBrowser::argument_values(const std::vector<std::string>& args, std::string_view name)
{
    std::vector<std::string> values;
    // The "=" belongs to the prefix, so "rec" does not match "record=x". Only the first one
    // splits: "file=a=b" gives "a=b", and "file=" gives an empty value.
    const std::string prefix = std::string(name) + "=";
    for (const std::string& arg : args)
        if (arg.rfind(prefix, 0) == 0)
            values.push_back(arg.substr(prefix.size()));
    return values;
}

} // namespace tlw
