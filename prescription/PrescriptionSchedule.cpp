/*
 * Picks the next game from the exe_date stamps alone: the last setting stamped today decides
 * whether its training day goes on, else the first unstamped one opens a new day.
 */
#include "prescription/PrescriptionSchedule.h"

namespace tlw {

PrescriptionSchedule::Result PrescriptionSchedule::find_next(
    const std::vector<SettingRecord>& settings, const DateRecord& today)
{
    if (settings.empty())
        return { Status::RESTING, -1 };
    // With day indexes 1, 1, 2 and only setting 0 played today, setting 1 shares index 1 and gives
    // KEEPINGON, 1.
    for (size_t i = settings.size(); i-- > 0;) {
        if (!PrescriptionData::same_day(settings[i].exe_date, today))
            continue;
        if (i + 1 < settings.size() && settings[i + 1].training_date_index == settings[i].training_date_index)
            return { Status::KEEPINGON, static_cast<int>(i + 1) };
        return { Status::FINISH, -1 };
    }
    for (size_t i = 0; i < settings.size(); ++i)
        if (settings[i].exe_date.is_empty())
            return { Status::NEWDAY, static_cast<int>(i) };
    return { Status::RESTING, -1 };
}

void PrescriptionSchedule::mark_executed(SettingRecord& setting, const DateRecord& today)
{
    setting.exe_date = DateRecord { today.year, today.month, today.day, 0, 0, 0 };
}

void PrescriptionSchedule::clear_execution(SettingRecord& setting) { setting.exe_date = {}; }

} // namespace tlw
