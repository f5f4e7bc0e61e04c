#pragma once
// PrescriptionSchedule: which prescribed game comes next on a calendar day.
// Static and stateless: the day's progress lives only in the settings'
// exe_date fields, which the caller marks, clears and overlays from the
// execution ledger. Training days are relative: a day index advances only
// when the patient trains.

#include "prescription/PrescriptionData.h"

#include <vector>

namespace tlw {

class PrescriptionSchedule {
public:
    enum class Status {
        NEWDAY, // the first game of a new training day
        KEEPINGON, // the next game of today's training day
        FINISH, // today's training day is done
        RESTING, // the whole prescription is done (or empty)
    };
    struct Result {
        Status status = Status::RESTING;
        int next = -1; // index into the settings of the game to play; -1 for none
        bool operator==(const Result&) const = default;
    };

    // Seconds of the preview pause before the next prescribed game starts.
    static constexpr double REST_BETWEEN_GAMES_SEC = 3.0;

    // Only the year, month and day of `today` count.
    static Result find_next(const std::vector<SettingRecord>& settings, const DateRecord& today);
    // exe_date = today at 00:00:00.
    static void mark_executed(SettingRecord& setting, const DateRecord& today);
    // exe_date = no date (the day's redo).
    static void clear_execution(SettingRecord& setting);
};

} // namespace tlw
