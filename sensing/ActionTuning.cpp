/*
 * Keeps the player's own start angle and travel for each exercise judge, along with a few coaching
 * settings, and pushes those angles into the judging host. Two JSON files back it, each read on
 * first use: the store holds the player's choices, the cache the last good parameter ranges the
 * host reported. apply() ties the parts together: it resets the host, gets the ranges from
 * params_for(), the chosen values from values_for() and the permitted limits from band(), then
 * sends the clamped result. Setters change the store in memory and write the whole file at once.
 */
#include "sensing/ActionTuning.h"

#include "common/ActionCodes.h"
#include "platform/Files.h"
#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "runtime/AsciiCase.h"
#include "runtime/Log.h"
#include "sensing/TuningHost.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tlw {

namespace {

using json = nlohmann::json;

// Keys are lower case without underscores, the form zyib_of_action() reduces a name to before
// looking it up. Two keys share "collision", so the reverse lookup cannot tell them apart.
const std::map<std::string, std::string, std::less<>>& judge_table()
{
    static const std::map<std::string, std::string, std::less<>> table = {
        { "touch", "collision" },
        { "over", "collision" },
        { "flying", "flying_v3" },
        { "armcurl", "arm_curl_v3" },
        { "pushout", "push_out_v3" },
        { "pullin", "pull_in_v3" },
        { "archer", "archer_v3" },
        { "swimming", "swimming_v3" },
        { "clam", "clam_v3" },
        { "wheel", "wheel_v2" },
        { "stepping", "stepping" },
        { "squat", "squat" },
        { "squatup", "squat_up" },
    };
    return table;
}

// hint() fills {E} with the start angle, {D} with the travel and {F} with the final angle. It also
// strips the degree sign for other units, so a new text must use these same marks.
const std::map<std::string, std::string, std::less<>>& hint_table()
{
    static const std::map<std::string, std::string, std::less<>> table = {
        { "flying_v3", "手側舉過 {E}° 開始算，再放下 {D}°（到 {F}°）算一下" },
        { "arm_curl_v3", "手臂伸到 {E}° 以上開始算，再彎 {D}°（到 {F}°）算一下" },
        { "push_out_v3", "手肘彎到 {E}° 以內開始算，再推直 {D}°（到 {F}°）算一下" },
        { "pull_in_v3", "手肘伸到 {E}° 以上開始算，再拉回 {D}°（到 {F}°）算一下" },
        { "clam_v3", "雙臂張開過 {E}° 開始算，再合攏 {D}°（到 {F}°）算一下" },
        { "swimming_v3", "雙手夾角 {E}° 以內開始算，再划開 {D}°（到 {F}°）算一下" },
        { "archer_v3", "雙臂伸直過 {E}° 開始算，拉弦手再彎 {D}°（到 {F}°）算一下" },
    };
    return table;
}

// The rest time is left out on purpose of the defaults: rest_base_sec() answers with the first
// choice while the key is absent.
json default_store()
{
    return { { "version", ActionTuning::VERSION }, { "actions", json::object() }, { "cue_sound", true }, { "voice", true },
        { "lang", "" } };
}

// Reduces the host's rows to the two that matter, storing the one named "difficulty" under
// "delta". A later row of the same name replaces an earlier one. The result is {} unless both are
// present with a factory value above 0, which callers take as no parameters.
json pack(const std::vector<json>& rows)
{
    json enter;
    json delta;
    for (const auto& row : rows) {
        if (!row.is_object())
            continue;
        const std::string name = json_field<std::string>(row, "name", "");
        auto real = [&row](const char* key) { return json_field(row, key, 0.0); };
        const std::string unit = json_field<std::string>(row, "unit", "");
        if (name == "enter") {
            enter = { { "def", real("def") }, { "lo", real("lo") }, { "hi", real("hi") },
                { "dir", static_cast<int>(real("dir")) }, { "unit", unit } };
        } else if (name == "difficulty") {
            delta = { { "def", real("def") }, { "lo", real("lo") }, { "hi", real("hi") }, { "unit", unit } };
        }
    }
    // The null tests must come first: a missing row has no number to read, and get<double>() would
    // throw on it.
    if (enter.is_null() || delta.is_null() || enter["def"].get<double>() <= 0 || delta["def"].get<double>() <= 0)
        return json::object();
    return { { "enter", enter }, { "delta", delta } };
}

// The file's object, or {} when it is missing, unreadable or malformed (no message).
json read_object(const std::filesystem::path& path)
{
    auto text = Files::read_text(path);
    if (!text)
        return json::object();
    auto parsed = JsonFile::parse(*text);
    return parsed && parsed->is_object() ? *parsed : json::object();
}

double round1(double value) { return std::round(value * 10.0) / 10.0; }

// Rounding to the degree grid. A factory value times a band factor can miss a
// grid point by one rounding error (100 x 1.15 gives 114.99999999999999), so
// values within a hair of a grid point count as on it.
constexpr double GRID_EPSILON = 1e-9;

// The epsilon is added after the division, so it is a fraction of one grid step and not of a
// degree.
double grid_floor(double value)
{
    return std::floor(value / ActionTuning::STEP_DEG + GRID_EPSILON) * ActionTuning::STEP_DEG;
}

double grid_ceil(double value)
{
    return std::ceil(value / ActionTuning::STEP_DEG - GRID_EPSILON) * ActionTuning::STEP_DEG;
}

std::string whole(double value)
{
    return std::to_string(static_cast<long long>(std::round(value))); // halves away from zero
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty, or the loop would not end.
void replace_all(std::string& text, std::string_view from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

ActionTuning::ActionTuning(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

std::filesystem::path ActionTuning::store_path() const { return m_folder / "action_tuning.json"; }

std::filesystem::path ActionTuning::cache_path() const { return m_folder / "action_params_cache.json"; }

// Starts from the defaults and copies over each known key whose type fits, so one bad entry does
// not cost the others. Keys not handled here are dropped and vanish from the file at the next
// write.
json& ActionTuning::store()
{
    json& value = m_store;
    if (m_store_loaded)
        return value;
    // Set before reading, so a missing or malformed file is not tried again on each access;
    // reload() is what allows another attempt.
    m_store_loaded = true;
    value = default_store();
    const json file = read_object(store_path());
    if (auto it = file.find("actions"); it != file.end() && it->is_object())
        value["actions"] = *it;
    for (const char* flag : { "cue_sound", "voice" })
        if (auto it = file.find(flag); it != file.end() && it->is_boolean())
            value[flag] = *it;
    if (auto it = file.find("lang"); it != file.end() && it->is_string())
        value["lang"] = *it;
    // A real is cut to an integer; one that no int can hold is dropped like a wrong type.
    if (auto it = file.find("rest_base_sec"); it != file.end() && it->is_number()) {
        const double seconds = it->get<double>();
        // The range test has to precede the cast, because converting a double that int cannot hold
        // is undefined behaviour. 90.7 passes and becomes 90.
        if (std::isfinite(seconds) && std::fabs(seconds) < 2147483647.0)
            value["rest_base_sec"] = static_cast<int>(seconds);
    }
    return value;
}

json& ActionTuning::cache()
{
    if (!m_cache_loaded) {
        m_cache_loaded = true;
        m_cache = read_object(cache_path());
    }
    return m_cache;
}

// Going through store() first matters: it merges what the file already holds before the whole file
// is replaced. When writing fails the change stays in memory, so it applies until reload() or the
// end of the run.
bool ActionTuning::write_store()
{
    json& value = store();
    value["version"] = VERSION;
    if (auto written = JsonFile::write(store_path(), value); !written) {
        Log::warn("[ActionTuning] 無法寫入 %s", store_path().string().c_str());
        return false;
    }
    return true;
}

// Reverse lookup by scanning in key order, so the first match wins: "collision" gives "over",
// which sorts before "touch". An unknown or empty judge gives an empty key.
std::string ActionTuning::action_key_of(std::string_view judge)
{
    if (judge.empty())
        return "";
    for (const auto& [key, name] : judge_table()) {
        if (name == judge)
            return key;
    }
    return "";
}

// "Arm_Curl" becomes "armcurl" and yields "arm_curl_v3". The collision entries give an empty
// result just as unknown names do, since they have no exercise judge to tune.
std::string ActionTuning::zyib_of_action(std::string_view action)
{
    std::string key;
    for (char c : action)
        if (c != '_')
            key += AsciiCase::lower(c);
    const auto& table = judge_table();
    auto it = table.find(key);
    if (it == table.end() || it->second == "collision")
        return "";
    return it->second;
}

std::string ActionTuning::zyib_of_act(const json& act) { return zyib_of_action(ActionCodes::badge_key(act)); }

bool ActionTuning::is_wheel(std::string_view judge) { return judge.starts_with("wheel"); }

// Decided by the suffix alone, so "squat_up" and "wheel_v2" are left out here although the first
// of them is coachable.
bool ActionTuning::tunable(std::string_view judge) { return judge.ends_with("_v3"); }

bool ActionTuning::coachable(std::string_view judge) { return !judge.empty() && !is_wheel(judge); }

// Asks the host first and falls back to the cached copy when there is no host, it returns no rows,
// or pack() rejects them. A usable answer refreshes the cache in memory and on disk, which is what
// lets the ranges be shown later without a host.
json ActionTuning::params_for(const std::string& judge, TuningHost* host)
{
    if (judge.empty() || !tunable(judge))
        return json::object();
    if (host) {
        const auto rows = host->action_params(judge);
        if (!rows.empty()) {
            json packed = pack(rows);
            if (!packed.empty()) {
                cache()[judge] = packed;
                (void)JsonFile::write(cache_path(), cache()); // a cache that cannot be written is skipped
                return packed;
            }
        }
    }
    const json& cached = cache();
    if (auto it = cached.find(judge); it != cached.end() && it->is_object())
        return *it;
    return json::object();
}

// Works out how far the player may move each value: a band around the factory value, cut to the
// judge's own limits. The axis range is the span of angles a display needs to show both the start
// and the end of the movement.
json ActionTuning::band(const json& params)
{
    if (!params.is_object() || !params.contains("enter") || !params.contains("delta"))
        return json::object();
    const json& enter = params["enter"];
    const json& delta = params["delta"];
    const double e_def = json_field(enter, "def", 0.0);
    const double d_def = json_field(delta, "def", 0.0);
    // An upper limit that is missing or 0 counts as no limit, hence 180.
    const double e_hi = json_field(enter, "hi", 0.0) > 0 ? json_field(enter, "hi", 0.0) : 180.0;
    const double d_hi = json_field(delta, "hi", 0.0) > 0 ? json_field(delta, "hi", 0.0) : 180.0;
    // Lower bounds round up and upper bounds round down, so the rounded band stays inside the real
    // one. A very narrow range can therefore end with its low bound above its high one, which
    // apply() handles.
    const double enter_lo = grid_ceil(std::max(json_field(enter, "lo", 0.0), e_def * (1 - ENTER_BAND)));
    const double enter_hi = grid_floor(std::min(e_hi, e_def * (1 + ENTER_BAND)));
    const double delta_lo = grid_ceil(std::max(json_field(delta, "lo", 0.0), d_def * DELTA_LO));
    const double delta_hi = grid_floor(std::min(d_hi, d_def * DELTA_HI));
    int dir = static_cast<int>(json_field(enter, "dir", 0.0));
    if (dir == 0)
        dir = 1;
    // The movement runs upwards from the start angle or downwards, so the longest travel is added
    // at one end. With starts of 80 to 120 and travel up to 40, a positive dir spans 80 to 160 and
    // a negative one 40 to 120, before rounding.
    double axis_lo = dir > 0 ? enter_lo : enter_lo - delta_hi;
    double axis_hi = dir > 0 ? enter_hi + delta_hi : enter_hi;
    // Rounded the opposite way to the band, outwards, so that the axis does not cut off its ends.
    axis_lo = grid_floor(std::max(0.0, axis_lo));
    axis_hi = grid_ceil(std::min(180.0, axis_hi));
    return { { "enter_lo", enter_lo }, { "enter_hi", enter_hi }, { "delta_lo", delta_lo }, { "delta_hi", delta_hi },
        { "axis_lo", axis_lo }, { "axis_hi", axis_hi }, { "dir", dir }, { "enter_def", e_def }, { "delta_def", d_def },
        { "unit", json_field<std::string>(enter, "unit", "") } };
}

// Begins with the factory values and replaces them when the player has saved both numbers; half a
// pair is ignored, as the two angles belong together. The saved values come back unclamped, and
// "set" tells whether they are the player's.
json ActionTuning::values_for(const std::string& judge, const json& params)
{
    json values = { { "enter", 0.0 }, { "delta", 0.0 }, { "set", false } };
    if (params.is_object() && !params.empty()) {
        values["enter"] = json_field(params.value("enter", json::object()), "def", 0.0);
        values["delta"] = json_field(params.value("delta", json::object()), "def", 0.0);
    }
    const json& actions = store()["actions"];
    if (auto it = actions.find(judge); it != actions.end() && it->is_object()) {
        auto enter = it->find("enter_deg");
        auto delta = it->find("delta_deg");
        if (enter != it->end() && delta != it->end() && enter->is_number() && delta->is_number()) {
            values["enter"] = enter->get<double>();
            values["delta"] = delta->get<double>();
            values["set"] = true;
        }
    }
    return values;
}

// Stores tenths of a degree, so 42.25 is kept as 42.3. The band is not checked here; apply()
// limits the values when they are used, against the ranges known at that time.
bool ActionTuning::save_values(const std::string& judge, double enter_deg, double delta_deg)
{
    if (judge.empty())
        return false;
    json& value = store();
    if (!value["actions"].is_object())
        value["actions"] = json::object();
    value["actions"][judge] = { { "enter_deg", round1(enter_deg) }, { "delta_deg", round1(delta_deg) } };
    return write_store();
}

// Having nothing saved for the judge counts as success and leaves the file untouched.
bool ActionTuning::clear_values(const std::string& judge)
{
    json& actions = store()["actions"];
    if (!actions.is_object() || !actions.contains(judge))
        return true;
    actions.erase(judge);
    return write_store();
}

// store() takes this key from the file just when it is a boolean, so value() does not meet a wrong
// type and throw.
bool ActionTuning::hints_on() { return store().value("cue_sound", true); }

bool ActionTuning::set_hints_on(bool on)
{
    store()["cue_sound"] = on;
    return write_store();
}

bool ActionTuning::voice_on() { return store().value("voice", true); }

bool ActionTuning::set_voice_on(bool on)
{
    store()["voice"] = on;
    return write_store();
}

std::string ActionTuning::lang() { return store().value("lang", std::string()); }

bool ActionTuning::set_lang(const std::string& code)
{
    store()["lang"] = code;
    return write_store();
}

int ActionTuning::rest_base_sec()
{
    const json& value = store();
    auto it = value.find("rest_base_sec");
    return it != value.end() && it->is_number() ? static_cast<int>(it->get<long long>()) : REST_CHOICES[0];
}

bool ActionTuning::set_rest_base_sec(int seconds)
{
    store()["rest_base_sec"] = seconds;
    return write_store();
}

// Steps through the choices and wraps from the last to the first. A stored time that is not among
// them also leads to the first. Nothing is saved here; the caller passes the result to
// set_rest_base_sec().
int ActionTuning::next_rest_base_sec()
{
    const int current = rest_base_sec();
    const int count = static_cast<int>(std::size(REST_CHOICES));
    for (int i = 0; i < count; ++i)
        if (REST_CHOICES[i] == current)
            return REST_CHOICES[(i + 1) % count];
    return REST_CHOICES[0];
}

// Drops the loaded state without reading anything; the next access reads the files again and
// discards changes that were not written.
void ActionTuning::reload()
{
    m_store_loaded = false;
    m_cache_loaded = false;
}

bool ActionTuning::clear()
{
    // Calling store() marks it as loaded, so write_store() saves these defaults and does not read
    // the old file over them. The parameter cache is left alone.
    store() = default_store();
    return write_store();
}

TuningResult ActionTuning::apply(TuningHost* host, const std::string& judge)
{
    TuningResult result;
    if (!host || judge.empty() || !tunable(judge))
        return result;
    // Reset on every call, so that no value of an earlier game stays in force.
    host->reset_action_params(judge);
    const json params = params_for(judge, host);
    if (params.empty())
        return result;
    // From here the result carries usable angles even if the player saved none: the factory values
    // are returned with "set" false, and the host stays at its reset state.
    const json values = values_for(judge, params);
    result.enter = values["enter"].get<double>();
    result.delta = values["delta"].get<double>();
    result.set = values["set"].get<bool>();
    if (!result.set)
        return result;
    const json b = band(params);
    // A judge whose own range is narrower than one grid step can give a band
    // whose bounds cross; its factory value is then the only sound choice.
    auto clamp = [](double v, double lo, double hi, double def) { return lo <= hi ? std::clamp(v, lo, hi) : def; };
    result.enter = clamp(
        result.enter, b["enter_lo"].get<double>(), b["enter_hi"].get<double>(), b["enter_def"].get<double>());
    result.delta = clamp(
        result.delta, b["delta_lo"].get<double>(), b["delta_hi"].get<double>(), b["delta_def"].get<double>());
    const bool enter_ok = host->set_action_param(judge, "enter", result.enter);
    const bool delta_ok = host->set_action_param(judge, "difficulty", result.delta);
    // One accepted parameter is enough to count as applied, so a true value does not prove that
    // both took effect.
    result.applied = enter_ok || delta_ok;
    return result;
}

std::string ActionTuning::hint(const std::string& judge, double enter, double delta, int dir, const std::string& unit)
{
    // A start of 40 with travel 30 ends at 70 for dir 1, and a start of 150 with travel 60 ends at
    // 90 for dir -1. The end is rounded from the exact sum, so 40.4 and 30.4 show as 40, 30 and
    // 71.
    const double final_angle = dir >= 0 ? enter + delta : enter - delta;
    const auto& table = hint_table();
    auto it = table.find(judge);
    std::string text = it == table.end() ? HINT_DEFAULT : it->second;
    if (unit != "deg")
        replace_all(text, "°", "");
    replace_all(text, "{E}", whole(enter));
    replace_all(text, "{D}", whole(delta));
    replace_all(text, "{F}", whole(final_angle));
    return text;
}

// Values of 95.5 and 30 give "tune=E96/D30". It depends on "set" and not on "applied", so it also
// appears when the host refused the values.
std::string ActionTuning::note(const TuningResult& result)
{
    if (!result.set)
        return "";
    return "tune=E" + whole(result.enter) + "/D" + whole(result.delta);
}

} // namespace tlw
