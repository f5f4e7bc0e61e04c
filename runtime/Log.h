#pragma once
// Log: the one log of the process. Lines go to every sink (stderr by default);
// each line begins with its component's bracketed tag, written by the caller:
//   Log::info("[SensorHost] core started");
// On stderr the level follows the line: " (warning)", " (error)" or
// " (debug)"; information lines carry no mark. Sinks get the line as written.
// Thread-safe: worker threads may log. A sink runs under the log's lock, so it
// must not log itself.

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#if defined(__GNUC__) || defined(__clang__)
#define TLW_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define TLW_PRINTF(fmt_index, first_arg)
#endif

namespace tlw {

// printf-style formatting into a std::string (g++ 12 has no std::format).
std::string strf(const char* fmt, ...) TLW_PRINTF(1, 2);
std::string vstrf(const char* fmt, va_list args);

// Outside text (a name from a file, an archive, a user) made safe for one log
// line: control characters become "\xNN" and a backslash is doubled, so a
// name holding a line break cannot forge a second line.
std::string log_safe(std::string_view text);

enum class LogLevel { DEBUG, INFO, WARN, ERR };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view line)>;

    static void debug(const char* fmt, ...) TLW_PRINTF(1, 2);
    static void info(const char* fmt, ...) TLW_PRINTF(1, 2);
    static void warn(const char* fmt, ...) TLW_PRINTF(1, 2);
    static void error(const char* fmt, ...) TLW_PRINTF(1, 2);
    static void write(LogLevel level, std::string_view line);

    // Adds a sink and returns its id for remove_sink().
    static int add_sink(Sink sink);
    static void remove_sink(int id);
    // Turns the default stderr sink on or off (tests that capture lines keep it on).
    static void set_stderr_enabled(bool enabled);
    static void set_min_level(LogLevel level);
};

// Collects every line logged while it lives; tests use it to check log lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view needle) const;
    size_t count(std::string_view needle) const;
    void clear();

private:
    int m_sink_id = -1;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace tlw
