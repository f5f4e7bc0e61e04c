#pragma once
// ActionTuning: maps a game's action to the judge that counts it, keeps the
// user's tuning of the "_v3" judges' entry angle and travel inside a safety
// band around the factory values and applies it to the core at the start of
// a game, caches the factory parameters for screens that draw rulers while no
// core runs, and stores four device-wide options (coach cue sound, voice,
// language, rest length).
//
// A global service created by app/ over the private data folder (tests make
// their own over a temporary folder). Its two JSON files there,
// action_tuning.json and action_params_cache.json, load lazily on first use
// and are rewritten whole (temporary file and rename) on every change. The
// judge table, the classifications, the band and the texts are pure and
// static. Main thread only.

#include "runtime/Service.h"
#include "sensing/TuningResult.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace tlw {

class TuningHost;

class ActionTuning : public Service {
public:
    static constexpr int VERSION = 2;
    static constexpr double STEP_DEG = 5.0;
    static constexpr double ENTER_BAND = 0.15;
    static constexpr double DELTA_LO = 0.7;
    static constexpr double DELTA_HI = 1.3;
    static constexpr int REST_CHOICES[] = { 30, 60, 90 };
    static constexpr const char* HINT_DEFAULT = "從 {E}° 開始算，再做 {D}°（到 {F}°）算一下";

    // `folder` holds the two files; it need not exist until the first write.
    explicit ActionTuning(std::filesystem::path folder);
    ActionTuning(const ActionTuning&) = delete;
    ActionTuning& operator=(const ActionTuning&) = delete;

    std::filesystem::path store_path() const;
    std::filesystem::path cache_path() const;

    // The name of the judge that counts a game action ("Flying", "arm_curl",
    // ... give "flying_v3", "arm_curl_v3"); "" for touch games and unknown
    // names. Not a reader: "zyib" in the name is the action-event channel,
    // whose events carry this judge name.
    static std::string zyib_of_action(std::string_view action);
    // The judge name of a taxonomy action (a code, a numeric text or a name).
    static std::string zyib_of_act(const nlohmann::json& act);
    // The action key that the judge table maps to `judge` ("flying" for
    // "flying_v3"); "" when none does.
    static std::string action_key_of(std::string_view judge);
    static bool is_wheel(std::string_view judge);
    static bool tunable(std::string_view judge);
    static bool coachable(std::string_view judge);

    // {"enter": {def, lo, hi, dir, unit}, "delta": {def, lo, hi, unit}} or {}.
    nlohmann::json params_for(const std::string& judge, TuningHost* host = nullptr);
    static nlohmann::json band(const nlohmann::json& params);
    // {"enter", "delta", "set"}.
    nlohmann::json values_for(const std::string& judge, const nlohmann::json& params);
    bool save_values(const std::string& judge, double enter_deg, double delta_deg);
    bool clear_values(const std::string& judge);

    bool hints_on();
    bool set_hints_on(bool on);
    bool voice_on();
    bool set_voice_on(bool on);
    std::string lang();
    bool set_lang(const std::string& code);
    int rest_base_sec();
    bool set_rest_base_sec(int seconds);
    int next_rest_base_sec();

    // Forgets both loaded files; the next access reads them anew.
    void reload();
    bool clear();

    // Resets the judge on the host, then sends the stored degrees clamped into its band.
    TuningResult apply(TuningHost* host, const std::string& judge);
    static std::string hint(const std::string& judge, double enter, double delta, int dir, const std::string& unit = "deg");
    static std::string note(const TuningResult& result);

private:
    nlohmann::json& store();
    nlohmann::json& cache();
    bool write_store();

    std::filesystem::path m_folder;
    nlohmann::json m_store;
    nlohmann::json m_cache;
    bool m_store_loaded = false;
    bool m_cache_loaded = false;
};

} // namespace tlw
