/*
 * Unpacks an archive in two phases: open() judges the whole entry list and prepares the target
 * folder, then each step() writes one entry, files going to temporary names. The step that handles
 * the last entry also calls commit(), which renames the temporaries. Until m_committed is set,
 * fail() and the destructor undo the work from two lists: m_written for temporaries and m_made for
 * folders. ZipExtractor::write_entry() uses the same folder and destination helpers for a single
 * entry, without that state.
 */
#include "platform/ZipExtraction.h"

#include "platform/Files.h"
#include "runtime/Log.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace tlw {

namespace fs = std::filesystem;

namespace {

// Compares whole path components, so "/data/app2" is not inside "/data/app" though the text begins
// alike. The folder itself counts as inside. Nothing is resolved here, so both paths must already
// be canonical.
bool is_inside(const fs::path& path, const fs::path& folder)
{
    auto mismatch = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return mismatch.first == folder.end();
}

// Makes the folders of `parts` below `root` one by one, refusing any that is
// a link; the folders it made are added to `made`.
Result<fs::path> make_inside(
    const fs::path& root, const std::vector<std::string>& parts, size_t count, std::vector<fs::path>& made)
{
    // With a `count` of 0, as for a file at the top of the archive, the result is `root` itself.
    fs::path at = root;
    for (size_t i = 0; i < count; ++i) {
        at /= parts[i];
        std::error_code ec;
        // symlink_status() looks at the link itself; status() would follow it and report the
        // folder behind it.
        auto status = fs::symlink_status(at, ec);
        if (fs::is_symlink(status))
            return make_error("a link lies in the way: " + at.string());
        if (!fs::exists(status)) {
            fs::create_directory(at, ec);
            if (ec)
                return make_error("cannot make folder " + at.string() + ": " + ec.message());
            // Only folders created here are recorded, parents before children; remove_made()
            // depends on that order. On an error the ones made so far stay in the list for the
            // caller.
            made.push_back(at);
        } else if (!fs::is_directory(status)) {
            return make_error("not a folder: " + at.string());
        }
    }
    return at;
}

// Streams entry `index` (at most `size` bytes) into a temporary file beside
// `destination`, for the caller to rename into place; a folder lying there
// is refused.
Result<fs::path> write_beside(const ZipArchive& archive, size_t index, std::uint64_t size, const fs::path& destination)
{
    std::error_code ec;
    // A link to a folder does not count as a folder here, because the link itself is not followed;
    // the later rename replaces it.
    if (fs::is_directory(fs::symlink_status(destination, ec)))
        return make_error("a folder lies in the way: " + log_safe(destination.string()));
    return Files::write_temporary(destination, [&](const Files::ChunkWriter& write) -> Result<void> {
        // The declared size is the limit, so an entry declared as 100 bytes fails as soon as byte
        // 101 comes out. An error from the inner sink stops the reading and comes back through
        // `read`.
        auto read = archive.read_chunks(index, size, [&](std::string_view chunk) -> Result<void> {
            if (!write(chunk))
                return make_error("cannot write " + destination.string());
            return {};
        });
        if (!read)
            return make_error(log_safe(read.error()));
        return {};
    });
}

// Why the archive as a whole would be refused: a name given twice, a file
// where another entry needs a folder, sizes beyond the limit, a ratio no
// honest entry has. Nothing when it may be written.
std::optional<std::string> archive_refusal(const std::vector<ZipEntry>& entries, std::uint64_t max_total, double max_ratio)
{
    std::set<std::string> files;
    std::set<std::string> folders;
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        // Names are compared by their parts, so "a//c.txt" and "a/./c.txt" are the same file as
        // "a/c.txt". Each name must have passed refusal() first: without a part, `parts.size() -
        // 1` would wrap around and `parts.back()` would have nothing to give.
        auto parts = ZipExtractor::name_parts(entry.name);
        std::string path;
        size_t folder_parts = entry.is_folder ? parts.size() : parts.size() - 1;
        // Every folder on the way is noted: "a/b/c.txt" adds "a" and "a/b". A folder named many
        // times is no conflict, as the set keeps one.
        for (size_t i = 0; i < folder_parts; ++i) {
            path += (i ? "/" : "") + parts[i];
            folders.insert(path);
        }
        if (entry.is_folder)
            continue;
        std::string file = path + (path.empty() ? "" : "/") + parts.back();
        if (!files.insert(file).second)
            return "the name \"" + log_safe(file) + "\" is given twice";
        if (entry.size > max_total || total + entry.size > max_total)
            return "the entries declare " + std::to_string(total + entry.size) + " bytes or more, beyond the limit of "
                + std::to_string(max_total);
        total += entry.size;
        // At the default ratio of 200, 2097152 bytes from 10000 are refused (the most is 2000000),
        // while from 10500 they pass (2100000). Entries below the floor skip this test, and a
        // compressed size of 0 counts as 1.
        if (entry.size >= ZipExtractor::RATIO_FLOOR_BYTES
            && static_cast<double>(entry.size) > max_ratio * static_cast<double>(std::max<std::uint64_t>(entry.compressed_size, 1)))
            return "the entry \"" + log_safe(entry.name) + "\" would inflate " + std::to_string(entry.size) + " bytes from "
                + std::to_string(entry.compressed_size);
    }
    // Checked only after the loop, since the file "a" may come before or after the entry "a/b"
    // that needs a folder there.
    for (const std::string& file : files)
        if (folders.count(file))
            return "\"" + log_safe(file) + "\" is both a file and a folder";
    return std::nullopt;
}

// Removes the folders an extraction made, deepest first, each only while it
// is empty: what was there before stays.
void remove_made(const std::vector<fs::path>& made)
{
    std::error_code ec;
    // For the list "x", "x/y" this visits "x/y" first, which may leave "x" empty and removable in
    // turn. If is_empty() fails it gives false, and the folder stays.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (fs::is_empty(*it, ec))
            fs::remove(*it, ec);
}

} // namespace

ZipExtraction::ZipExtraction(const ZipArchive& archive, fs::path root, std::vector<fs::path> made)
    : m_archive(&archive)
    , m_root(std::move(root))
    , m_made(std::move(made))
{
}

// After a commit the files and folders belong to the target, so nothing is removed. After fail()
// both lists are already empty and this does nothing.
ZipExtraction::~ZipExtraction()
{
    if (!m_committed) {
        remove_temporaries();
        remove_made_folders();
    }
}

Result<std::unique_ptr<ZipExtraction>> ZipExtraction::open(
    const fs::path& archive_path, const fs::path& target, const ZipLimits& limits)
{
    auto archive = ZipArchive::open(archive_path);
    if (!archive) {
        Log::warn("[Zip] %s", log_safe(archive.error()).c_str());
        return make_error(archive.error());
    }
    // The extraction keeps a plain pointer to the archive, so it is put on the heap first: handing
    // `owned` over to m_owned below leaves its address unchanged.
    auto owned = std::make_unique<ZipArchive>(std::move(archive.value()));
    auto extraction = open(*owned, target, limits);
    if (extraction)
        extraction.value()->m_owned = std::move(owned);
    return extraction;
}

Result<std::unique_ptr<ZipExtraction>> ZipExtraction::open(
    const ZipArchive& archive, const fs::path& target, const ZipLimits& limits)
{
    // All names are judged before the target is touched. This must also come before
    // archive_refusal(), which relies on each name having at least one part.
    for (auto& entry : archive.entries()) {
        if (auto reason = ZipExtractor::refusal(entry)) {
            Log::warn("[Zip] refused the entry \"%s\": %s; nothing extracted", log_safe(entry.name).c_str(),
                reason->c_str());
            return make_error("refused the entry \"" + log_safe(entry.name) + "\": " + *reason);
        }
    }
    std::uint64_t max_total = 0;
    if (limits.max_total_bytes) {
        max_total = *limits.max_total_bytes;
    } else {
        // The target may not exist yet: its nearest existing folder tells.
        std::error_code absolute_error;
        // Made absolute so that the walk upwards can reach an existing folder even from a relative
        // target. The root is its own parent, which is what the last condition stops on.
        fs::path existing = fs::absolute(target, absolute_error);
        while (!Files::exists(existing) && existing.has_parent_path() && existing.parent_path() != existing)
            existing = existing.parent_path();
        auto free = Files::free_space(existing);
        if (!free)
            return make_error(free.error());
        // The sizes are unsigned, so a plain subtraction could wrap around: 100 MiB free gives a
        // limit of 36 MiB, but 10 MiB free gives 0.
        max_total = free.value() > ZipExtractor::FREE_SPACE_MARGIN ? free.value() - ZipExtractor::FREE_SPACE_MARGIN : 0;
    }
    if (auto reason = archive_refusal(archive.entries(), max_total, limits.max_ratio)) {
        Log::warn("[Zip] refused the archive for %s: %s; nothing extracted", log_safe(target.string()).c_str(),
            reason->c_str());
        return make_error("refused the archive: " + *reason);
    }
    // The folders made on the way to the target, removed again when the
    // extraction fails.
    std::vector<fs::path> made;
    // This must run before make_folders(), after which the missing folders can no longer be told
    // from the old ones. Going upwards and inserting at the front gives parents first: for
    // "/d/a/b" with only "/d" present, the list is "/d/a", "/d/a/b".
    if (!Files::exists(target)) {
        std::error_code absolute_error;
        for (fs::path at = fs::absolute(target, absolute_error); !at.empty() && !Files::exists(at);
             at = at.parent_path()) {
            made.insert(made.begin(), at);
            if (at.parent_path() == at)
                break;
        }
    }
    if (auto folders = Files::make_folders(target); !folders) {
        remove_made(made);
        return make_error(folders.error());
    }
    std::error_code ec;
    // canonical() needs an existing path, hence after make_folders(). The resolved root is what
    // step() compares each entry's folder with.
    fs::path root = fs::canonical(target, ec);
    if (ec) {
        remove_made(made);
        return make_error("cannot resolve " + target.string() + ": " + ec.message());
    }
    return std::unique_ptr<ZipExtraction>(new ZipExtraction(archive, std::move(root), std::move(made)));
}

// Ends the extraction for good, and step() refuses from then on. Temporaries go before folders,
// since only empty folders are removed. Clearing m_written brings files_written() back to 0.
Result<bool> ZipExtraction::fail(const std::string& reason)
{
    m_failed = true;
    remove_temporaries();
    m_written.clear();
    remove_made_folders();
    Log::warn("[Zip] %s; nothing extracted", reason.c_str());
    return make_error(reason);
}

void ZipExtraction::remove_made_folders()
{
    remove_made(m_made);
    m_made.clear();
}

void ZipExtraction::remove_temporaries()
{
    std::error_code ec;
    for (const Written& w : m_written)
        fs::remove(w.temporary, ec);
}

Result<bool> ZipExtraction::step()
{
    if (m_failed)
        return make_error("the extraction has failed");
    const auto& entries = m_archive->entries();
    if (m_next >= entries.size())
        return make_error("the extraction is finished");
    // Advanced before the work, so entries_done() also counts an entry that then fails; finished()
    // tests m_failed as well for that reason.
    size_t index = m_next++;
    const ZipEntry& entry = entries[index];
    auto parts = ZipExtractor::name_parts(entry.name);
    size_t folders = entry.is_folder ? parts.size() : parts.size() - 1;
    auto folder = make_inside(m_root, parts, folders, m_made);
    if (!folder)
        return fail(folder.error());
    std::error_code ec;
    // The folder is resolved once more now that it exists, and the destination is built from this
    // real path rather than from the entry's name.
    fs::path real_folder = fs::canonical(folder.value(), ec);
    if (ec || !is_inside(real_folder, m_root))
        return fail("the entry \"" + log_safe(entry.name) + "\" would leave " + m_root.string());
    bool is_file = !entry.is_folder;
    if (is_file) {
        fs::path destination = real_folder / parts.back();
        auto temporary = write_beside(*m_archive, index, entry.size, destination);
        if (!temporary)
            return fail(temporary.error());
        m_written.push_back({ temporary.value(), destination });
    }
    // Tested for folder entries too, so an archive that ends with a folder still commits its
    // files.
    if (m_next == entries.size())
        if (auto committed = commit(); !committed)
            return fail(committed.error());
    return is_file;
}

Result<void> ZipExtraction::commit()
{
    // Renaming over the destination replaces a link there rather than
    // writing through it.
    for (size_t i = 0; i < m_written.size(); ++i) {
        if (auto moved = Files::rename(m_written[i].temporary, m_written[i].destination); !moved) {
            // The entries before `i` no longer have a temporary under the old name. With five
            // files and a failure at 2, the list keeps 2, 3 and 4, whose temporaries fail() then
            // removes.
            m_written.erase(m_written.begin(), m_written.begin() + static_cast<long>(i));
            return make_error(moved.error());
        }
    }
    // m_written is kept, as files_written() still counts from it after the end.
    m_committed = true;
    return {};
}

// ZipExtractor's one-entry write lives here, beside the folder and
// destination checks it shares with the step-by-step extraction.
Result<fs::path> ZipExtractor::write_entry(
    const ZipArchive& archive, size_t index, const fs::path& target, const ZipLimits& limits)
{
    const auto& entries = archive.entries();
    if (index >= entries.size())
        return make_error("no entry " + std::to_string(index));
    const ZipEntry& entry = entries[index];
    // Comes before any folder is made, and ensures that `parts` below is not empty.
    if (auto reason = refusal(entry))
        return make_error("refused the entry \"" + log_safe(entry.name) + "\": " + *reason);
    if (auto made = Files::make_folders(target); !made)
        return make_error(made.error());
    std::error_code ec;
    const fs::path root = fs::canonical(target, ec);
    if (ec)
        return make_error("cannot resolve " + target.string() + ": " + ec.message());
    std::uint64_t max_bytes = 0;
    if (limits.max_total_bytes) {
        max_bytes = *limits.max_total_bytes;
    } else {
        // The target exists by now, so its own volume can be asked directly, without the walk
        // upwards that open() needs.
        auto free = Files::free_space(root);
        if (!free)
            return make_error(free.error());
        max_bytes = free.value() > FREE_SPACE_MARGIN ? free.value() - FREE_SPACE_MARGIN : 0;
    }
    // The limit is held against this one entry alone; a caller writing several entries gets no
    // running total from here.
    if (entry.size > max_bytes)
        return make_error("the entry \"" + log_safe(entry.name) + "\" declares " + std::to_string(entry.size)
            + " bytes, beyond the limit of " + std::to_string(max_bytes));
    if (entry.size >= RATIO_FLOOR_BYTES
        && static_cast<double>(entry.size)
            > limits.max_ratio * static_cast<double>(std::max<std::uint64_t>(entry.compressed_size, 1)))
        return make_error("the entry \"" + log_safe(entry.name) + "\" would inflate " + std::to_string(entry.size)
            + " bytes from " + std::to_string(entry.compressed_size));
    auto parts = name_parts(entry.name);
    std::vector<fs::path> made;
    auto folder = make_inside(root, parts, entry.is_folder ? parts.size() : parts.size() - 1, made);
    if (!folder)
        return make_error(folder.error());
    const fs::path real_folder = fs::canonical(folder.value(), ec);
    if (ec || !is_inside(real_folder, root))
        return make_error("the entry \"" + log_safe(entry.name) + "\" would leave " + root.string());
    if (entry.is_folder)
        return real_folder;
    const fs::path destination = real_folder / parts.back();
    auto temporary = write_beside(archive, index, entry.size, destination);
    if (!temporary)
        return make_error(temporary.error());
    // Renaming over the destination replaces a link there rather than
    // writing through it.
    if (auto moved = Files::rename(temporary.value(), destination); !moved) {
        // No extraction object tracks this temporary, so it is removed here.
        fs::remove(temporary.value(), ec);
        return make_error(moved.error());
    }
    return destination;
}

} // namespace tlw
