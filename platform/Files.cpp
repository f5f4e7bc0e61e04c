/*
 * Reads, writes, lists, renames and deletes files through static calls that share no state. Folder
 * and metadata calls use std::filesystem's error_code overloads and turn a failure into a Result
 * error, while the three yes-or-no queries at the top answer false instead. Writes, tree deletion
 * and the writer-lock probe go straight to files_os. A caller of write_temporary gets back a path
 * and finishes the job itself with rename or remove_file.
 */
#include "platform/Files.h"

#include "platform/FilesOs.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tlw {

namespace fs = std::filesystem;

namespace {

Error path_error(const char* what, const fs::path& path, const std::error_code& ec)
{
    return make_error(std::string(what) + " " + path.string() + ": " + ec.message());
}

// Serves both read_text and read_bytes. The status checks come before the open so that a missing
// path and a folder get messages of their own.
template<typename Container>
Result<Container> read_whole(const fs::path& path)
{
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (!fs::exists(status))
        return make_error("no such file: " + path.string());
    if (fs::is_directory(status))
        return make_error("not a file: " + path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return make_error("cannot open " + path.string());
    Container out;
    char buffer[64 * 1024];
    // A short last read sets the end and fail bits, yet gcount still counts its bytes, so they are
    // kept before the loop ends. A file of 100000 bytes arrives as 65536 and then 34464.
    while (in) {
        in.read(buffer, sizeof buffer);
        out.insert(out.end(), buffer, buffer + in.gcount());
    }
    // Reaching the end sets the fail bit too, so only the bad bit tells of a real read error.
    if (in.bad())
        return make_error("cannot read " + path.string());
    return out;
}

} // namespace

bool Files::exists(const Path& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::is_file(const Path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Files::is_folder(const Path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

Result<std::string> Files::read_text(const Path& path) { return read_whole<std::string>(path); }

Result<std::vector<std::uint8_t>> Files::read_bytes(const Path& path)
{
    return read_whole<std::vector<std::uint8_t>>(path);
}

Result<void> Files::write_text(const Path& path, std::string_view text, FileMode mode)
{
    return files_os::replace_file(path, text.data(), text.size(), mode);
}

Result<void> Files::write_bytes(const Path& path, std::span<const std::uint8_t> bytes, FileMode mode)
{
    return files_os::replace_file(path, bytes.data(), bytes.size(), mode);
}

Result<Files::Path> Files::write_temporary(
    const Path& path, const std::function<Result<void>(const ChunkWriter&)>& produce, FileMode mode)
{
    return files_os::write_temporary(path, produce, mode);
}

Result<void> Files::make_folders(const Path& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        return path_error("cannot make folder", path, ec);
    if (!fs::is_directory(path, ec))
        return make_error("not a folder: " + path.string());
    return {};
}

Result<std::vector<FileEntry>> Files::list(const Path& folder)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return path_error("cannot list", folder, ec);
    std::vector<FileEntry> entries;
    // A failing increment sets ec and turns the iterator into the end iterator, so the loop stops
    // and the check below drops the partial list.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A separate error code: an entry whose type cannot be read is still listed, as no folder.
        // A symbolic link to a folder counts as a folder.
        std::error_code type_ec;
        entries.push_back({ it->path().filename().string(), it->is_directory(type_ec) });
    }
    if (ec)
        return path_error("cannot list", folder, ec);
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return entries;
}

Result<void> Files::rename(const Path& from, const Path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        return make_error("cannot rename " + from.string() + " to " + to.string() + ": " + ec.message());
    return {};
}

Result<void> Files::remove_file(const Path& path)
{
    std::error_code ec;
    // False with a clear ec means that nothing was there to delete.
    if (!fs::remove(path, ec)) {
        if (ec)
            return path_error("cannot delete", path, ec);
        return make_error("no such file: " + path.string());
    }
    return {};
}

Result<void> Files::remove_tree(const Path& path) { return files_os::remove_tree(path); }

bool Files::is_writer_locked(const Path& path) { return files_os::is_writer_locked(path); }

Result<std::int64_t> Files::modified_time(const Path& path)
{
    std::error_code ec;
    auto stamp = fs::last_write_time(path, ec);
    if (ec)
        return path_error("no modification time for", path, ec);
    // file_clock may count from another epoch than Unix time, hence the conversion. The cast then
    // drops the fraction: 12.9 seconds become 12.
    auto system = std::chrono::file_clock::to_sys(stamp);
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
}

Result<std::uint64_t> Files::free_space(const Path& path)
{
    std::error_code ec;
    auto info = fs::space(path, ec);
    if (ec)
        return path_error("no free space for", path, ec);
    return static_cast<std::uint64_t>(info.available);
}

} // namespace tlw
