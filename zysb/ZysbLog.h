#pragma once
// ZysbLog: the library's own log lines, on stderr, each beginning with its
// bracketed tag written by the caller; a warning ends with " (warning)". The
// library stands apart from the app, so it does not use the app's log; the
// app sees these lines on the same stderr.

namespace tlw::zysb {

class ZysbLog {
public:
    static void info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    // Quiet turns info lines off (tests and benchmarks); warnings stay.
    static void set_quiet(bool quiet);
};

} // namespace tlw::zysb
