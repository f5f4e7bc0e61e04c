// PrescriptionStore: the prescription cache, prescription_cache.json (tab
// indented): the record with its fields as keys, dates as objects of their
// six fields ({} for no date), and the owner under "_owner".

#include "prescription/PrescriptionStore.h"

#include "platform/JsonField.h"
#include "prescription/StoreFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tlw {

namespace {

constexpr const char* CACHE_FILE = "prescription_cache.json";

using nlohmann::json;

// Numbers read back may come as reals; anything else is the fallback.
int integer(const json& record, const char* key, int fallback)
{
    // Reading as double takes whole numbers and reals alike; the range is settled afterwards,
    // because casting a double outside int's range is undefined.
    const double value = json_field<double>(record, key, fallback);
    // NaN would pass through std::clamp unchanged and reach the cast. Infinities take the fallback
    // too, not the nearest limit.
    if (!std::isfinite(value))
        return fallback;
    constexpr double LOW = std::numeric_limits<int>::min();
    constexpr double HIGH = std::numeric_limits<int>::max();
    // Both int limits are exact as doubles, so the cast always fits. It cuts the fraction towards
    // zero: 2.9 gives 2, -2.9 gives -2, and 3e10 is clamped to 2147483647.
    return static_cast<int>(std::clamp(value, LOW, HIGH));
}

json date_json(const DateRecord& date)
{
    if (date.is_empty())
        return json::object();
    return { { "year", date.year }, { "month", date.month }, { "day", date.day }, { "hour", date.hour },
        { "minute", date.minute }, { "second", date.second } };
}

DateRecord date_from(const json& record, const char* key)
{
    // A missing key, or a value that is not an object, gives a default DateRecord. An object that
    // lacks some parts is still used, with 0 for each missing part, so {} comes back as six zeros.
    auto it = record.find(key);
    if (it == record.end() || !it->is_object())
        return {};
    // The values go in by position, so their order must follow the fields of DateRecord; two
    // swapped ints would still compile.
    return { integer(*it, "year", 0), integer(*it, "month", 0), integer(*it, "day", 0), integer(*it, "hour", 0),
        integer(*it, "minute", 0), integer(*it, "second", 0) };
}

// The key names must match those in setting_from. A key renamed on one side only raises no error:
// the field just reads back as its default.
json setting_json(const SettingRecord& s)
{
    return {
        { "key", s.key },
        { "content_key", s.content_key },
        { "training_life_time", s.training_life_time },
        { "difficulty", s.difficulty },
        { "target_score", s.target_score },
        { "target_joints", s.target_joints },
        { "camera_mode", s.camera_mode },
        { "max_user", s.max_user },
        { "training_date_index", s.training_date_index },
        { "exe_date", date_json(s.exe_date) },
        { "replay_times", s.replay_times },
        { "intensity_freq", s.intensity_freq },
        { "intensity_count", s.intensity_count },
        { "intensity_size", s.intensity_size },
    };
}

SettingRecord setting_from(const json& record)
{
    // A fresh record supplies the fallbacks below, so a field missing from the cache gets the same
    // value as in a new SettingRecord and the defaults stay in one place.
    SettingRecord s;
    s.key = json_field<std::string>(record, "key", "");
    s.content_key = json_field<std::string>(record, "content_key", "");
    s.training_life_time = integer(record, "training_life_time", s.training_life_time);
    s.difficulty = integer(record, "difficulty", s.difficulty);
    s.target_score = integer(record, "target_score", s.target_score);
    s.target_joints = integer(record, "target_joints", s.target_joints);
    s.camera_mode = integer(record, "camera_mode", s.camera_mode);
    s.max_user = integer(record, "max_user", s.max_user);
    s.training_date_index = integer(record, "training_date_index", s.training_date_index);
    s.exe_date = date_from(record, "exe_date");
    s.replay_times = integer(record, "replay_times", s.replay_times);
    // The three intensity values are read as doubles and not through integer(), which would cut
    // their fractions: 0.5 would become 0.
    s.intensity_freq = json_field<double>(record, "intensity_freq", s.intensity_freq);
    s.intensity_count = json_field<double>(record, "intensity_count", s.intensity_count);
    s.intensity_size = json_field<double>(record, "intensity_size", s.intensity_size);
    return s;
}

} // namespace

void PrescriptionStore::cache_prescription(const PrescriptionRecord& record, const std::string& owner)
{
    // Starting from json::array() makes a record without settings store [] and not null.
    json settings = json::array();
    for (const auto& s : record.settings)
        settings.push_back(setting_json(s));
    // Each inner pair starts with a string, which is what makes nlohmann build an object from this
    // list and not an array of arrays.
    const json cache = {
        { "_owner", owner },
        { "key", record.key },
        { "days", record.days },
        { "release_date", date_json(record.release_date) },
        { "user_key", record.user_key },
        { "manager_key", record.manager_key },
        { "settings", std::move(settings) },
    };
    StoreFile::write(CACHE_FILE, cache, JsonIndent::TAB);
}

PrescriptionRecord PrescriptionStore::load_cached_prescription(const std::string& owner)
{
    const json cache = StoreFile::read(CACHE_FILE, json::object());
    // The contains() test matters when `owner` is empty: a cache without "_owner" reads as "",
    // which would equal it, and an absent cache would pass as a match.
    if (json_field<std::string>(cache, "_owner", "") != owner || !cache.contains("_owner"))
        return {};
    PrescriptionRecord record;
    record.key = json_field<std::string>(cache, "key", "");
    record.days = integer(cache, "days", 0);
    record.release_date = date_from(cache, "release_date");
    record.user_key = json_field<std::string>(cache, "user_key", "");
    record.manager_key = json_field<std::string>(cache, "manager_key", "");
    // An element that is not an object is skipped and the others keep their order, so one bad
    // entry does not cost the whole prescription.
    if (auto list = cache.find("settings"); list != cache.end() && list->is_array())
        for (const auto& element : *list)
            if (element.is_object())
                record.settings.push_back(setting_from(element));
    return record;
}

} // namespace tlw
