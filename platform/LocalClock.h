#pragma once
// LocalClock: the wall clock in local time with the time-zone bias, Unix
// time, and a steady millisecond clock counted from the start of the process.

#include <cstdint>

namespace tlw {

struct LocalDateTime {
    int year = 1970;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
    int weekday = 4; // 0 is Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Minutes east of UTC at that moment (Taipei +480, Newfoundland -210).
    int bias_minutes = 0;
    bool daylight_saving = false;
};

class LocalClock {
public:
    static LocalDateTime now();
    // The local date and time of a Unix time, in the process's time zone.
    static LocalDateTime at(std::int64_t unix_seconds);
    static std::int64_t unix_seconds();
    // The same with its fraction of a second.
    static double unix_time();
    // Milliseconds since the process started; steady (never goes back).
    static std::int64_t msec();
};

} // namespace tlw
