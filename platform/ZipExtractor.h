#pragma once
// ZipExtractor: unpacks an archive into a folder, refusing every entry that
// could write outside it. Refused: empty names, absolute names ("/x"), any
// ".." part, back slashes, drive letters ("C:"), and symbolic links. Every
// name is checked before anything is written, so a hostile archive writes
// nothing at all. While writing, every destination is checked again against
// the real (link-resolved) target folder, so a link already lying in the
// target cannot lead a file elsewhere. Folder entries make folders.
//
// Archives are refused before anything is written when two entries name the
// same file, when an entry needs a folder where another entry puts a file,
// when the declared sizes add up to more than the caller's limit (by default
// the target volume's free space less a margin), or when an entry claims to
// inflate more than `max_ratio` times its compressed size. Each entry is
// streamed in chunks into a temporary file beside its destination (never
// whole in memory); an entry that inflates past its declared size stops the
// extraction. Only once every entry is written are the files renamed into
// place, so a failed extraction leaves the target's files as they were; the
// folders it made on the way (the target's own among them) are removed again.
// Logs a warning tagged [Zip] on refusal; names in log lines are escaped.
// ZipExtraction does the same one entry at a time; extract() runs it whole.
// write_entry() writes a single entry with the same name and destination
// checks, for callers that skip refused entries and choose their own order.

#include "platform/ZipArchive.h"
#include "runtime/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

struct ZipLimits {
    // The most bytes the entries may declare in all; nothing: the target
    // volume's free space less ZipExtractor::FREE_SPACE_MARGIN.
    std::optional<std::uint64_t> max_total_bytes;
    // The most an entry of at least RATIO_FLOOR_BYTES may inflate, as a
    // multiple of its compressed size.
    double max_ratio = 200.0;
};

class ZipExtractor {
public:
    static constexpr std::uint64_t FREE_SPACE_MARGIN = 64ULL << 20;
    static constexpr std::uint64_t RATIO_FLOOR_BYTES = 1ULL << 20;

    // The number of files written, or an error (a refused entry, a failed write).
    static Result<size_t> extract(
        const ZipArchive& archive, const std::filesystem::path& target, const ZipLimits& limits = {});
    static Result<size_t> extract(
        const std::filesystem::path& archive_path, const std::filesystem::path& target, const ZipLimits& limits = {});

    // Writes the entry `index` below `target` (made when missing): refused
    // like extract() refuses it (its name, a ratio beyond the limit, a size
    // beyond the limit or the free space), its folders made one by one with
    // no link among them, and its destination checked against the real
    // (link-resolved) target. Streamed into a temporary file that is renamed
    // into place, so a failure leaves no partial file. The path written; a
    // folder entry makes its folder and gives it.
    static Result<std::filesystem::path> write_entry(
        const ZipArchive& archive, size_t index, const std::filesystem::path& target, const ZipLimits& limits = {});

    // Why an entry would be refused, or nothing when it is safe.
    static std::optional<std::string> refusal(const ZipEntry& entry);
    // The non-empty parts of a name between "/", without "." parts.
    static std::vector<std::string> name_parts(const std::string& name);
};

} // namespace tlw
