#pragma once
// The operating-system half of Files: the two operations that std::filesystem
// cannot do safely by itself. One implementation per system (FilesPosix.cpp).

#include "runtime/Result.h"

#include <cstddef>
#include <filesystem>

namespace tlw::files_os {

// Writes `size` bytes to a fresh temporary file beside `path`, flushes it to
// the disk, renames it over `path` and flushes the folder. On failure the
// temporary file is removed and `path` is untouched.
Result<void> replace_file(const std::filesystem::path& path, const void* data, std::size_t size);

// Deletes `path` and, when it is a real folder, everything below it, without
// ever following a symbolic link (links are unlinked themselves).
Result<void> remove_tree(const std::filesystem::path& path);

} // namespace tlw::files_os
