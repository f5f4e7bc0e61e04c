/*
 * Registers each entry with libzip, which writes the archive file only at zip_close().
 */
#include "tests/platform/ZipBuilder.h"

#include <zip.h>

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
            // The source only borrows the content (the last 0 means libzip does not free it), so
            // `entries` must stay alive until zip_close() has read it.
            zip_source_t* source = zip_source_buffer(zip, entry.content.data(), entry.content.size(), 0);
            // With ZIP_FL_OVERWRITE a second file of the same name replaces the first.
            index = source ? zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            // libzip takes over the source only when the add succeeds.
            if (index < 0 && source)
                zip_source_free(source);
        }
        if (index < 0) {
            zip_discard(zip);
            return false;
        }
        // The upper 16 bits hold the Unix mode: 0120000 marks a symbolic link, 0777 its
        // permissions.
        if (entry.kind == ZipBuilderEntry::Kind::LINK)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
    }
    return zip_close(zip) == 0;
}

} // namespace tlw::test
