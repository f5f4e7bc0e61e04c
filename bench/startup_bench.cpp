// startup_bench: the app's start on the demo content, as `trillowen` runs it
// without arguments (off-screen when there is no display): the time from the
// process start to the first present of the first screen (goal: under 1 s),
// and the resident memory after 5 s on that screen (goal: under 200 MB).
#include "app/Startup.h"
#include "platform/DeviceInfo.h"
#include "platform/ProgramArguments.h"
#include "runtime/App.h"
#include "runtime/Log.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds since the process was started, from /proc (clock-tick resolution),
// or nothing where that is not available.
double seconds_since_process_start()
{
    std::ifstream stat("/proc/self/stat");
    std::ifstream uptime_file("/proc/uptime");
    std::string line;
    double uptime = 0;
    if (!std::getline(stat, line) || !(uptime_file >> uptime))
        return -1;
    // Field 22 (start time in ticks) counts from after the command name's closing parenthesis.
    size_t at = line.rfind(')');
    if (at == std::string::npos)
        return -1;
    std::string rest = line.substr(at + 2);
    unsigned long long start_ticks = 0;
    int field = 3;
    size_t pos = 0;
    while (field < 22 && pos != std::string::npos) {
        pos = rest.find(' ', pos);
        if (pos != std::string::npos)
            ++pos;
        ++field;
    }
    if (pos == std::string::npos)
        return -1;
    start_ticks = std::stoull(rest.substr(pos));
    return uptime - double(start_ticks) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv)
{
    double before_main = seconds_since_process_start();
    auto main_start = Clock::now();
    tlw::ProgramArguments::set(argc, argv);
    tlw::Log::set_min_level(tlw::LogLevel::WARN);

    auto created = tlw::App::create();
    if (!created) {
        std::fprintf(stderr, "startup_bench: %s\n", created.error().c_str());
        return 1;
    }
    tlw::App& app = **created;
    tlw::build_trillowen(app, tlw::ProgramArguments::own());

    // Frames until the first screen that is not the start screen has been presented.
    const std::string boot = "boot";
    int frames = 0;
    while (!app.is_quitting() && (!app.screen() || app.screen()->name() == boot) && frames < 2000) {
        app.step();
        ++frames;
    }
    app.step(); // the first present of the first screen
    double to_first_screen = std::chrono::duration<double>(Clock::now() - main_start).count();
    std::string screen = app.screen() ? app.screen()->name() : "(none)";

    auto shown = Clock::now();
    while (!app.is_quitting() && std::chrono::duration<double>(Clock::now() - shown).count() < 5.0)
        app.step();
    double resident_mb = double(tlw::DeviceInfo::static_memory_bytes()) / (1024.0 * 1024.0);

    double total = before_main >= 0 ? to_first_screen + before_main : to_first_screen;
    std::printf("first screen: %s after %d frames\n", screen.c_str(), frames + 1);
    std::printf("process start to first present of the first screen: %.3f s (goal < 1 s)%s\n", total,
        before_main >= 0 ? "" : " [from main(); the process start time is not available]");
    std::printf("resident memory after 5 s on the first screen: %.1f MB (goal < 200 MB)\n", resident_mb);
    return 0;
}
