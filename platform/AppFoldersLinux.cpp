// The folders of AppFolders that follow the Linux desktop conventions
// (the XDG base and user directories).

#include "platform/AppFolders.h"

#include "platform/Environment.h"

#include <fstream>
#include <string>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace tlw {

namespace fs = std::filesystem;

namespace {

// A folder named by an environment variable, when it holds an absolute path.
fs::path absolute_from(const char* variable)
{
    fs::path value = Environment::get(variable);
    return value.is_absolute() ? value : fs::path();
}

// XDG_DOCUMENTS_DIR of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents".
fs::path documents_from_user_dirs(const fs::path& home)
{
    fs::path config = absolute_from("XDG_CONFIG_HOME");
    if (config.empty())
        config = home / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        if (!line.starts_with(key))
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) {
            fs::path below = fs::path(value.substr(5)).relative_path();
            return below.empty() ? home : home / below;
        }
        if (fs::path(value).is_absolute())
            return value;
    }
    return {};
}

} // namespace

fs::path AppFolders::home()
{
    fs::path home = absolute_from("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return fs::temp_directory_path();
}

fs::path AppFolders::os_data()
{
    fs::path data = absolute_from("XDG_DATA_HOME");
    return data.empty() ? home() / ".local" / "share" : data;
}

fs::path AppFolders::documents()
{
    fs::path home_folder = home();
    fs::path documents = documents_from_user_dirs(home_folder);
    return documents.empty() ? home_folder / "Documents" : documents;
}

fs::path AppFolders::executable_folder()
{
    std::error_code ec;
    fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return executable.parent_path();
}

} // namespace tlw
