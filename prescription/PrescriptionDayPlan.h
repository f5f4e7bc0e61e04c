#pragma once
// PrescriptionDayPlan: the records the cardio screens are given for a
// prescribed day, built from the prescription, the day schedule and the
// cardio day record: the plan rows of a training day, the ready card of the
// next game with its presenter line, and the day's summary with its goal.
// Pure reads; nothing is written.

#include "cardio/CardioScreens.h"
#include "platform/Clock.h"
#include "prescription/PrescriptionData.h"

#include <string>
#include <vector>

namespace tlw {

class PrescribedGames;

class PrescriptionDayPlan {
public:
    // The local date of `clock` (the time fields 0).
    static DateRecord today(const Clock& clock = Clock::system());
    // The presenter's line on the ready screen: the first game of the entry
    // or a rest, for a game that needs the legs or the arms only.
    static std::string presenter_key(bool first, bool legs);

    // One row for every setting of the same training day as the setting at
    // `index`, in list order; empty for an index outside the settings.
    static std::vector<PlanRow> plan_rows(const PrescriptionRecord& prescription, int index, PrescribedGames& games);
    // The ready card of the setting at `index` (not halved); an index outside
    // the settings gives the card of no game.
    static ReadyInfo next_info(
        const PrescriptionRecord& prescription, int index, double seconds, bool first, PrescribedGames& games);

    // The minutes of the training day the summary measures: the day of the
    // last setting executed today, else of the next one due; 0 when neither.
    static double goal_minutes(const PrescriptionRecord& prescription, const DateRecord& today);
    static SummaryInfo summary_info(const PrescriptionRecord& prescription, const std::string& presenter_key,
        PrescribedGames& games, const Clock& clock = Clock::system());
};

} // namespace tlw
