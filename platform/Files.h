#pragma once
// Files: whole-file reads and writes, folders, listing, renaming and deleting.
// Every write replaces the file atomically: the bytes go to a temporary file
// in the same folder, are flushed to the disk, and the temporary file is
// renamed over the old one, so a crash or a kill mid-write leaves either the
// old file or the new one, complete. Failures come back as Result errors with
// the path and the system's reason; nothing here throws or logs.

#include "runtime/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

// Who may read a file that a write replaces: KEEP gives a new file the usual
// permissions and a replaced one its old permissions; OWNER_ONLY makes it,
// and its temporary file from the start, readable and writable by the owner
// alone (for files holding secrets).
enum class FileMode {
    KEEP,
    OWNER_ONLY,
};

struct FileEntry {
    std::string name;
    bool is_folder = false;
};

class Files {
public:
    using Path = std::filesystem::path;

    static bool exists(const Path& path);
    static bool is_file(const Path& path);
    static bool is_folder(const Path& path);

    static Result<std::string> read_text(const Path& path);
    static Result<std::vector<std::uint8_t>> read_bytes(const Path& path);

    // Atomic replace; the folder must exist.
    static Result<void> write_text(const Path& path, std::string_view text, FileMode mode = FileMode::KEEP);
    static Result<void> write_bytes(const Path& path, std::span<const std::uint8_t> bytes, FileMode mode = FileMode::KEEP);

    // A file written in chunks, for bytes too large to hold at once: fills a
    // fresh temporary file beside `path` through `produce` (each chunk goes
    // to the writer it is given, which answers false when the disk refuses),
    // flushes it and returns its name. The caller renames it over `path`
    // (rename) or removes it; on failure nothing is left behind.
    using ChunkWriter = std::function<bool(std::string_view chunk)>;
    static Result<Path> write_temporary(const Path& path, const std::function<Result<void>(const ChunkWriter&)>& produce,
        FileMode mode = FileMode::KEEP);

    // Makes the folder and every missing folder above it; an existing folder is fine.
    static Result<void> make_folders(const Path& path);
    // The entries of a folder, sorted by name.
    static Result<std::vector<FileEntry>> list(const Path& folder);
    // Renames a file or folder; an existing file at `to` is replaced.
    static Result<void> rename(const Path& from, const Path& to);
    // Deletes one file (or an empty folder, or a symbolic link itself).
    static Result<void> remove_file(const Path& path);
    // Deletes a folder with everything in it. Symbolic links inside are
    // removed as links: nothing outside the tree is ever touched. A missing
    // folder is not an error.
    static Result<void> remove_tree(const Path& path);

    // True while a live writer holds its writer lock on the file: a writer
    // that must be told apart from a dead one (a recording left behind by a
    // killed process) takes an exclusive advisory lock (flock on POSIX
    // systems) that the system drops when its process ends. False when no
    // one holds it or the file cannot be opened.
    static bool is_writer_locked(const Path& path);

    // Last modification, in Unix seconds.
    static Result<std::int64_t> modified_time(const Path& path);
    // Bytes free for this user on the volume that holds `path`.
    static Result<std::uint64_t> free_space(const Path& path);
};

} // namespace tlw
