/*
 * Reads time through two callables, one in whole seconds and one with a fraction, and turns it
 * into local date fields. from() clears the fine one, so unix_time() falls back to whole seconds;
 * from_time() derives the whole seconds from the fine one. local_at() uses civil() when a bias is
 * set and LocalClock otherwise.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace tlw {

namespace {

// The civil date and time of a Unix time shifted by a fixed bias.
LocalDateTime civil(std::int64_t unix_seconds, int bias_minutes)
{
    using namespace std::chrono;
    const std::int64_t shifted = unix_seconds + std::int64_t(bias_minutes) * 60;
    const sys_seconds at { seconds(shifted) };
    // Rounds down, not towards zero, so times before 1970 keep a positive time of day: -1 becomes
    // 31 December 1969, 23:59:59.
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(at - day);
    LocalDateTime out;
    out.year = int(date.year());
    out.month = int(unsigned(date.month()));
    out.day = int(unsigned(date.day()));
    out.weekday = int(weekday(day).c_encoding());
    out.hour = int(time.hours().count());
    out.minute = int(time.minutes().count());
    out.second = int(time.seconds().count());
    out.bias_minutes = bias_minutes;
    out.daylight_saving = false;
    return out;
}

} // namespace

Clock::Clock()
    : m_source([] { return LocalClock::unix_seconds(); })
    , m_fine([] { return LocalClock::unix_time(); })
{
}

Clock Clock::system() { return Clock(); }

Clock Clock::fixed(std::int64_t unix_seconds, int bias_minutes)
{
    return from([unix_seconds] { return unix_seconds; }, bias_minutes);
}

Clock Clock::from(Source unix_seconds, int bias_minutes)
{
    Clock clock;
    clock.m_source = std::move(unix_seconds);
    // The default constructor has put the real clock here; left in place, unix_time() would ignore
    // the given source.
    clock.m_fine = nullptr;
    clock.m_bias_minutes = bias_minutes;
    return clock;
}

Clock Clock::from_time(FineSource unix_time, int bias_minutes)
{
    Clock clock;
    clock.m_fine = std::move(unix_time);
    // floor() keeps negative times right: -0.5 reads as -1, where a bare cast gives 0. The lambda
    // holds its own copy of the callable, so it stays valid when the Clock is moved.
    clock.m_source = [fine = clock.m_fine] { return static_cast<std::int64_t>(std::floor(fine())); };
    clock.m_bias_minutes = bias_minutes;
    return clock;
}

std::int64_t Clock::unix_seconds() const { return m_source(); }

double Clock::unix_time() const { return m_fine ? m_fine() : static_cast<double>(m_source()); }

LocalDateTime Clock::local() const { return local_at(unix_seconds()); }

LocalDateTime Clock::local_at(std::int64_t unix_seconds) const
{
    // Tests whether a bias is present, not its value: a bias of 0 means UTC, not the process's
    // zone.
    if (m_bias_minutes)
        return civil(unix_seconds, *m_bias_minutes);
    return LocalClock::at(unix_seconds);
}

} // namespace tlw
