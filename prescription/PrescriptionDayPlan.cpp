/*
 * Joins the prescription's settings with game titles, icons and the cardio day record to fill the
 * structs the screens show. A setting is addressed by its index in the list, which in_range checks
 * before use, and its training_date_index then groups it with the others of that day. The summary
 * takes what was done from CardioDay and its goal from goal_minutes, both under the same clock.
 */
#include "prescription/PrescriptionDayPlan.h"

#include "cardio/CardioDay.h"
#include "prescription/PrescribedGames.h"
#include "prescription/PrescriptionSchedule.h"

#include <optional>

namespace tlw {

namespace {

bool in_range(const PrescriptionRecord& prescription, int index)
{
    return index >= 0 && static_cast<size_t>(index) < prescription.settings.size();
}

} // namespace

DateRecord PrescriptionDayPlan::today(const Clock& clock)
{
    const LocalDateTime now = clock.local();
    return { now.year, now.month, now.day, 0, 0, 0 };
}

std::string PrescriptionDayPlan::presenter_key(bool first, bool legs)
{
    if (first)
        return legs ? "cardio/frame_intro" : "cardio/ready_arms";
    return legs ? "cardio/rest_legs" : "cardio/rest_arms";
}

std::vector<PlanRow> PrescriptionDayPlan::plan_rows(
    const PrescriptionRecord& prescription, int index, PrescribedGames& games)
{
    std::vector<PlanRow> rows;
    if (!in_range(prescription, index))
        return rows;
    const int day = prescription.settings[static_cast<size_t>(index)].training_date_index;
    // The whole list is scanned, so the rows do not depend on a day's settings standing next to
    // each other.
    for (const SettingRecord& setting : prescription.settings) {
        if (setting.training_date_index != day)
            continue;
        // Dividing by 60.0 keeps fractions: 90 seconds show as 1.5 minutes.
        rows.push_back({ games.icon(setting.content_key), games.title(setting.content_key),
            setting.training_life_time / 60.0 });
    }
    return rows;
}

ReadyInfo PrescriptionDayPlan::next_info(
    const PrescriptionRecord& prescription, int index, double seconds, bool first, PrescribedGames& games)
{
    ReadyInfo info;
    info.seconds = seconds;
    info.halved = false;
    if (in_range(prescription, index)) {
        const SettingRecord& setting = prescription.settings[static_cast<size_t>(index)];
        info.icon = games.icon(setting.content_key);
        info.name = games.title(setting.content_key);
        info.minutes = setting.training_life_time / 60.0;
        info.legs = games.needs_legs(setting.content_key);
    }
    // This must follow the block above, which sets info.legs; for an index out of range the line
    // is chosen from the default of that field.
    info.rud_key = presenter_key(first, info.legs);
    return info;
}

double PrescriptionDayPlan::goal_minutes(const PrescriptionRecord& prescription, const DateRecord& today)
{
    // Optional because 0 is a real training day and cannot stand for "none found".
    std::optional<int> day;
    // There is no break, so the last match in list order wins. Work done today takes precedence
    // over the schedule, which keeps the goal on that day even if the next setting due belongs to
    // another one.
    for (const SettingRecord& setting : prescription.settings) {
        if (PrescriptionData::same_day(setting.exe_date, today))
            day = setting.training_date_index;
    }
    if (!day) {
        const auto next = PrescriptionSchedule::find_next(prescription.settings, today);
        if (in_range(prescription, next.next))
            day = prescription.settings[static_cast<size_t>(next.next)].training_date_index;
    }
    double minutes = 0;
    if (!day)
        return minutes;
    // Executed or not, all settings of the day count: 600 and 300 seconds give a goal of 15
    // minutes.
    for (const SettingRecord& setting : prescription.settings) {
        if (setting.training_date_index == *day)
            minutes += setting.training_life_time / 60.0;
    }
    return minutes;
}

SummaryInfo PrescriptionDayPlan::summary_info(const PrescriptionRecord& prescription, const std::string& presenter_key,
    PrescribedGames& games, const Clock& clock)
{
    SummaryInfo info;
    info.minutes_done = CardioDay::seconds_done(clock) / 60.0;
    info.minutes_goal = goal_minutes(prescription, today(clock));
    for (const CardioDay::GameEntry& entry : CardioDay::games_done(clock))
        info.games.push_back({ games.icon(entry.game), games.title(entry.game) });
    info.feel = CardioDay::last_feel(clock);
    info.rud_key = presenter_key;
    return info;
}

} // namespace tlw
