/*
 * Checks how a prescription's games are picked from day to day, on plain lists of settings with no
 * screen or cloud. The tests stamp settings with mark_executed or wipe the stamp with
 * clear_execution, then ask find_next for a status and an index on a given date. The index is a
 * position in the list, and FINISH and RESTING come with -1. Dates are passed in, so nothing
 * depends on the real clock.
 */
#include "prescription/PrescriptionSchedule.h"

#include <gtest/gtest.h>

using namespace tlw;
using Status = PrescriptionSchedule::Status;
using Result = PrescriptionSchedule::Result;

namespace {

SettingRecord setting(const char* key, int day_index)
{
    SettingRecord s;
    s.key = key;
    s.training_date_index = day_index;
    return s;
}

const DateRecord T { 2026, 8, 27, 14, 5, 0 };
const DateRecord T2 { 2026, 8, 29, 9, 0, 0 };
const DateRecord T3 { 2026, 8, 30, 9, 0, 0 };

} // namespace

TEST(PrescriptionSchedule, DaysAdvanceOnlyWhenThePatientTrains)
{
    std::vector<SettingRecord> s { setting("A", 0), setting("B", 0), setting("C", 1) };
    EXPECT_EQ(PrescriptionSchedule::find_next(s, T), (Result { Status::NEWDAY, 0 }));
    PrescriptionSchedule::mark_executed(s[0], T);
    // The stamp keeps the date and drops the time: 14:05:00 on the 27th is stored as midnight.
    EXPECT_EQ(s[0].exe_date, (DateRecord { 2026, 8, 27, 0, 0, 0 }));
    EXPECT_EQ(PrescriptionSchedule::find_next(s, T), (Result { Status::KEEPINGON, 1 }));
    PrescriptionSchedule::mark_executed(s[1], T);
    EXPECT_EQ(PrescriptionSchedule::find_next(s, T), (Result { Status::FINISH, -1 }));
    // T2 is two calendar days after T, yet the list moves on by one training day, to C with day
    // index 1.
    EXPECT_EQ(PrescriptionSchedule::find_next(s, T2), (Result { Status::NEWDAY, 2 }));
    PrescriptionSchedule::mark_executed(s[2], T2);
    EXPECT_EQ(PrescriptionSchedule::find_next(s, T2), (Result { Status::FINISH, -1 }));
    EXPECT_EQ(PrescriptionSchedule::find_next(s, T3), (Result { Status::RESTING, -1 }));
}

TEST(PrescriptionSchedule, YesterdaysGameLeavesTodayToTheFirstUnplayed)
{
    std::vector<SettingRecord> s { setting("A", 0), setting("B", 0), setting("C", 1) };
    PrescriptionSchedule::mark_executed(s[0], { 2026, 8, 26, 0, 0, 0 });
    // A's stamp is from the 26th, so nothing was played on T: the answer is NEWDAY even though
    // this day is half done, and B at index 1 is next.
    EXPECT_EQ(PrescriptionSchedule::find_next(s, T), (Result { Status::NEWDAY, 1 }));
}

TEST(PrescriptionSchedule, KeepingOnNamesTheNextOfTheSameDayWhateverItsDate)
{
    std::vector<SettingRecord> s { setting("A", 0), setting("B", 0) };
    PrescriptionSchedule::mark_executed(s[1], { 2026, 8, 20, 0, 0, 0 });
    PrescriptionSchedule::mark_executed(s[0], T);
    // A stamp on T makes this KEEPINGON, and B is named although it carries an older date.
    EXPECT_EQ(PrescriptionSchedule::find_next(s, T), (Result { Status::KEEPINGON, 1 }));
}

TEST(PrescriptionSchedule, ClearingTheDayRedoesItFromItsFirstGame)
{
    std::vector<SettingRecord> s { setting("A", 0), setting("B", 0), setting("C", 1) };
    PrescriptionSchedule::mark_executed(s[0], T);
    PrescriptionSchedule::mark_executed(s[1], T);
    ASSERT_EQ(PrescriptionSchedule::find_next(s, T).status, Status::FINISH);
    PrescriptionSchedule::clear_execution(s[0]);
    PrescriptionSchedule::clear_execution(s[1]);
    EXPECT_TRUE(s[0].exe_date.is_empty());
    EXPECT_EQ(PrescriptionSchedule::find_next(s, T), (Result { Status::NEWDAY, 0 }));
}

TEST(PrescriptionSchedule, AnEmptyListRests)
{
    EXPECT_EQ(PrescriptionSchedule::find_next({}, T), (Result { Status::RESTING, -1 }));
    EXPECT_EQ(static_cast<int>(Status::NEWDAY), 0);
    EXPECT_EQ(static_cast<int>(Status::RESTING), 3);
    EXPECT_EQ(PrescriptionSchedule::REST_BETWEEN_GAMES_SEC, 3.0);
}
