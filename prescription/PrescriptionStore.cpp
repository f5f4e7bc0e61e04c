#include "prescription/PrescriptionStore.h"

#include "platform/AppFolders.h"
#include "platform/DeviceInfo.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace tlw {

std::filesystem::path PrescriptionStore::config_path() { return AppFolders::private_data() / "rehab.cfg"; }

bool PrescriptionStore::prescription_only()
{
    const bool android = DeviceInfo::os_name() == "Android";
    return IniFile::load(config_path()).get_bool("mode", "prescription_only", android);
}

int PrescriptionStore::max_players()
{
    const auto players = IniFile::load(config_path()).get_int("sensor", "max_players", 1);
    return static_cast<int>(std::clamp<std::int64_t>(players, 1, 3));
}

} // namespace tlw
