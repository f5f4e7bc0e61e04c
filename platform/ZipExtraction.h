#pragma once
// ZipExtraction: ZipExtractor's unpacking one entry at a time, for callers
// that keep a screen drawing between entries. open() makes every check that
// ZipExtractor makes before writing (each name, names given twice, files in
// the way of folders, the size and ratio limits), so a hostile archive is
// refused before any byte is written. Each step() streams one entry into a
// temporary file beside its destination (a folder entry makes its folder);
// the step that writes the last entry renames every file into place. A
// failed step, or an extraction dropped before its end, removes every
// temporary file and leaves the target's files as they were.

#include "platform/ZipArchive.h"
#include "platform/ZipExtractor.h"
#include "runtime/Result.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace tlw {

class ZipExtraction {
public:
    static Result<std::unique_ptr<ZipExtraction>> open(
        const std::filesystem::path& archive_path, const std::filesystem::path& target, const ZipLimits& limits = {});
    // Borrows `archive`, which must outlive the extraction.
    static Result<std::unique_ptr<ZipExtraction>> open(
        const ZipArchive& archive, const std::filesystem::path& target, const ZipLimits& limits = {});
    ~ZipExtraction();
    ZipExtraction(const ZipExtraction&) = delete;
    ZipExtraction& operator=(const ZipExtraction&) = delete;

    // Entries in the archive, folders included.
    size_t entry_count() const { return m_archive->entries().size(); }
    size_t entries_done() const { return m_next; }
    bool finished() const { return m_next >= entry_count() && !m_failed; }
    // Files written so far (all in place once finished()).
    size_t files_written() const { return m_written.size(); }

    // Handles the next entry: true when it was a file, false for a folder.
    // After a failure (an error) nothing further is done.
    Result<bool> step();

private:
    struct Written {
        std::filesystem::path temporary;
        std::filesystem::path destination;
    };

    ZipExtraction(const ZipArchive& archive, std::filesystem::path root, std::vector<std::filesystem::path> made);
    Result<bool> fail(const std::string& reason);
    Result<void> commit();
    void remove_temporaries();
    void remove_made_folders();

    std::unique_ptr<ZipArchive> m_owned; // when opened from a path
    const ZipArchive* m_archive;
    std::filesystem::path m_root; // the target, link-resolved
    size_t m_next = 0;
    bool m_failed = false;
    bool m_committed = false;
    std::vector<Written> m_written;
    // The folders this extraction made, the target's own included.
    std::vector<std::filesystem::path> m_made;
};

} // namespace tlw
