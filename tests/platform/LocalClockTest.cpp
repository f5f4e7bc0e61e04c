/*
 * Checks LocalClock::at against fixed moments in several time zones, and the running clocks
 * against elapsed time and the system clock. The zone comes from the TZ variable, which the first
 * test changes before each call, so a zone remembered from an earlier case would fail.
 */
#include "platform/LocalClock.h"

#include "tests/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

namespace tlw::test {

TEST(LocalClock, LocalTimeAndBiasFollowTheTimeZone)
{
    // POSIX zone texts count hours west of Greenwich, so TST-8 lies 8 hours east: 02:51 becomes
    // 10:51 with a bias of 480. NST+3:30 goes back over midnight to the 25th, and the weekday
    // falls from 6 to 5.
    struct Case {
        const char* zone;
        std::int64_t unix_seconds;
        LocalDateTime expected;
    } cases[] = {
        // 2026-12-26T02:51:29Z
        { "TST-8", 1798253489, { 2026, 12, 26, 6, 10, 51, 29, 480, false } },
        { "NST+3:30", 1798253489, { 2026, 12, 25, 5, 23, 21, 29, -210, false } },
        { "UTC0", 1798253489, { 2026, 12, 26, 6, 2, 51, 29, 0, false } },
        // 2026-07-01T12:00:00Z, in summer time
        { "CET-1CEST,M3.5.0,M10.5.0/3", 1782907200, { 2026, 7, 1, 3, 14, 0, 0, 120, true } },
    };
    ScopedEnvironment env;
    for (auto& c : cases) {
        env.set("TZ", c.zone);
        LocalDateTime t = LocalClock::at(c.unix_seconds);
        const LocalDateTime& e = c.expected;
        EXPECT_EQ(std::tie(t.year, t.month, t.day, t.weekday, t.hour, t.minute, t.second),
            std::tie(e.year, e.month, e.day, e.weekday, e.hour, e.minute, e.second))
            << c.zone;
        EXPECT_EQ(t.bias_minutes, e.bias_minutes) << c.zone;
        EXPECT_EQ(t.daylight_saving, e.daylight_saving) << c.zone;
    }
}

TEST(LocalClock, MillisecondClockIsSteadyAndCountsFromTheStart)
{
    std::int64_t first = LocalClock::msec();
    EXPECT_GE(first, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::int64_t second = LocalClock::msec();
    EXPECT_GE(second - first, 20);
    // Two seconds of slack, since the second may change between the two readings.
    EXPECT_NEAR(static_cast<double>(LocalClock::unix_seconds()),
        static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch()).count()),
        2.0);
}

} // namespace tlw::test
