#pragma once
// The default heartbeat clock: the monotonic clock, which every process on
// the machine shares, so a reader can age another process's heartbeat.

#include "zysb/zysb.h"

#include <chrono>
#include <cmath>

namespace tlw::zysb {

inline double steady_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline ClockFn default_clock() { return &steady_seconds; }

inline int64_t to_micros(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1e6)); }

} // namespace tlw::zysb
