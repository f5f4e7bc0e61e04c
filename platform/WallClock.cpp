/*
 * Reads time through a replaceable source function and turns it into local date and time. A clock
 * without a stored bias leaves the conversion to LocalClock; one made by fixed or from carries a
 * bias and uses the civil calculation here, which does not consult the process's time zone.
 */
#include "platform/WallClock.h"

#include <chrono>
#include <utility>

namespace tlw {

namespace {

// The civil date and time of a Unix time shifted by a fixed bias.
LocalDateTime civil(std::int64_t unix_seconds, int bias_minutes)
{
    using namespace std::chrono;
    const std::int64_t shifted = unix_seconds + std::int64_t(bias_minutes) * 60;
    const sys_seconds at { seconds(shifted) };
    // floor rounds towards the past, so times before 1970 fall on the right day: -1 with no bias
    // gives 31 December 1969, 23:59:59. Plain truncation would leave a negative time of day.
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(at - day);
    LocalDateTime out;
    out.year = int(date.year());
    out.month = int(unsigned(date.month()));
    out.day = int(unsigned(date.day()));
    // Sunday is 0 and Saturday 6; 1 January 1970 gives 4.
    out.weekday = int(weekday(day).c_encoding());
    out.hour = int(time.hours().count());
    out.minute = int(time.minutes().count());
    out.second = int(time.seconds().count());
    out.bias_minutes = bias_minutes;
    out.daylight_saving = false;
    return out;
}

} // namespace

WallClock::WallClock()
    : m_source([] { return LocalClock::unix_seconds(); })
{
}

WallClock WallClock::system() { return WallClock(); }

WallClock WallClock::fixed(std::int64_t unix_seconds, int bias_minutes)
{
    return from([unix_seconds] { return unix_seconds; }, bias_minutes);
}

WallClock WallClock::from(Source unix_seconds, int bias_minutes)
{
    WallClock clock;
    clock.m_source = std::move(unix_seconds);
    clock.m_bias_minutes = bias_minutes;
    return clock;
}

std::int64_t WallClock::unix_seconds() const { return m_source(); }

LocalDateTime WallClock::local() const { return local_at(unix_seconds()); }

LocalDateTime WallClock::local_at(std::int64_t unix_seconds) const
{
    // This tests whether a bias is present, not its value, so a bias of 0 still means UTC.
    if (m_bias_minutes)
        return civil(unix_seconds, *m_bias_minutes);
    return LocalClock::at(unix_seconds);
}

} // namespace tlw
