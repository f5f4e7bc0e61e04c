#pragma once
// The operating-system half of Files: the operations that std::filesystem
// cannot do safely by itself. One implementation per system (FilesPosix.cpp).

#include "runtime/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace tlw {
enum class FileMode;
}

namespace tlw::files_os {

// Writes `size` bytes to a fresh temporary file beside `path`, flushes it to
// the disk, renames it over `path` and flushes the folder. On failure the
// temporary file is removed and `path` is untouched.
// Temporary files left by a writer that was killed are removed by the next
// successful replace of the same file, once their process is gone.
// With FileMode::OWNER_ONLY the temporary file is made readable and writable
// by the owner alone before a byte goes in, so the renamed file is too.
Result<void> replace_file(const std::filesystem::path& path, const void* data, std::size_t size, FileMode mode);

// Hands the bytes of a file to a writer, a chunk at a time; false: the disk refused.
using ChunkWriter = std::function<bool(std::string_view chunk)>;
// Makes a fresh temporary file beside `path` (named as replace_file names
// its own), fills it through `produce`, flushes it to the disk and returns its
// name; the caller renames it into place or removes it. On failure nothing is
// left behind.
Result<std::filesystem::path> write_temporary(const std::filesystem::path& path,
    const std::function<Result<void>(const ChunkWriter&)>& produce, FileMode mode);

// Deletes `path` and, when it is a real folder, everything below it, without
// ever following a symbolic link (links are unlinked themselves).
Result<void> remove_tree(const std::filesystem::path& path);

// True while an open file holds the exclusive writer lock on `path` (flock
// on POSIX systems, dropped by the system when the writer's process ends);
// false when none does or the file cannot be opened.
bool is_writer_locked(const std::filesystem::path& path);

} // namespace tlw::files_os
