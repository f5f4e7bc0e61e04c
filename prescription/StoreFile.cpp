/*
 * Joins a bare file name to the private data folder and hands the work to JsonFile and Files;
 * write and remove return nothing, so a caller can learn of a failure only from the log.
 */
#include "prescription/StoreFile.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "runtime/Log.h"

namespace tlw {

std::filesystem::path StoreFile::path(const std::string& name) { return AppFolders::private_data() / name; }

nlohmann::json StoreFile::read(const std::string& name, nlohmann::json fallback)
{
    const auto file = path(name);
    if (!Files::exists(file))
        return fallback;
    return JsonFile::read(file, std::move(fallback));
}

void StoreFile::write(const std::string& name, const nlohmann::json& value, JsonIndent indent)
{
    const auto file = path(name);
    if (auto written = JsonFile::write(file, value, indent); !written)
        Log::warn("[PrescriptionStore] cannot write %s: %s", name.c_str(), written.error().c_str());
}

void StoreFile::remove(const std::string& name)
{
    const auto file = path(name);
    // A file that is already gone counts as removed, so deleting it twice logs no warning.
    if (Files::exists(file))
        if (auto removed = Files::remove_file(file); !removed)
            Log::warn("[PrescriptionStore] cannot delete %s: %s", name.c_str(), removed.error().c_str());
}

} // namespace tlw
