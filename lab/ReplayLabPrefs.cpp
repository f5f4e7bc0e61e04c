/*
 * Keeps four view settings in one INI section: read() turns the file into a struct, write() merges
 * a struct back into it. No state is held but the path, so each call goes to the disk.
 */
#include "lab/ReplayLabPrefs.h"

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "runtime/Log.h"

#include <algorithm>

namespace tlw {

namespace {

// Clamped while still 64 bits wide: -3 gives 0, 7 gives 1, and 4294967296 gives 1, where narrowing
// to int first would give 0.
int choice(const IniFile& ini, std::string_view key)
{
    return int(std::clamp<std::int64_t>(ini.get_int(ReplayLabPrefs::SECTION, key, 0), 0, 1));
}

} // namespace

ReplayLabPrefs::ReplayLabPrefs(std::filesystem::path file)
    : m_file(std::move(file))
{
}

std::optional<ReplayLabUi> ReplayLabPrefs::read() const
{
    auto text = Files::read_text(m_file);
    if (!text)
        return std::nullopt;
    const IniFile ini = IniFile::parse(*text);
    ReplayLabUi ui;
    ui.last_file = ini.get_text(SECTION, "last_file", "");
    ui.show_all_lanes = ini.get_bool(SECTION, "show_all_lanes", false);
    ui.group = choice(ini, "group");
    ui.sort = choice(ini, "sort");
    return ui;
}

bool ReplayLabPrefs::write(const ReplayLabUi& ui) const
{
    if (auto made = Files::make_folders(m_file.parent_path()); !made) {
        Log::warn("[ReplayLab] %s not written: %s", m_file.string().c_str(), made.error().c_str());
        return false;
    }
    // Stays empty when the file does not read, so the save then holds just the four keys below.
    IniFile ini;
    if (auto text = Files::read_text(m_file))
        ini = IniFile::parse(*text);
    ini.set_text(SECTION, "last_file", ui.last_file);
    ini.set_bool(SECTION, "show_all_lanes", ui.show_all_lanes);
    ini.set_int(SECTION, "group", ui.group);
    ini.set_int(SECTION, "sort", ui.sort);
    if (auto saved = ini.save(m_file); !saved) {
        Log::warn("[ReplayLab] %s not written: %s", m_file.string().c_str(), saved.error().c_str());
        return false;
    }
    return true;
}

} // namespace tlw
