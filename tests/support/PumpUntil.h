#pragma once
// pump_until: steps frames, with a millisecond of real time between them for
// other processes, threads and loopback peers, until `done()` holds or
// `limit_seconds` of real time have passed; true when it held.

#include "tests/support/AppHarness.h"

#include <chrono>
#include <thread>

namespace tlw::test {

template<typename F>
bool pump_until(AppHarness& h, F done, double limit_seconds = 10)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        h.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Steps frames for `seconds` of real time.
inline void pump_for(AppHarness& h, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    pump_until(h, [&] { return std::chrono::steady_clock::now() > until; }, seconds + 1);
}

} // namespace tlw::test
