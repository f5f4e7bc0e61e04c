#pragma once
// Clock: the wall clock a store or a screen reads, handed in by whoever makes
// it. app/ hands the real one (Clock::system(), LocalClock underneath); tests
// hand a fixed one, or one over a value they move, with a time-zone bias of
// their choosing, so midnight and expiries are crossed without waiting and
// without touching the process's time zone.

#include "platform/LocalClock.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tlw {

class Clock {
public:
    using Source = std::function<std::int64_t()>; // Unix seconds
    using FineSource = std::function<double()>;   // Unix time with its fraction

    // The real clock.
    Clock();
    static Clock system();
    // A clock that always reads `unix_seconds`, in a zone `bias_minutes` east of UTC.
    static Clock fixed(std::int64_t unix_seconds, int bias_minutes = 0);
    // A clock over a source the caller controls (a test moves the value it reads).
    static Clock from(Source unix_seconds, int bias_minutes = 0);
    // A clock over a sub-second source; unix_seconds() is its whole part.
    static Clock from_time(FineSource unix_time, int bias_minutes = 0);

    std::int64_t unix_seconds() const;
    // Seconds since the Unix epoch with their fraction (whole seconds for a
    // clock made over whole seconds).
    double unix_time() const;
    // The local date and time now: the process's zone for the real clock,
    // the given bias for the others.
    LocalDateTime local() const;
    // The local date and time of any Unix time in this clock's zone.
    LocalDateTime local_at(std::int64_t unix_seconds) const;

private:
    Source m_source;
    FineSource m_fine;
    std::optional<int> m_bias_minutes;
};

} // namespace tlw
