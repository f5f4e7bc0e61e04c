/*
 * Checks conversion from Unix seconds to local date and time, using clocks whose time and zone the
 * test controls. A fixed clock serves a table of known instants, and sourced clocks read a test
 * variable on each call, so changing it moves the time. The system clock can't be predicted and is
 * compared with LocalClock readings taken around it.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace tlw;

namespace {

struct CivilCase {
    std::int64_t unix_seconds;
    // Minutes to add to UTC, so places east of it are positive: 480 is eight hours ahead.
    int bias_minutes;
    // Weekdays count from Sunday as 0, so 4 for 1 January 1970 is a Thursday.
    int year, month, day, weekday, hour, minute, second;
};

} // namespace

TEST(Clock, FixedClockGivesTheCivilTimeInItsOwnZone)
{
    const CivilCase cases[] = {
        { 0, 0, 1970, 1, 1, 4, 0, 0, 0 },
        // 2026-12-31 15:59:59 UTC is the last second of the year in Taipei (+8).
        { 1798732799, 480, 2026, 12, 31, 4, 23, 59, 59 },
        // One second later it is New Year's Day there, still New Year's Eve in UTC.
        { 1798732800, 480, 2027, 1, 1, 5, 0, 0, 0 },
        { 1798732800, 0, 2026, 12, 31, 4, 16, 0, 0 },
        // West of UTC the day is still the previous one.
        { 1798732800, -210, 2026, 12, 31, 4, 12, 30, 0 },
        // A leap day.
        { 1709164800, 0, 2024, 2, 29, 4, 0, 0, 0 },
        // Before 1970.
        { -1, 0, 1969, 12, 31, 3, 23, 59, 59 },
    };
    // The table has pitfalls on purpose. For -210, 16:00 less three and a half hours is 12:30. For
    // -1, the day must be rounded down: plain integer division would give day 0 and stay in 1970.
    for (const CivilCase& c : cases) {
        const LocalDateTime t = Clock::fixed(c.unix_seconds, c.bias_minutes).local();
        SCOPED_TRACE(c.unix_seconds);
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.weekday, c.weekday);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.minute, c.minute);
        EXPECT_EQ(t.second, c.second);
        EXPECT_EQ(t.bias_minutes, c.bias_minutes);
    }
}

TEST(Clock, ASourcedClockFollowsTheValueItReads)
{
    std::int64_t now = 1798732790;
    // The lambda refers to now instead of copying it, so the clock sees later changes and now must
    // outlive it.
    const Clock clock = Clock::from([&now] { return now; }, 480);
    EXPECT_EQ(clock.local().day, 31);
    // Ten seconds reach midnight in the clock's zone, so the day goes from 31 to 1.
    now += 10;
    EXPECT_EQ(clock.unix_seconds(), 1798732800);
    EXPECT_EQ(clock.local().day, 1);
    // local_at converts the instant it is given and ignores the source; second 0 is 08:00 at +8
    // hours.
    EXPECT_EQ(clock.local_at(0).hour, 8);
}

TEST(Clock, TheSystemClockReadsTheProcessZone)
{
    const Clock clock = Clock::system();
    // Readings before and after enclose the clock's own, so the test holds even if a second passes
    // in between.
    const std::int64_t before = LocalClock::unix_seconds();
    const std::int64_t read = clock.unix_seconds();
    EXPECT_GE(read, before);
    EXPECT_LE(read, LocalClock::unix_seconds());
    const LocalDateTime mine = clock.local_at(read);
    const LocalDateTime theirs = LocalClock::at(read);
    EXPECT_EQ(mine.day, theirs.day);
    EXPECT_EQ(mine.hour, theirs.hour);
    EXPECT_EQ(mine.bias_minutes, theirs.bias_minutes);
}

TEST(Clock, TheUnixTimeKeepsItsFraction)
{
    double now = 1798732799.75;
    const Clock fine = Clock::from_time([&now] { return now; }, 480);
    EXPECT_DOUBLE_EQ(fine.unix_time(), 1798732799.75);
    // Whole seconds drop the fraction and do not round: .75 stays at 1798732799, which is still
    // the 31st. Adding 0.5 gives 1798732800.25 and with it the new day.
    EXPECT_EQ(fine.unix_seconds(), 1798732799);
    EXPECT_EQ(fine.local().day, 31);
    now += 0.5;
    EXPECT_EQ(fine.unix_seconds(), 1798732800);
    EXPECT_EQ(fine.local().day, 1);

    // A clock over whole seconds gives them as they are.
    EXPECT_DOUBLE_EQ(Clock::fixed(42).unix_time(), 42.0);

    const double before = LocalClock::unix_time();
    const double read = Clock::system().unix_time();
    EXPECT_GE(read, before);
    EXPECT_LE(read, LocalClock::unix_time());
    // The whole-second reading lacks its fraction, so the two may differ by up to a second.
    EXPECT_NEAR(read, double(LocalClock::unix_seconds()), 1.0);
}
