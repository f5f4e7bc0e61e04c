#pragma once
// WallClock: the wall clock a store or a screen reads, handed in by whoever makes
// it. app/ hands the real one (WallClock::system(), LocalClock underneath); tests
// hand a fixed one, or one over a value they move, with a time-zone bias of
// their choosing, so midnight and expiries are crossed without waiting and
// without touching the process's time zone.

#include "platform/LocalClock.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tlw {

class WallClock {
public:
    using Source = std::function<std::int64_t()>; // Unix seconds

    // The real clock.
    WallClock();
    static WallClock system();
    // A clock that always reads `unix_seconds`, in a zone `bias_minutes` east of UTC.
    static WallClock fixed(std::int64_t unix_seconds, int bias_minutes = 0);
    // A clock over a source the caller controls (a test moves the value it reads).
    static WallClock from(Source unix_seconds, int bias_minutes = 0);

    std::int64_t unix_seconds() const;
    // The local date and time now: the process's zone for the real clock,
    // the given bias for the others.
    LocalDateTime local() const;
    // The local date and time of any Unix time in this clock's zone.
    LocalDateTime local_at(std::int64_t unix_seconds) const;

private:
    Source m_source;
    std::optional<int> m_bias_minutes;
};

} // namespace tlw
