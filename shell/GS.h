#pragma once
// GS: the shared session record of one run. Plain public fields that screens
// hand to each other: the game choice, the body-view options, the run flags
// and context, the prescription context and the results of the last game.
// It does no work, has no signals and never saves anything; every field keeps
// its value until someone writes it again, so values carry over between games.
// Main thread only.

#include "runtime/Service.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class GS : public Service {
public:
    static constexpr int64_t DEFAULT_TARGET_JOINTS = 2176; // the two hands, joints 7 and 11

    // Game choice.
    std::string game_id = "03Lantern";
    std::string game_title; // the game's shown name; "" when the launcher gives none
    double duration = 0.0; // seconds; 0 lets the game decide
    bool duration_explicit = false;
    double difficulty = 1.0;
    int64_t target_joints = DEFAULT_TARGET_JOINTS;
    int max_user = 1;
    int camera_mode = 1; // 1 skeleton view, 2 video avatar, 3 paper doll
    double intensity_freq = 1.0;
    double intensity_number = 1.0;
    double intensity_scale = 1.0;
    std::string replay_file;

    // Body-view options.
    std::string toon_variant;
    std::string avatar_set = "casual";
    double head_body = 0.0;

    // Run flags.
    bool test_mode = false;
    bool auto_settings = false;
    bool ui_probe = false;
    bool live = false;
    bool dev_legacy = false;
    bool udp = false;

    // Run context.
    std::string session_id;
    std::string lang;
    std::string result_path;
    std::string echo_path;
    std::string shot_path;
    double waitskel = 0.0; // seconds; 0 means 30

    // Prescription context.
    bool prescription_mode = false;
    std::string prescription_setting_key;
    std::string user_name;
    std::string cloud_user_key;
    std::string cloud_manager_key;
    nlohmann::json session_cred = nlohmann::json::object(); // the login credential of this run

    // Results of the last game.
    std::vector<int64_t> result_scores;
    std::vector<int64_t> result_stars;
    std::vector<std::string> result_activity_ids;
    std::string start_time_iso;
    std::string activity_key;
    int64_t coach_assists = 0;
    std::string comp_report;

    // Empties the three result lists with new lists; copies taken before keep
    // their entries. The other result fields stay.
    void reset_result();

    // A field read by its name, for the readers that take a default when a
    // field is missing; nothing for an unknown name. session_cred is never
    // given out this way.
    std::optional<nlohmann::json> field(std::string_view name) const;
    // A number field by name (a text that reads as a number counts), else `fallback`.
    double number_or(std::string_view name, double fallback) const;
};

} // namespace tlw
