/*
 * Writes zip archives in two ways. One hands ordinary entries to libzip, which compresses them and
 * computes sizes and checksums. The other lays out the records by hand from data that is already
 * deflated, so names, sizes and CRCs go in exactly as given, true or not. A generator of
 * zero-filled entries feeds the second way with large contents at little cost.
 */
#include "tests/support/ZipBuilder.h"

#include <zip.h>
#include <zlib.h>

#include <fstream>

namespace tlw::test {

bool ZipBuilder::write(const std::filesystem::path& path, const std::vector<ZipBuilderEntry>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (auto& entry : entries) {
        zip_int64_t index = -1;
        if (entry.kind == ZipBuilderEntry::Kind::FOLDER) {
            index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The 0 leaves the buffer with the caller: libzip reads it only at zip_close, so
            // `entries` must stay unchanged until then.
            zip_source_t* source = zip_source_buffer(zip, entry.content.data(), entry.content.size(), 0);
            index = source ? zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            // A successful zip_file_add takes the source over; after a failed one it is still ours
            // to free.
            if (index < 0 && source)
                zip_source_free(source);
        }
        if (index < 0) {
            zip_discard(zip);
            return false;
        }
        // The Unix mode sits in the upper 16 bits of the attributes; 0120777 marks a symbolic
        // link, whose content is its target path.
        if (entry.kind == ZipBuilderEntry::Kind::LINK)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
    }
    // The archive is written here, so errors in reading sources or writing the file show up only
    // now.
    return zip_close(zip) == 0;
}

namespace {

// Zip numbers are little-endian: 0x0021 goes out as the bytes 21 00.
void put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The header fields shared by a local and a central record, from the version needed on.
void common_fields(std::string& out, const RawZipEntry& entry)
{
    put16(out, 20); // version needed
    put16(out, 0);  // flags
    put16(out, 8);  // deflate
    put16(out, 0);  // time
    put16(out, 0x21); // 1980-01-01
    put32(out, entry.crc);
    put32(out, static_cast<std::uint32_t>(entry.deflated.size()));
    put32(out, static_cast<std::uint32_t>(entry.declared_size));
    put16(out, static_cast<std::uint32_t>(entry.name.size()));
    put16(out, 0); // extra
}

// Deflates `input` into `out` with `flush` on the stream as it stands.
void deflate_into(z_stream& stream, const std::string& input, int flush, std::string& out)
{
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    char buffer[1 << 16];
    // A completely filled buffer may mean that more output is pending, so the loop ends only when
    // deflate leaves room and has taken the whole input.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0 || stream.avail_in > 0);
}

} // namespace

bool ZipBuilder::write_raw(const std::filesystem::path& path, const std::vector<RawZipEntry>& entries)
{
    std::string file;
    std::string central;
    for (const RawZipEntry& entry : entries) {
        put32(central, 0x02014b50);
        put16(central, 20); // made by
        common_fields(central, entry);
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, 0); // external attributes
        // The entry's offset is the size of `file` before its local record is appended, so the
        // central record has to be built first.
        put32(central, static_cast<std::uint32_t>(file.size()));
        central += entry.name;

        put32(file, 0x04034b50);
        common_fields(file, entry);
        file += entry.name;
        file += entry.deflated;
    }
    std::uint32_t central_offset = static_cast<std::uint32_t>(file.size());
    file += central;
    put32(file, 0x06054b50);
    put16(file, 0);
    put16(file, 0);
    put16(file, static_cast<std::uint32_t>(entries.size()));
    put16(file, static_cast<std::uint32_t>(entries.size()));
    put32(file, static_cast<std::uint32_t>(central.size()));
    put32(file, central_offset);
    put16(file, 0);
    std::ofstream out(path, std::ios::binary);
    out << file;
    // The flush brings out write errors still hidden in the buffer; a file that did not open also
    // gives false here.
    return static_cast<bool>(out.flush());
}

RawZipEntry ZipBuilder::zeros(const std::string& name, std::uint64_t bytes)
{
    // After a full flush the stream starts afresh, so every further MiB of
    // zeros deflates to the same bytes: deflate two and repeat the second.
    constexpr std::uint64_t MIB = 1 << 20;
    const std::string mib(MIB, '\0');
    z_stream stream {};
    // Negative window bits select raw deflate without the zlib header and trailer, as zip entries
    // require.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    RawZipEntry entry;
    entry.name = name;
    entry.declared_size = bytes;
    std::uint64_t whole = bytes / MIB;
    std::string repeated;
    for (std::uint64_t i = 0; i < whole && i < 2; ++i) {
        repeated.clear();
        deflate_into(stream, mib, Z_FULL_FLUSH, repeated);
        entry.deflated += repeated;
    }
    // For 10 MiB the loop above deflates two blocks and this one appends the second 8 more times.
    for (std::uint64_t i = 2; i < whole; ++i)
        entry.deflated += repeated;
    // Runs even when nothing is left over, since Z_FINISH writes the final block that ends the
    // stream.
    deflate_into(stream, std::string(bytes % MIB, '\0'), Z_FINISH, entry.deflated);
    deflateEnd(&stream);

    uLong mib_crc = crc32(0L, reinterpret_cast<const Bytef*>(mib.data()), static_cast<uInt>(MIB));
    uLong crc = crc32(0L, Z_NULL, 0);
    // Joins checksums by length alone, so the zeros are not read again for each MiB; the remainder
    // comes last, as in the data.
    for (std::uint64_t i = 0; i < whole; ++i)
        crc = crc32_combine(crc, mib_crc, static_cast<z_off_t>(MIB));
    std::string rest(bytes % MIB, '\0');
    crc = crc32(crc, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(rest.size()));
    entry.crc = static_cast<std::uint32_t>(crc);
    return entry;
}

} // namespace tlw::test
