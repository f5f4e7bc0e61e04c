// Files on POSIX systems: durable atomic replace and a delete that never
// follows symbolic links (openat/unlinkat on folder descriptors, so a folder
// swapped for a link while we walk is refused rather than followed).

#include "platform/FilesOs.h"

#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tlw::files_os {

namespace fs = std::filesystem;

namespace {

// Folders nested deeper than this are refused: each level holds a descriptor.
constexpr int MAX_TREE_DEPTH = 256;

// Takes the error number as an argument because close and unlink may change errno; callers that
// clean up first save it before they do.
Error errno_error(const std::string& what, const fs::path& path, int err)
{
    return make_error(what + " " + path.string() + ": " + std::strerror(err));
}

// ".NAME.tmp-": how every temporary file of NAME begins; the suffix adds the
// writer's process id.
std::string temp_prefix(const fs::path& path) { return "." + path.filename().string() + ".tmp-"; }

// Gives "PID-COUNTER-TICKS", for example "4242-0-1a2b3c". The process id must stay first, since
// remove_stale_temporaries reads the digits up to the first dash. The counter keeps names apart
// within one process, and the clock bits help when a later process gets the same id.
std::string temp_suffix()
{
    static std::atomic<unsigned> counter { 0 };
    auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[64];
    std::snprintf(text, sizeof text, "%d-%u-%llx", static_cast<int>(getpid()), counter.fetch_add(1),
        ticks & 0xffffffULL);
    return text;
}

// Removes the temporary files of `path` whose writing process is gone (a
// writer killed between writing and renaming). Files of running processes,
// and names of any other shape, stay.
void remove_stale_temporaries(const fs::path& folder, const fs::path& path)
{
    const std::string prefix = temp_prefix(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    // Names are collected first and unlinked after closedir, so the folder does not change under
    // readdir.
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        // For ".a.txt.tmp-4242-0-1a2b3c" and the target "a.txt", rest is "4242-0-1a2b3c" and the
        // dash is at 4, which leaves "4242" as the process id.
        std::string_view rest = name.substr(prefix.size());
        size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos)
            continue;
        long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dash)) {
            digits = digits && c >= '0' && c <= '9' && pid < 100000000;
            pid = pid * 10 + (c - '0');
        }
        // Zero must not reach kill, where it means the whole process group. Our own id is skipped
        // because another thread may be writing that file right now.
        if (!digits || pid <= 0 || pid == static_cast<long>(getpid()))
            continue;
        // Signal 0 sends nothing and only tests whether the process exists. A failure with EPERM
        // means it runs under another user, so only ESRCH marks the file as stale.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlink((folder / name).c_str());
}

// Goes on after a short write until every byte is out, and retries when a signal interrupts. On
// false, errno still holds the reason, which write_temporary reads at once.
bool write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushing a file does not make its name in the folder durable; that takes an fsync of the folder.
// Errors are not reported, because the rename has already happened by then.
void sync_folder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Deletes everything inside the open folder but not the folder itself, which the caller removes
// afterwards. folder_fd stays the caller's to close, and `shown` serves only for messages. The
// first error ends the walk, and what was deleted before it stays deleted.
Result<void> empty_folder(int folder_fd, const fs::path& shown, int depth)
{
    if (depth > MAX_TREE_DEPTH)
        return make_error("folders nested too deeply under " + shown.string());
    // closedir closes the descriptor that fdopendir took over, so the listing gets a duplicate;
    // folder_fd is still needed for the calls in the loop below.
    int list_fd = ::dup(folder_fd);
    if (list_fd < 0)
        return errno_error("cannot list", shown, errno);
    DIR* dir = ::fdopendir(list_fd);
    if (!dir) {
        int err = errno;
        ::close(list_fd);
        return errno_error("cannot list", shown, err);
    }
    // The whole listing is read before the first delete, since removing entries during readdir
    // could make it miss some.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(dir);

    for (auto& name : names) {
        fs::path child_shown = shown / name;
        struct stat info {};
        if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // Something else deleted the entry since the listing, which is the result we wanted.
            // The unlinkat calls below accept ENOENT for the same reason.
            if (errno == ENOENT)
                continue;
            return errno_error("cannot inspect", child_shown, errno);
        }
        if (S_ISDIR(info.st_mode)) {
            int child_fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child_fd < 0)
                return errno_error("cannot open folder", child_shown, errno);
            // A folder can only be removed once it is empty, so the contents go first. The top
            // folder has depth 0, so one at depth 256 is still emptied and one at 257 is refused.
            auto emptied = empty_folder(child_fd, child_shown, depth + 1);
            ::close(child_fd);
            if (!emptied)
                return emptied;
            if (::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                return errno_error("cannot delete folder", child_shown, errno);
        } else if (::unlinkat(folder_fd, name.c_str(), 0) != 0 && errno != ENOENT) {
            return errno_error("cannot delete", child_shown, errno);
        }
    }
    return {};
}

} // namespace

// Runs in a fixed order: create, set permissions, fill, flush, close. Each failure after the file
// is created closes the descriptor if it is still open and unlinks the file; on success the caller
// owns the file behind the returned path.
Result<fs::path> write_temporary(
    const fs::path& path, const std::function<Result<void>(const ChunkWriter&)>& produce, FileMode mode)
{
    // A bare name such as "a.txt" has no parent path and means the current folder.
    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    // A path that ends in a slash, such as "dir/", has an empty file name.
    if (path.filename().empty())
        return make_error("not a file name: " + path.string());

    const bool owner_only = mode == FileMode::OWNER_ONLY;
    fs::path temp;
    int fd = -1;
    // O_EXCL refuses a name that already exists, and only that refusal is worth another try with a
    // new suffix.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = folder / (temp_prefix(path) + temp_suffix());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, owner_only ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return errno_error("cannot write", path, errno);
    }
    if (fd < 0)
        return errno_error("cannot write", path, EEXIST);
    // A replaced file keeps its permissions (a private file stays private).
    struct stat old_info {};
    // The umask can take bits away from the mode given to open, so fchmod sets exactly 0600. If
    // that fails, the write stops before any content goes in.
    if (owner_only) {
        if (::fchmod(fd, 0600) != 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return errno_error("cannot protect", path, err);
        }
    } else if (::stat(path.c_str(), &old_info) == 0) {
        ::fchmod(fd, old_info.st_mode & 07777);
    }

    // Kept apart from the answer of `produce`, which may ignore a refused chunk or return an error
    // without the system's reason. A refused write fails the call either way, with the errno saved
    // here.
    int write_error = 0;
    auto fail = [&](const char* what, int err) -> Result<fs::path> {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return errno_error(what, path, err);
    };
    auto produced = produce([&](std::string_view chunk) {
        if (write_all(fd, chunk.data(), chunk.size()))
            return true;
        write_error = errno;
        return false;
    });
    if (write_error != 0)
        return fail("cannot write", write_error);
    if (!produced) {
        ::close(fd);
        ::unlink(temp.c_str());
        return make_error(produced.error());
    }
    // The data must be on the disk before the caller renames. Otherwise a crash could leave the
    // new name on a file whose bytes never arrived.
    if (::fsync(fd) != 0)
        return fail("cannot flush", errno);
    int closed = ::close(fd);
    // Keeps `fail` from closing the number a second time, when it might already belong to a file
    // another thread has opened.
    fd = -1;
    if (closed != 0)
        return fail("cannot close", errno);
    return temp;
}

Result<void> replace_file(const fs::path& path, const void* data, std::size_t size, FileMode mode)
{
    auto temp = write_temporary(path, [&](const ChunkWriter& write) -> Result<void> {
        if (!write(std::string_view(static_cast<const char*>(data), size)))
            return make_error("cannot write " + path.string());
        return {};
    }, mode);
    if (!temp)
        return make_error(temp.error());
    // Both names are in the same folder and so normally on one file system, where rename swaps the
    // file in a single step.
    if (::rename(temp->c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp->c_str());
        return errno_error("cannot replace", path, err);
    }
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    sync_folder(folder);
    // Runs only after a successful rename, and its failures do not change the result.
    remove_stale_temporaries(folder, path);
    return {};
}

// lstat looks at the path itself, so a link given as `path` is unlinked and its target stays. For
// a real folder, empty_folder clears the contents through the descriptor and rmdir then takes the
// empty folder.
Result<void> remove_tree(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return errno_error("cannot inspect", path, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return errno_error("cannot delete", path, errno);
        return {};
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno_error("cannot open folder", path, errno);
    auto emptied = empty_folder(fd, path, 0);
    ::close(fd);
    if (!emptied)
        return emptied;
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT)
        return errno_error("cannot delete folder", path, errno);
    return {};
}

// Tries to take a shared lock without waiting. Other shared holders do not get in its way, and a
// flock failure other than EWOULDBLOCK counts as not locked. O_NOFOLLOW makes the open fail on a
// symbolic link, so a link answers false.
bool is_writer_locked(const fs::path& path)
{
    // O_NONBLOCK: opening a named pipe must not wait for its writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A shared lock is refused exactly while some writer holds the exclusive one.
    bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // drops our own shared lock, if we got it
    return locked;
}

} // namespace tlw::files_os
