#pragma once
// ZipExtractor: unpacks an archive into a folder, refusing every entry that
// could write outside it. Refused: empty names, absolute names ("/x"), any
// ".." part, back slashes, drive letters ("C:"), and symbolic links. Every
// name is checked before anything is written, so a hostile archive writes
// nothing at all. While writing, every destination is checked again against
// the real (link-resolved) target folder, so a link already lying in the
// target cannot lead a file elsewhere. Files are written by atomic replace;
// folder entries make folders. Logs a warning tagged [Zip] on refusal.

#include "platform/ZipArchive.h"
#include "runtime/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tlw {

class ZipExtractor {
public:
    // The number of files written, or an error (a refused entry, a failed write).
    static Result<size_t> extract(const ZipArchive& archive, const std::filesystem::path& target);
    static Result<size_t> extract(const std::filesystem::path& archive_path, const std::filesystem::path& target);

    // Why an entry would be refused, or nothing when it is safe.
    static std::optional<std::string> refusal(const ZipEntry& entry);
};

} // namespace tlw
