#include "platform/LocalClock.h"

#include <chrono>
#include <ctime>

namespace tlw {

namespace {

std::chrono::steady_clock::time_point process_start()
{
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

// Taken while the program starts, so that msec() counts from there.
const auto START_TAKEN = process_start();

} // namespace

LocalDateTime LocalClock::now() { return at(unix_seconds()); }

LocalDateTime LocalClock::at(std::int64_t unix_seconds)
{
    ::tzset();
    std::time_t stamp = static_cast<std::time_t>(unix_seconds);
    std::tm local {};
    if (!::localtime_r(&stamp, &local))
        return {};
    LocalDateTime out;
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.weekday = local.tm_wday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    out.bias_minutes = static_cast<int>(local.tm_gmtoff / 60);
    out.daylight_saving = local.tm_isdst > 0;
    return out;
}

std::int64_t LocalClock::unix_seconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double LocalClock::unix_time()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t LocalClock::msec()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - process_start()).count();
}

} // namespace tlw
