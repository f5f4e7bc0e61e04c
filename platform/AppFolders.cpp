#include "platform/AppFolders.h"

#include "platform/Environment.h"
#include "runtime/Log.h"

#include <mutex>
#include <system_error>

namespace tlw {

namespace fs = std::filesystem;

namespace {

struct Overrides {
    std::mutex mutex;
    fs::path resources;
};

Overrides& overrides()
{
    static Overrides state;
    return state;
}

} // namespace

fs::path AppFolders::private_data()
{
    std::string named = Environment::get("TLW_PRIVATE_DATA");
    fs::path folder = named.empty() ? os_data() / "trillowen" : fs::path(named);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (fs::create_directories(folder, ec))
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
        else if (ec)
            Log::warn("[AppFolders] cannot make the private data folder %s: %s", folder.string().c_str(),
                ec.message().c_str());
    }
    return folder;
}

fs::path AppFolders::resources()
{
    {
        std::lock_guard lock(overrides().mutex);
        if (!overrides().resources.empty())
            return overrides().resources;
    }
    return resources_for(executable_folder());
}

fs::path AppFolders::resources_for(const fs::path& executable_folder)
{
    std::error_code ec;
    fs::path installed = executable_folder.parent_path() / "share" / "trillowen";
    if (executable_folder.filename() == "bin" && fs::is_directory(installed, ec))
        return installed;
    return executable_folder;
}

void AppFolders::set_resources_folder(const fs::path& folder)
{
    std::lock_guard lock(overrides().mutex);
    overrides().resources = folder;
}

} // namespace tlw
