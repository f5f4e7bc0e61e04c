#pragma once
// Paths: where the content lies. At start it chooses the content base once
// (TLW_DATA; the developer layout on Windows or in the development
// environment; "data" beside the executable when it holds the games manifest;
// else "data" in the private data folder) and from then on builds every
// content path from it. Builders only join texts: none tests the disk and
// none caches. Outside text that becomes a path component (game ids, replay
// stems, activity ids, media names) must be one plain file name; a bad one
// is logged and gives "" (or false / nothing), never a path outside the base.
//
// The user database root (face strips per activity) is resolved afresh on
// every call by the static operations, usable without the service.

#include "runtime/Service.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

// What the choice of the content base depends on; from_system() reads it
// from the environment, the build and the executable's folder.
struct PathsSetup {
    std::string tlw_data; // the environment variable TLW_DATA
    bool developer_layout = false; // Windows, or a build with the development-environment feature
    std::filesystem::path executable_folder;
    std::filesystem::path private_data;
    // The fixed folders of the developer layout.
    std::string dev_content_root;
    std::string dev_settings_root;

    static PathsSetup from_system();
    // Whether the system and the build features choose the developer layout.
    static bool uses_developer_layout(std::string_view os_name, const std::vector<std::string>& build_features);
};

class Paths : public Service {
public:
    explicit Paths(const PathsSetup& setup = PathsSetup::from_system());

    // Set once at start; "" data_base in the developer layout.
    std::string data_base;
    std::string EXTRACT;
    std::string SHOTS;
    std::string REPLAYS;
    std::string UI;
    std::string LIVE;
    std::string AVATAR;
    std::string setting_dir;
    std::string manifest;
    std::string icon_dir;

    // Path builders.
    std::string ui(const std::string& name) const;
    std::string face() const;
    std::string avatar(const std::string& set, const std::string& piece) const;
    // A file of an avatar set that is not a picture ("head_hole.json").
    std::string avatar_set_file(const std::string& set, const std::string& file) const;
    std::string countdown(const std::string& name) const;
    std::string game_json(const std::string& id) const;
    std::string tex(const std::string& id, const std::string& name) const;
    std::string ogg(const std::string& id, const std::string& name) const;
    std::string video(const std::string& id, const std::string& name) const;
    std::string icon(const std::string& id) const;
    std::string replay(const std::string& base) const;

    // Whether the game's media are unpacked (EXTRACT/<id>/textures exists).
    bool has_extracted(const std::string& id) const;
    // REPLAYS/index.json read afresh; {} when missing or not an object.
    nlohmann::json replay_index() const;

    // The user database root and below it.
    static std::string resolve_data_base_root();
    static std::string resolve_user_profile_dir();
    static std::string resolve_activity_dir(const std::string& activity_id);
    std::string data_base_root() const { return resolve_data_base_root(); }
    std::string user_profile_dir() const { return resolve_user_profile_dir(); }
    std::string activity_dir(const std::string& activity_id) const { return resolve_activity_dir(activity_id); }

private:
    void set_media_folders(const std::string& root);
};

} // namespace tlw
