/*
 * Formats log lines and passes them to stderr and to registered sinks. The Log functions build a
 * string with vstrf and hand it to write, which filters by level and delivers under one mutex
 * shared with the settings. LogCapture is such a sink: it stores lines under its own mutex from
 * construction until destruction.
 */
#include "runtime/Log.h"

#include <cstdio>

namespace tlw {

std::string vstrf(const char* fmt, va_list args)
{
    va_list copy;
    // The first vsnprintf uses up its argument list, so it gets a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n excludes the terminating zero: 511 characters still fit the buffer, 512 need the second
    // pass.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

// Makes text fit on one log line: a line feed becomes \x0A. Backslashes are doubled so that a
// literal \x0A in the input stays distinguishable from an escaped one. Bytes from 0x80 up pass
// through, which keeps UTF-8 readable.
std::string log_safe(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string strf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string out = vstrf(fmt, args);
    va_end(args);
    return out;
}

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int next_id = 1;
    bool stderr_enabled = true;
    LogLevel min_level = LogLevel::DEBUG;
};

LogState& state()
{
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState s;
    return s;
}

// The level follows the message, so that every line begins with its tag;
// information lines carry no mark.
const char* level_suffix(LogLevel level)
{
    switch (level) {
    case LogLevel::DEBUG: return " (debug)";
    case LogLevel::INFO: return "";
    case LogLevel::WARN: return " (warning)";
    case LogLevel::ERR: return " (error)";
    }
    return "";
}

} // namespace

void Log::write(LogLevel level, std::string_view line)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Filters for the sinks as well as for stderr.
    if (level < s.min_level)
        return;
    if (s.stderr_enabled) {
        std::fprintf(stderr, "%.*s%s\n", static_cast<int>(line.size()), line.data(), level_suffix(level));
        std::fflush(stderr);
    }
    // Sinks run with the mutex held, so a sink must not log or add or remove sinks: std::mutex
    // cannot be locked twice by one thread.
    for (auto& [id, sink] : s.sinks)
        sink(level, line);
}

// A macro because va_start has to stand in the variadic function itself.
#define TLW_LOG_BODY(level)                  \
    va_list args;                            \
    va_start(args, fmt);                     \
    std::string line = vstrf(fmt, args);     \
    va_end(args);                            \
    write(level, line);

void Log::debug(const char* fmt, ...) { TLW_LOG_BODY(LogLevel::DEBUG) }
void Log::info(const char* fmt, ...) { TLW_LOG_BODY(LogLevel::INFO) }
void Log::warn(const char* fmt, ...) { TLW_LOG_BODY(LogLevel::WARN) }
void Log::error(const char* fmt, ...) { TLW_LOG_BODY(LogLevel::ERR) }

#undef TLW_LOG_BODY

int Log::add_sink(Sink sink)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Ids count upwards and are not reused after removal, so an old id cannot remove a newer sink.
    int id = s.next_id++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::remove_sink(int id)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& entry) { return entry.first == id; });
}

void Log::set_stderr_enabled(bool enabled)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.stderr_enabled = enabled;
}

void Log::set_min_level(LogLevel level)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.min_level = level;
}

LogCapture::LogCapture()
{
    // The sink holds this, so the capture must stay at its address while registered. The line is
    // only a view and is copied into m_lines.
    m_sink_id = Log::add_sink([this](LogLevel, std::string_view line) {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(line);
    });
}

// remove_sink waits for the log mutex, so a write in progress finishes before the members are
// destroyed.
LogCapture::~LogCapture() { Log::remove_sink(m_sink_id); }

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, which the caller can walk through while other threads keep logging.
    return m_lines;
}

bool LogCapture::contains(std::string_view needle) const { return count(needle) > 0; }

size_t LogCapture::count(std::string_view needle) const
{
    std::lock_guard lock(m_mutex);
    size_t n = 0;
    // Counts matching lines, not occurrences: a line holding the needle twice adds one.
    for (auto& line : m_lines)
        if (line.find(needle) != std::string::npos)
            ++n;
    return n;
}

void LogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

} // namespace tlw
