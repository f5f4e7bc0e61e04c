/*
 * Clears the result lists and lets code read the record by field name. field() looks the name up
 * in a table of getters and wraps the member's present value as JSON; number_or() builds on it and
 * turns that value into a double where it can.
 */
#include "shell/GS.h"

#include <cstdlib>
#include <functional>
#include <unordered_map>

namespace tlw {

void GS::reset_result()
{
    result_scores = {};
    result_stars = {};
    result_activity_ids = {};
}

std::optional<nlohmann::json> GS::field(std::string_view name) const
{
    using Getter = std::function<nlohmann::json(const GS&)>;
// The key is the member's own name as text, so renaming a member also changes the name that
// callers must ask for.
#define TLW_GS_FIELD(f) { #f, [](const GS& g) { return nlohmann::json(g.f); } }
    // Built at the first call and shared by all GS objects, since a getter receives its object as
    // an argument. The keys are views of string literals, which outlive the table. A new member
    // stays unknown to field() until it is listed here.
    static const std::unordered_map<std::string_view, Getter> getters = {
        TLW_GS_FIELD(game_id), TLW_GS_FIELD(game_title), TLW_GS_FIELD(duration), TLW_GS_FIELD(duration_explicit),
        TLW_GS_FIELD(difficulty), TLW_GS_FIELD(target_joints), TLW_GS_FIELD(max_user), TLW_GS_FIELD(camera_mode),
        TLW_GS_FIELD(intensity_freq), TLW_GS_FIELD(intensity_number), TLW_GS_FIELD(intensity_scale),
        TLW_GS_FIELD(replay_file), TLW_GS_FIELD(toon_variant), TLW_GS_FIELD(avatar_set), TLW_GS_FIELD(head_body),
        TLW_GS_FIELD(test_mode), TLW_GS_FIELD(auto_settings), TLW_GS_FIELD(ui_probe), TLW_GS_FIELD(live),
        TLW_GS_FIELD(dev_legacy), TLW_GS_FIELD(udp), TLW_GS_FIELD(session_id), TLW_GS_FIELD(lang),
        TLW_GS_FIELD(result_path), TLW_GS_FIELD(echo_path), TLW_GS_FIELD(shot_path), TLW_GS_FIELD(waitskel),
        TLW_GS_FIELD(prescription_mode), TLW_GS_FIELD(prescription_setting_key), TLW_GS_FIELD(user_name),
        TLW_GS_FIELD(cloud_user_key), TLW_GS_FIELD(cloud_manager_key), TLW_GS_FIELD(result_scores),
        TLW_GS_FIELD(result_stars), TLW_GS_FIELD(result_activity_ids), TLW_GS_FIELD(start_time_iso),
        TLW_GS_FIELD(activity_key), TLW_GS_FIELD(coach_assists), TLW_GS_FIELD(comp_report),
    };
#undef TLW_GS_FIELD
    auto it = getters.find(name);
    if (it == getters.end())
        return std::nullopt;
    return it->second(*this);
}

double GS::number_or(std::string_view name, double fallback) const
{
    auto value = field(name);
    if (!value)
        return fallback;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        char* end = nullptr;
        double parsed = std::strtod(text.c_str(), &end);
        // The text counts only if strtod used all of it: "2.5" gives 2.5, while "2.5s" stops at
        // the s and gives the fallback.
        if (!text.empty() && end && *end == '\0')
            return parsed;
    }
    // Bools and lists end up here too, as they are neither number nor text.
    return fallback;
}

} // namespace tlw
