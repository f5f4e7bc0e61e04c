/*
 * Reads and writes single keys of an INI file, with the public getters and setters resting on
 * text() and set_text(). Reading loads the file each time and gives an empty string for an absent
 * key, which the callers turn into their defaults. Writing follows a fixed order: folder, file
 * mode, load, change, save, and a failed step ends it with false.
 */
#include "lab/LabSettings.h"

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "runtime/Log.h"

#include <fstream>
#include <system_error>

namespace tlw {

namespace fs = std::filesystem;

namespace {

constexpr fs::perms OWNER_ONLY = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms OTHERS = fs::perms::group_all | fs::perms::others_all;

} // namespace

LabSettings::LabSettings(fs::path private_data)
    : m_private(std::move(private_data))
{
}

void LabSettings::check_private() const
{
    std::error_code error;
    auto status = fs::status(path(), error);
    // A file that is missing or whose status can't be read gives no warning and leaves m_warned
    // unset, so a later call can still warn.
    if (error || !fs::exists(status) || m_warned)
        return;
    // Tests the group and other bits together: mode 0644 leaves 0044 and warns, 0600 leaves
    // nothing.
    if ((status.permissions() & OTHERS) != fs::perms::none) {
        m_warned = true;
        Log::warn("[VazudiZiv] %s is readable by others; it is made owner-only at the next write",
            path().string().c_str());
    }
}

std::string LabSettings::text(std::string_view key) const
{
    check_private();
    return IniFile::load(path()).get_text(SECTION, key, "");
}

bool LabSettings::set_text(std::string_view key, const std::string& value)
{
    if (auto made = Files::make_folders(m_private); !made) {
        Log::warn("[VazudiZiv] lab.cfg not saved: %s", made.error().c_str());
        return false;
    }
    check_private();
    // The atomic replace gives its temporary file the old file's mode, so
    // making the old file (or an empty new one) owner-only first keeps the
    // secret private from the first byte written.
    std::error_code error;
    // Append mode creates the file when it is missing but does not truncate one that has appeared
    // since the check.
    if (!fs::exists(path(), error))
        std::ofstream(path(), std::ios::binary | std::ios::app).close();
    fs::permissions(path(), OWNER_ONLY, fs::perm_options::replace, error);
    // Stops before the value is written: without the owner-only mode, the save below would put the
    // key in a file with the old mode.
    if (error) {
        Log::warn("[VazudiZiv] lab.cfg not saved: cannot make it owner-only (%s)", error.message().c_str());
        return false;
    }
    IniFile ini = IniFile::load(path());
    if (!ini.set_text(SECTION, key, value))
        return false;
    if (auto saved = ini.save(path()); !saved) {
        Log::warn("[VazudiZiv] lab.cfg not saved: %s", saved.error().c_str());
        return false;
    }
    return true;
}

std::string LabSettings::collector() const { return text("collector"); }
bool LabSettings::set_collector(const std::string& name) { return set_text("collector", name); }
std::string LabSettings::lab_key() const { return text("lab_key"); }
bool LabSettings::set_lab_key(const std::string& key) { return set_text("lab_key", key); }

std::vector<fs::path> LabSettings::rec_dirs() const
{
    std::vector<fs::path> folders;
    const std::string all = text("rec_dirs");
    size_t start = 0;
    // The test is <= so that an empty text or a trailing ";" still ends cleanly. On POSIX,
    // "/a;rel;/b" is cut at 0, 3 and 7 and yields /a and /b, as "rel" is not absolute; start then
    // becomes 10, past the size of 9.
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos)
            end = all.size();
        fs::path folder(all.substr(start, end - start));
        if (!folder.empty() && folder.is_absolute())
            folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

fs::path LabSettings::confirmed_dir() const
{
    const std::string folder = text("confirmed_dir");
    // Unlike the recording folders, a configured folder is taken as it stands, relative or not.
    return folder.empty() ? m_private / "confirmed_thresholds" : fs::path(folder);
}

std::string_view LabSettings::default_pull_shell()
{
#ifdef _WIN32
    return "C:/Program Files/Git/bin/bash.exe";
#else
    return "bash";
#endif
}

std::string LabSettings::pull_shell() const
{
    const std::string shell = text("pull_shell");
    return shell.empty() ? std::string(default_pull_shell()) : shell;
}

} // namespace tlw
