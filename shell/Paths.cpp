/*
 * Decides where the content lies and builds the path of each kind of file from it. PathsSetup
 * gathers the facts about the system, and the Paths constructor picks one layout from them and
 * fills the folder fields that the member functions join names onto. Names that pass through
 * SafeName::check yield an empty path when refused, so callers must be ready for "". The static
 * resolve functions are separate: they ignore the chosen layout and read the environment on each
 * call.
 */
#include "shell/Paths.h"

#include "platform/AppFolders.h"
#include "platform/BuildFeatures.h"
#include "platform/DeviceInfo.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"
#include "platform/SafeName.h"
#include "shell/NormalisedFolder.h"

#include <algorithm>

namespace tlw {

PathsSetup PathsSetup::from_system()
{
    PathsSetup setup;
    setup.tlw_data = Environment::get("TLW_DATA");
    setup.developer_layout = uses_developer_layout(DeviceInfo::os_name(), BuildFeatures::list());
    setup.executable_folder = AppFolders::executable_folder();
    setup.private_data = AppFolders::private_data();
    // The developer layout keeps media and settings in one folder beside the resources.
    std::string dev_root = normalised_folder((AppFolders::resources() / "dev_content").generic_string());
    // Both roots are the same folder here; they are separate fields, so another setup can split
    // media from settings.
    setup.dev_content_root = dev_root;
    setup.dev_settings_root = dev_root;
    return setup;
}

// Windows uses the developer layout whatever the build features are; any other system needs the
// development feature in the list.
bool PathsSetup::uses_developer_layout(std::string_view os_name, const std::vector<std::string>& build_features)
{
    return os_name == "Windows"
        || std::find(build_features.begin(), build_features.end(), BuildFeatures::DEVELOPMENT_ENVIRONMENT)
        != build_features.end();
}

// The first case that fits wins: the TLW_DATA folder, the developer layout, a data folder beside
// the executable, then the private data folder. With TLW_DATA "D:/tlw" the manifest is
// "D:/tlw/Setting/_trillowen.json".
Paths::Paths(const PathsSetup& setup)
{
    if (!setup.tlw_data.empty()) {
        data_base = setup.tlw_data;
    } else if (setup.developer_layout) {
        // This layout names its settings and icon folders differently, so it fills all fields
        // itself and returns before the common part below. data_base is not assigned in this case.
        set_media_folders(setup.dev_content_root);
        setting_dir = setup.dev_settings_root + "/_Setting/TRILLOWEN";
        manifest = setup.dev_settings_root + "/_Setting/_trillowen.json";
        icon_dir = setup.dev_settings_root + "/_ExternalResource/ProgramIcon";
        Log::info("[TLW] content base: (windows dev)");
        // The folder beside the executable counts only when it holds the games manifest; a bare
        // "data" folder is passed over.
        return;
    } else if (Files::is_file(setup.executable_folder / "data" / "Setting" / "_trillowen.json")) {
        data_base = (setup.executable_folder / "data").generic_string();
    } else {
        // The last resort is taken without a look at the disk, so the folder may still be empty or
        // missing.
        data_base = (setup.private_data / "data").generic_string();
    }
    set_media_folders(data_base);
    setting_dir = data_base + "/Setting/TRILLOWEN";
    manifest = data_base + "/Setting/_trillowen.json";
    icon_dir = data_base + "/ProgramIcon";
    Log::info("[TLW] content base: %s", data_base.c_str());
}

void Paths::set_media_folders(const std::string& root)
{
    EXTRACT = root + "/extracted";
    SHOTS = root + "/shots";
    REPLAYS = root + "/replays";
    UI = root + "/ui";
    LIVE = root + "/live";
    AVATAR = root + "/avatar";
}

std::string Paths::ui(const std::string& name) const { return UI + "/" + name; }

std::string Paths::face() const { return LIVE + "/face.png"; }

std::string Paths::avatar(const std::string& set, const std::string& piece) const
{
    // Both parts become path components, so each is checked on its own; one refused part makes the
    // whole path empty.
    if (!SafeName::check(set, "avatar set") || !SafeName::check(piece, "avatar piece"))
        return "";
    return AVATAR + "/" + set + "/" + piece + ".png";
}

std::string Paths::avatar_set_file(const std::string& set, const std::string& file) const
{
    if (!SafeName::check(set, "avatar set") || !SafeName::check(file, "avatar file"))
        return "";
    return AVATAR + "/" + set + "/" + file;
}

std::string Paths::countdown(const std::string& name) const { return UI + "/countdown/" + name + ".png"; }

std::string Paths::game_json(const std::string& id) const
{
    if (!SafeName::check(id, "game id"))
        return "";
    return setting_dir + "/" + id + ".json";
}

// For id "g1" and name "bg" the path ends in "/g1/textures/bg.png". ogg and video follow the same
// pattern with their own folder and ending. Whether the file exists is not tested.
std::string Paths::tex(const std::string& id, const std::string& name) const
{
    if (!SafeName::check(id, "game id") || !SafeName::check(name, "texture name"))
        return "";
    return EXTRACT + "/" + id + "/textures/" + name + ".png";
}

std::string Paths::ogg(const std::string& id, const std::string& name) const
{
    if (!SafeName::check(id, "game id") || !SafeName::check(name, "audio name"))
        return "";
    return EXTRACT + "/" + id + "/audio/" + name + ".ogg";
}

std::string Paths::video(const std::string& id, const std::string& name) const
{
    if (!SafeName::check(id, "game id") || !SafeName::check(name, "video name"))
        return "";
    return EXTRACT + "/" + id + "/video/" + name + ".ogv";
}

std::string Paths::icon(const std::string& id) const
{
    if (!SafeName::check(id, "game id"))
        return "";
    return icon_dir + "/" + id + ".png";
}

std::string Paths::replay(const std::string& base) const
{
    if (!SafeName::check(base, "replay stem"))
        return "";
    return REPLAYS + "/" + base + ".csv";
}

bool Paths::has_extracted(const std::string& id) const
{
    if (!SafeName::check(id, "game id"))
        return false;
    // Only the presence of the textures folder is tested; an empty one counts as extracted, and
    // audio or video is not looked at.
    return Files::is_folder(EXTRACT + "/" + id + "/textures");
}

nlohmann::json Paths::replay_index() const
{
    std::string path = REPLAYS + "/index.json";
    // No index yet is a normal state and gives an empty object without trying to read the file.
    if (!Files::exists(path))
        return nlohmann::json::object();
    return JsonFile::read(path, nlohmann::json::object());
}

// TLW_DATA comes first here too: "C:\data\" becomes "C:/data/_DataBase". normalised_folder removes
// trailing slashes, so the join never doubles one.
std::string Paths::resolve_data_base_root()
{
    std::string data = Environment::get("TLW_DATA");
    if (!data.empty())
        return normalised_folder(data) + "/_DataBase";
    if (DeviceInfo::os_name() == "Windows") {
        std::string profile = Environment::get("USERPROFILE");
        // An empty USERPROFILE falls through to the general case below instead of giving a path
        // that starts at the root.
        if (!profile.empty())
            return normalised_folder(profile) + "/AppData/LocalLow/QuindrelCare/_DataBase";
    }
    return normalised_folder(AppFolders::os_data().generic_string()) + "/QuindrelCare/_DataBase";
}

std::string Paths::resolve_user_profile_dir() { return resolve_data_base_root() + "/UserProfile"; }

std::string Paths::resolve_activity_dir(const std::string& activity_id)
{
    // The id becomes a folder below the user profile; a refused one gives "", not the profile
    // folder itself.
    if (!SafeName::check(activity_id, "activity id"))
        return "";
    return resolve_user_profile_dir() + "/" + activity_id;
}

} // namespace tlw
