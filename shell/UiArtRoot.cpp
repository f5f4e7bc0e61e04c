/*
 * Returns at the first source that applies. Only the skin root is checked on disk, so the other
 * results may name a folder that doesn't exist.
 */
#include "shell/UiArtRoot.h"

#include "platform/AppFolders.h"
#include "platform/BuildFeatures.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <filesystem>

namespace tlw {

namespace {

// "C:\art\" becomes "C:/art", while a lone "/" is kept.
std::string normalised(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool is_windows()
{
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

} // namespace

std::string UiArtRoot::resolve(App& app)
{
    std::string skin = UiSkin::root_dir(app);
    if (!skin.empty() && Files::is_folder(skin))
        return skin;
    if (std::string data = Environment::get("TLW_DATA"); !data.empty())
        return normalised(data) + "/extracted_ui";
    if (is_windows() || BuildFeatures::has(BuildFeatures::DEVELOPMENT_ENVIRONMENT)) {
        std::error_code ec;
        auto resources = std::filesystem::absolute(AppFolders::resources(), ec);
        // The trailing slash must be gone before parent_path(), which would otherwise return the
        // same folder.
        std::string folder = ec ? std::string() : normalised(resources.generic_string());
        // If no absolute path could be made, the answer lies inside the resources folder as given.
        if (folder.empty())
            return (AppFolders::resources() / "extracted_ui").generic_string();
        return std::filesystem::path(folder).parent_path().generic_string() + "/extracted_ui";
    }
    return normalised(AppFolders::executable_folder().generic_string()) + "/data/extracted_ui";
}

} // namespace tlw
