/*
 * Turns the cloud's loosely typed JSON into plain records and converts dates between text and
 * DateRecord. parse_prescription checks the outer object and hands the list's objects to
 * parse_setting, whose fields go through small readers that fall back to a default when a value
 * has the wrong type. For a date, date_field gets the text, parse_date picks a parser by its
 * shape, and digits_of reads the numbers. No state is shared, and the string views passed between
 * the helpers point into the caller's text, so they must not outlive it.
 */
#include "prescription/PrescriptionData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace tlw {

namespace {

constexpr int FIELD_LIMIT = 1'000'000'000; // a field's digits stop counting here

// The decimal digits of a field, other characters skipped; 0 without digits.
int digits_of(std::string_view text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        value = value * 10 + (c - '0');
        // Capping after each digit keeps the next multiplication far inside long long, and the
        // result fits an int however long the field is.
        if (value > FIELD_LIMIT)
            value = FIELD_LIMIT;
    }
    return static_cast<int>(value);
}

// substr throws when the start lies past the end, so a text that is too short gives an empty field
// here, which digits_of reads as 0.
std::string_view field(std::string_view text, size_t from, size_t length)
{
    return from < text.size() ? text.substr(from, length) : std::string_view {};
}

std::string_view trim(std::string_view text)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> split(std::string_view text, char at, bool skip_empty)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // The <= lets a separator at the very end yield a last empty piece: "10:30:" split at ':'
    // gives "10", "30" and "".
    while (start <= text.size()) {
        size_t end = text.find(at, start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!skip_empty || !piece.empty())
            pieces.push_back(piece);
        start = end + 1;
    }
    return pieces;
}

// In "Sat, 01 Aug 2026 10:30:00 GMT" piece 1 is the day, 2 the month, 3 the year and 4 the time.
// The weekday and the zone are not read, so the time stays as written, without conversion.
DateRecord parse_web_date(std::string_view text)
{
    static const char* const MONTHS[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    std::vector<std::string_view> pieces;
    for (auto piece : split(text, ' ', true))
        pieces.push_back(piece);
    if (pieces.size() < 4)
        return {};
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (pieces[2] == MONTHS[i])
            month = i + 1;
    if (month == 0)
        return {};
    DateRecord date;
    date.year = digits_of(pieces[3]);
    if (date.year <= 1)
        return {};
    date.month = month;
    date.day = digits_of(pieces[1]);
    if (pieces.size() >= 5 && pieces[4].find(':') != std::string_view::npos) {
        // Empty pieces are kept so that hour, minute and second hold their places; unless there
        // are exactly three, the time stays 0.
        auto parts = split(pieces[4], ':', false);
        if (parts.size() == 3) {
            date.hour = digits_of(parts[0]);
            date.minute = digits_of(parts[1]);
            date.second = digits_of(parts[2]);
        }
    }
    return date;
}

// Reads by fixed position: in "2026-08-01T10:30:00.5+08:00" the hour starts at 11, the minute at
// 14 and the second at 17. The fraction and the offset are ignored, and below 19 characters the
// time stays 0.
DateRecord parse_iso_date(std::string_view text)
{
    DateRecord date;
    date.year = digits_of(field(text, 0, 4));
    if (date.year <= 1)
        return {};
    date.month = digits_of(field(text, 5, 2));
    date.day = digits_of(field(text, 8, 2));
    if (text.size() >= 19) {
        date.hour = digits_of(field(text, 11, 2));
        date.minute = digits_of(field(text, 14, 2));
        date.second = digits_of(field(text, 17, 2));
    }
    return date;
}

DateRecord parse_compact_date(std::string_view text)
{
    DateRecord date;
    date.year = digits_of(field(text, 0, 4));
    if (date.year <= 1)
        return {};
    date.month = digits_of(field(text, 4, 2));
    date.day = digits_of(field(text, 6, 2));
    // A time counts only with the dash at position 8 and all six digits' room after it; otherwise
    // the date alone is kept.
    if (text.size() >= 15 && text[8] == '-') {
        date.hour = digits_of(field(text, 9, 2));
        date.minute = digits_of(field(text, 11, 2));
        date.second = digits_of(field(text, 13, 2));
    }
    return date;
}

// A cloud number: a number, a flag or a numeric text; anything else (null,
// a missing key, a text that is no number) is `fallback`.
std::optional<double> number_of(const nlohmann::json& cloud, const char* key)
{
    auto it = cloud.find(key);
    if (it == cloud.end())
        return std::nullopt;
    if (it->is_number())
        return it->get<double>();
    if (it->is_boolean())
        return it->get<bool>() ? 1.0 : 0.0;
    if (it->is_string()) {
        // strtod needs a terminated text, which a string_view does not promise, hence the copy.
        const std::string text(trim(it->get_ref<const std::string&>()));
        if (text.empty())
            return std::nullopt;
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // The whole text must be consumed: " 12.5 " gives 12.5 after trimming, while "12px" stops
        // early and counts as no number.
        if (end != text.c_str() + text.size())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

int integer_field(const nlohmann::json& cloud, const char* key, int fallback)
{
    auto value = number_of(cloud, key);
    if (!value || !std::isfinite(*value))
        return fallback;
    constexpr double LOW = std::numeric_limits<int>::min();
    constexpr double HIGH = std::numeric_limits<int>::max();
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined: 1e12 becomes 2147483647. Fractions are cut towards zero, so 2.9 gives 2 and -2.9
    // gives -2.
    return static_cast<int>(std::trunc(std::clamp(*value, LOW, HIGH)));
}

// The finite check matters because strtod also accepts texts such as "nan" and "inf", which would
// otherwise spread through later arithmetic.
double real_field(const nlohmann::json& cloud, const char* key, double fallback)
{
    auto value = number_of(cloud, key);
    return value && std::isfinite(*value) ? *value : fallback;
}

// The value's text form: a text as it stands, any other value as compact
// JSON; null and a missing key give `fallback`.
std::string text_field(const nlohmann::json& cloud, const char* key, const std::string& fallback = "")
{
    auto it = cloud.find(key);
    if (it == cloud.end() || it->is_null())
        return fallback;
    if (it->is_string())
        return it->get<std::string>();
    // With the replace handler, invalid UTF-8 inside a nested value is substituted; the default
    // handler would throw.
    return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Since text_field renders numbers as text, a date sent as the number 20260801 is read like the
// compact form; null becomes "" and so no date.
DateRecord date_field(const nlohmann::json& cloud, const char* key)
{
    return PrescriptionData::parse_date(text_field(cloud, key));
}

} // namespace

DateRecord PrescriptionData::parse_date(std::string_view raw)
{
    const std::string_view text = trim(raw);
    // This minimum length also makes the reads of text[4] and text[7] below stay in bounds.
    if (text.size() < 8)
        return {};
    if (text.find(',') != std::string_view::npos)
        return parse_web_date(text);
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-')
        return parse_iso_date(text);
    return parse_compact_date(text);
}

// The text for no date has year 1, which parse_date turns back into the empty record, so an empty
// date survives the round trip.
std::string PrescriptionData::format_date(const DateRecord& date)
{
    if (date.is_empty())
        return NO_DATE_TEXT;
    char text[96];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", date.year, date.month, date.day, date.hour,
        date.minute, date.second);
    return text;
}

bool PrescriptionData::same_day(const DateRecord& a, const DateRecord& b)
{
    // Two empty dates would compare equal below, so a setting never executed could match a missing
    // day without this test.
    if (a.is_empty() || b.is_empty())
        return false;
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

SettingRecord PrescriptionData::parse_setting(const nlohmann::json& cloud)
{
    SettingRecord setting;
    if (!cloud.is_object())
        return setting;
    setting.key = text_field(cloud, "key");
    setting.content_key = text_field(cloud, "contentKey");
    // Passing the field's own initial value as the fallback keeps the defaults in one place, the
    // SettingRecord declaration.
    setting.training_life_time = integer_field(cloud, "trainingLifeTime", setting.training_life_time);
    setting.difficulty = integer_field(cloud, "difficulty", setting.difficulty);
    setting.target_score = integer_field(cloud, "targetScore", setting.target_score);
    setting.target_joints = integer_field(cloud, "targetJoints", setting.target_joints);
    setting.camera_mode = integer_field(cloud, "cameraMode", setting.camera_mode);
    setting.max_user = integer_field(cloud, "maxUser", setting.max_user);
    setting.training_date_index = integer_field(cloud, "trainingDateIndex", setting.training_date_index);
    setting.exe_date = date_field(cloud, "exeDate");
    setting.replay_times = integer_field(cloud, "replayTimes", setting.replay_times);
    setting.intensity_freq = real_field(cloud, "intensityFreq", setting.intensity_freq);
    setting.intensity_count = real_field(cloud, "intensityCount", setting.intensity_count);
    setting.intensity_size = real_field(cloud, "intensitySize", setting.intensity_size);
    return setting;
}

PrescriptionRecord PrescriptionData::parse_prescription(const nlohmann::json& cloud)
{
    PrescriptionRecord record;
    if (!cloud.is_object())
        return record;
    // The list is checked before anything is filled in, so a refused reply leaves a record whose
    // is_empty() is true, not one with just a key.
    auto list = cloud.find("settingList");
    if (list == cloud.end() || !list->is_array())
        return record;
    record.key = text_field(cloud, "key");
    record.days = integer_field(cloud, "days", record.days);
    record.release_date = date_field(cloud, "releaseDate");
    record.user_key = text_field(cloud, "userKey");
    record.manager_key = text_field(cloud, "managerKey");
    for (const auto& element : *list)
        if (element.is_object())
            record.settings.push_back(parse_setting(element));
    return record;
}

} // namespace tlw
