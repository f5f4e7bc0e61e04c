/*
 * Opens a ZIP through libzip, copies its entry list into memory once, and serves contents from the
 * handle that stays open. open() is the way in; the private constructor fills m_entries so that
 * position i there is libzip's index i. Both read() overloads end in read_chunks(), which does the
 * inflating. Sizes in the list are only what the archive declares, so read_chunks() counts the
 * bytes that really come out.
 */
#include "platform/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tlw {

namespace {

// File-type bits of Unix attributes (the upper 16 bits of the external attributes).
constexpr std::uint32_t UNIX_TYPE_MASK = 0170000;
constexpr std::uint32_t UNIX_SYMLINK = 0120000;

// When zip_open() fails there is no archive to ask, only a code. The text belongs to the error
// object, so it is copied before zip_error_fini() releases it.
std::string libzip_error_text(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

ZipArchive::ZipArchive(zip_t* zip, std::string shown_path)
    : m_zip(zip)
    , m_path(std::move(shown_path))
{
    zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        ZipEntry entry;
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry whose stat fails is still pushed, with an empty name and zero sizes: skipping
        // it would shift the later positions away from libzip's indexes.
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(i), 0, &stat) == 0) {
            if ((stat.valid & ZIP_STAT_NAME) && stat.name)
                entry.name = stat.name;
            if (stat.valid & ZIP_STAT_SIZE)
                entry.size = stat.size;
            if (stat.valid & ZIP_STAT_COMP_SIZE)
                entry.compressed_size = stat.comp_size;
        }
        entry.is_folder = !entry.name.empty() && entry.name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // The Unix mode sits in the upper 16 bits: 0120777 masks to 0120000, a link, while 0100644
        // masks to 0100000, a plain file.
        if (zip_file_get_external_attributes(m_zip, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX)
            entry.is_link = ((attributes >> 16) & UNIX_TYPE_MASK) == UNIX_SYMLINK;
        m_entries.push_back(std::move(entry));
    }
}

Result<ZipArchive> ZipArchive::open(const std::filesystem::path& path)
{
    int code = 0;
    zip_t* zip = zip_open(path.string().c_str(), ZIP_RDONLY, &code);
    if (!zip)
        return make_error("cannot open the archive " + path.string() + ": " + libzip_error_text(code));
    return ZipArchive(zip, path.string());
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

// The source's handle becomes null, so only one of the two destructors discards it.
ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : m_zip(std::exchange(other.m_zip, nullptr))
    , m_path(std::move(other.m_path))
    , m_entries(std::move(other.m_entries))
{
}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept
{
    // Without this test a self-move would discard the handle and then keep using it.
    if (this != &other) {
        if (m_zip)
            zip_discard(m_zip);
        m_zip = std::exchange(other.m_zip, nullptr);
        m_path = std::move(other.m_path);
        m_entries = std::move(other.m_entries);
    }
    return *this;
}

// Compares names byte for byte; when a name occurs twice the first entry wins.
std::optional<size_t> ZipArchive::find(std::string_view name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return i;
    return std::nullopt;
}

// The view given to `sink` points into a buffer that the next round overwrites, so a sink must
// copy what it keeps. An empty entry never calls it and gives 0.
Result<std::uint64_t> ZipArchive::read_chunks(size_t index, std::uint64_t max_bytes, const ChunkSink& sink) const
{
    if (!m_zip || index >= m_entries.size())
        return make_error("no entry " + std::to_string(index) + " in " + m_path);
    const std::string& name = m_entries[index].name;
    zip_file_t* file = zip_fopen_index(m_zip, index, 0);
    if (!file)
        return make_error("cannot open " + name + " in " + m_path + ": " + zip_strerror(m_zip));
    std::uint64_t total = 0;
    std::vector<char> buffer(64 * 1024);
    while (true) {
        zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            // The text belongs to `file`, so it is copied before the close.
            std::string reason = zip_file_strerror(file);
            zip_fclose(file);
            return make_error("cannot read " + name + " in " + m_path + ": " + reason);
        }
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        // Tested before the sink sees the chunk, so it never receives more than `max_bytes`;
        // exactly `max_bytes` passes.
        if (total > max_bytes) {
            zip_fclose(file);
            // read() looks for the words "inflates past" in this message; change both together.
            return make_error("the entry " + name + " in " + m_path + " inflates past " + std::to_string(max_bytes)
                + " bytes");
        }
        if (auto taken = sink(std::string_view(buffer.data(), static_cast<size_t>(n))); !taken) {
            zip_fclose(file);
            return make_error(taken.error());
        }
    }
    zip_fclose(file);
    return total;
}

Result<std::string> ZipArchive::read(size_t index) const
{
    if (index < m_entries.size() && m_entries[index].size > MAX_ENTRY_BYTES)
        return make_error("the entry " + m_entries[index].name + " in " + m_path + " is too large");
    std::string out;
    // The declared size is only a hint here: an entry declaring 500 MiB reserves 1 MiB, and the
    // string grows as real bytes arrive.
    if (index < m_entries.size())
        out.reserve(static_cast<size_t>(std::min<std::uint64_t>(m_entries[index].size, 1 << 20)));
    auto read = read_chunks(index, MAX_ENTRY_BYTES, [&](std::string_view chunk) -> Result<void> {
        out.append(chunk);
        return {};
    });
    if (!read) {
        const std::string& reason = read.error();
        if (reason.find("inflates past") != std::string::npos)
            return make_error("the entry " + m_entries[index].name + " in " + m_path + " is too large");
        return make_error(reason);
    }
    return out;
}

Result<std::string> ZipArchive::read(std::string_view name) const
{
    auto index = find(name);
    if (!index)
        return make_error("no entry " + std::string(name) + " in " + m_path);
    return read(*index);
}

} // namespace tlw
