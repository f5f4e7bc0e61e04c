#pragma once
// ActionTuning: maps a game's action to the judge that counts it, keeps the
// user's tuning of the "_v3" judges' entry angle and travel inside a safety
// band around the factory values and applies it to the core at the start of
// a game, caches the factory parameters for screens that draw rulers while no
// core runs, and stores four device-wide options (coach cue sound, voice,
// language, rest length). Static operations over two JSON files in the
// private data folder, loaded lazily and rewritten whole on every change.
// Main thread only.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace tlw {

class TuningHost;

class ActionTuning {
public:
    static constexpr int VERSION = 2;
    static constexpr double STEP_DEG = 5.0;
    static constexpr double ENTER_BAND = 0.15;
    static constexpr double DELTA_LO = 0.7;
    static constexpr double DELTA_HI = 1.3;
    static constexpr int REST_CHOICES[] = { 30, 60, 90 };
    static constexpr const char* HINT_DEFAULT = "從 {E}° 開始算，再做 {D}°（到 {F}°）算一下";

    // When not empty they replace action_tuning.json and
    // action_params_cache.json of the private data folder (tests).
    static inline std::filesystem::path path_override;
    static inline std::filesystem::path cache_override;

    static std::filesystem::path store_path();
    static std::filesystem::path cache_path();

    // The judge of a game action ("Flying", "arm_curl", ...); "" for touch games and unknown names.
    static std::string zyib_of_action(std::string_view action);
    // The judge of a taxonomy action (a code, a numeric text or a name).
    static std::string zyib_of_act(const nlohmann::json& act);
    static bool is_wheel(std::string_view judge);
    static bool tunable(std::string_view judge);
    static bool coachable(std::string_view judge);

    // {"enter": {def, lo, hi, dir, unit}, "delta": {def, lo, hi, unit}} or {}.
    static nlohmann::json params_for(const std::string& judge, TuningHost* host = nullptr);
    static nlohmann::json band(const nlohmann::json& params);
    // {"enter", "delta", "set"}.
    static nlohmann::json values_for(const std::string& judge, const nlohmann::json& params);
    static bool save_values(const std::string& judge, double enter_deg, double delta_deg);
    static bool clear_values(const std::string& judge);

    static bool hints_on();
    static bool set_hints_on(bool on);
    static bool voice_on();
    static bool set_voice_on(bool on);
    static std::string lang();
    static bool set_lang(const std::string& code);
    static int rest_base_sec();
    static bool set_rest_base_sec(int seconds);
    static int next_rest_base_sec();

    static void reload();
    static bool clear();

    // {"applied", "enter", "delta", "set"}.
    static nlohmann::json apply(TuningHost* host, const std::string& judge);
    static std::string hint(const std::string& judge, double enter, double delta, int dir, const std::string& unit = "deg");
    static std::string note(const nlohmann::json& result);

private:
    static nlohmann::json& store();
    static nlohmann::json& cache();
    static bool write_store();
};

} // namespace tlw
