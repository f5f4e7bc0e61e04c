// PrescriptionStore: the configuration file rehab.cfg.

#include "prescription/PrescriptionStore.h"

#include "platform/AppFolders.h"
#include "platform/DeviceInfo.h"
#include "platform/IniFile.h"
#include "runtime/Log.h"

#include <algorithm>

namespace tlw {

namespace {

// Each getter below parses the file anew through this, so two getters called in a row may see
// different contents if the file changes between them.
IniFile config() { return IniFile::load(PrescriptionStore::config_path()); }

// Changes one key and writes the whole file back, owner-only: it holds the tokens.
template<typename Change>
void change_config(Change change)
{
    // The file is loaded again right before the change, so keys this class knows nothing about go
    // back as they were read.
    const auto path = PrescriptionStore::config_path();
    IniFile file = IniFile::load(path);
    // A change that returns false ends here and the file is not written.
    if (!change(file))
        return;
    if (auto saved = file.save(path, FileMode::OWNER_ONLY); !saved)
        Log::warn("[PrescriptionStore] cannot write rehab.cfg: %s", saved.error().c_str());
}

} // namespace

std::filesystem::path PrescriptionStore::config_path() { return AppFolders::private_data() / "rehab.cfg"; }

std::string PrescriptionStore::server_url() { return config().get_text("cloud", "url", ""); }

std::string PrescriptionStore::read_token() { return config().get_text("cloud", "token", ""); }

std::string PrescriptionStore::write_token() { return config().get_text("cloud", "write_token", ""); }

bool PrescriptionStore::demo() { return config().get_bool("cloud", "demo", false); }

std::string PrescriptionStore::load_login_role() { return config().get_text("login", "role", "user"); }

void PrescriptionStore::save_login_role(const std::string& role)
{
    change_config([&](IniFile& file) { return file.set_text("login", "role", role); });
}

std::string PrescriptionStore::auth_prefix()
{
    return config().get_text("login", "auth_prefix", DEFAULT_AUTH_PREFIX);
}

bool PrescriptionStore::prescription_only()
{
    const bool android = DeviceInfo::os_name() == "Android";
    // The platform only supplies the fallback, and a stored value wins over it:
    // `prescription_only` set to false on Android gives false.
    return config().get_bool("mode", "prescription_only", android);
}

void PrescriptionStore::set_prescription_only(bool only)
{
    change_config([&](IniFile& file) { return file.set_bool("mode", "prescription_only", only); });
}

int PrescriptionStore::max_players()
{
    const auto players = config().get_int("sensor", "max_players", 1);
    // The clamp works on 64 bits and the cast comes after it, so the narrowing only sees 1, 2 or
    // 3: a stored 7 gives 3, and 0 or -4 gives 1.
    return static_cast<int>(std::clamp<std::int64_t>(players, 1, 3));
}

} // namespace tlw
