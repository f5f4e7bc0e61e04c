// OpsBeacon: the usage counters of usage.json and the start's sweep.
#include "prescription/OpsBeacon.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"

#include <cmath>
#include <cstdio>

namespace tlw {

namespace {

// The zero-padded form matters: roll_day compares it as text, and minutes_since_last_game parses
// it back from last_game_at.
std::string date_text(const LocalDateTime& t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::string date_time_text(const LocalDateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d:%02d:%02d", date_text(t).c_str(), t.hour, t.minute, t.second);
    return text;
}

// A missing or non-integer counter reads as 0, so a new usage file needs no initial values.
std::int64_t count_of(const nlohmann::json& usage, const char* key)
{
    auto it = usage.find(key);
    return it != usage.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t y, int m, int d)
{
    // January and February count as months of the previous year, which puts the leap day at the
    // end of the counted year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The y - 399 makes the division round down for negative
    // years too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the year counted from 1 March as 0; for 1 January it is (153 * 10 + 2) / 5 + 1 - 1 =
    // 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 in this count. That date has era 4 and doe 135080,
    // and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Minutes of a local date and time counted as if it were UTC: two local
// times of one zone subtract to their real distance, whatever the zone.
std::int64_t naive_minutes(std::int64_t y, int mo, int d, int h, int mi)
{
    return (days_from_civil(y, mo, d) * 24 + h) * 60 + mi;
}

void write_usage(const nlohmann::json& usage)
{
    const auto path = OpsBeacon::usage_path();
    if (auto written = JsonFile::write(path, usage, JsonIndent::COMPACT); !written)
        Log::warn("[OpsBeacon] cannot write %s: %s", path.string().c_str(), written.error().c_str());
}

} // namespace

std::filesystem::path OpsBeacon::usage_path() { return AppFolders::private_data() / "usage.json"; }

int OpsBeacon::sweep_at_start()
{
    const int count = PrescriptionStore::sweep_orphan_skeletons(m_setup.clock);
    if (count > 0)
        Log::info("[OpsBeacon] 撈回 %d 個沒入佇列的骨架檔", count);
    return count;
}

nlohmann::json OpsBeacon::load_usage() const
{
    const auto path = usage_path();
    return Files::exists(path) ? JsonFile::read(path, nlohmann::json::object()) : nlohmann::json::object();
}

// Resets the day's counters when the stored day is not today, also when no day is stored or the
// clock was set back. It changes only the object passed in; totals and the last game stay, and
// saving is up to the caller.
void OpsBeacon::roll_day(nlohmann::json& usage) const
{
    const std::string today = date_text(m_setup.clock.local());
    if (json_field<std::string>(usage, "day", "") == today)
        return;
    usage["day"] = today;
    usage["games_today"] = 0;
    usage["seconds_today"] = 0;
}

// Returns the number including this start. Without a usage file that is 1, which read_last_exit
// takes as a first run if there is no alive file either.
std::int64_t OpsBeacon::count_boot()
{
    auto usage = load_usage();
    const std::int64_t boots = count_of(usage, "boots") + 1;
    usage["boots"] = boots;
    roll_day(usage);
    write_usage(usage);
    return boots;
}

void OpsBeacon::note_game_finished(const std::string& game_id, double seconds)
{
    auto usage = load_usage();
    // Must come before the counters are raised, or the first game after midnight would be added to
    // yesterday's numbers.
    roll_day(usage);
    // NaN, infinite and negative durations add no time, but the game itself is still counted.
    // Fractions are dropped: 59.9 adds 59.
    const double whole = std::isfinite(seconds) && seconds > 0.0 ? std::floor(seconds) : 0.0;
    usage["boots"] = count_of(usage, "boots");
    usage["games_today"] = count_of(usage, "games_today") + 1;
    usage["seconds_today"] = count_of(usage, "seconds_today") + static_cast<std::int64_t>(whole);
    usage["games_total"] = count_of(usage, "games_total") + 1;
    usage["last_game"] = game_id;
    usage["last_game_at"] = date_time_text(m_setup.clock.local());
    write_usage(usage);
}

// Gives -1 when no game is recorded or the stored text is not a valid time, so 0 can mean "less
// than a minute ago".
std::int64_t OpsBeacon::minutes_since_last_game(const nlohmann::json& usage) const
{
    auto at = usage.find("last_game_at");
    if (at == usage.end() || !at->is_string())
        return -1;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    const std::string text = at->get<std::string>();
    // The final %c catches trailing text: a clean time fills six fields, anything after the
    // seconds makes it seven, and a cut-off text gives fewer.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return -1;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0)
        return -1;
    const LocalDateTime now = m_setup.clock.local();
    const std::int64_t then_sec = naive_minutes(y, mo, d, h, mi) * 60 + s;
    const std::int64_t now_sec = naive_minutes(now.year, now.month, now.day, now.hour, now.minute) * 60 + now.second;
    // Whole minutes, rounded down: 90 seconds give 1. The lower bound of 0 covers a clock set back
    // since the game, which would otherwise yield a negative age or the -1 of "unknown".
    return std::max<std::int64_t>(0, (now_sec - then_sec) / 60);
}

void OpsBeacon::usage_fields(nlohmann::json& body)
{
    auto usage = load_usage();
    roll_day(usage); // in memory only: the file is written by the boot count and the games
    body["boots"] = count_of(usage, "boots");
    body["games_today"] = count_of(usage, "games_today");
    // Seconds are summed first and divided only here, so short games add up: three of 40 seconds
    // make 2 minutes.
    body["minutes_today"] = count_of(usage, "seconds_today") / 60;
    body["games_total"] = count_of(usage, "games_total");
    body["last_game"] = json_field<std::string>(usage, "last_game", "");
    body["last_game_ago_min"] = minutes_since_last_game(usage);
}

} // namespace tlw
