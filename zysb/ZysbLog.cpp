/*
 * Formats each message in a buffer of its own and writes it to stderr under one mutex, so lines
 * logged from several threads do not mix.
 */
#include "zysb/ZysbLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace tlw::zysb {

namespace {

std::atomic<bool> g_quiet { false };
std::mutex g_mutex;

// The level follows the message, so that every line begins with its tag.
void write_line(const char* level_suffix, const char* fmt, va_list args)
{
    // Longer messages are cut to 1023 characters; the suffix is added afterwards, so a cut warning
    // keeps its mark.
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, fmt, args);
    std::lock_guard lock(g_mutex);
    std::fprintf(stderr, "%s%s\n", buffer, level_suffix);
}

} // namespace

void ZysbLog::info(const char* fmt, ...)
{
    if (g_quiet.load())
        return;
    va_list args;
    va_start(args, fmt);
    write_line("", fmt, args);
    va_end(args);
}

void ZysbLog::warn(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    write_line(" (warning)", fmt, args);
    va_end(args);
}

void ZysbLog::set_quiet(bool quiet) { g_quiet.store(quiet); }

} // namespace tlw::zysb
