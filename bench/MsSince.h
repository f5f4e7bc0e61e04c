#pragma once
// ms_since: the milliseconds of the steady clock since `start`, the one way
// the benchmarks time a stretch of work.

#include <chrono>

namespace tlw::bench {

inline double ms_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace tlw::bench
