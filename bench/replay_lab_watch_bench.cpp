// The replay lab's folder watch at its size of use: one watch tick (the
// folder list, the fingerprint of every folder and the comparison; nothing
// changed, so no rescan) over five folders of 500 recordings each. The
// goal: under 5 ms. Median over the runs. Run it from a Release build:
//   replay_lab_watch_bench [runs]
#include "bench/BenchStats.h"
#include "bench/MsSince.h"
#include "lab/MotionRecording.h"
#include "lab/ReplayLabScreen.h"
#include "shell/GS.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

using namespace tlw;
using namespace tlw::test;

namespace {

using Clock = std::chrono::steady_clock;
using tlw::bench::ms_since;

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    constexpr int FOLDERS = 5;
    constexpr int PER_FOLDER = 500;
    TempDir dir;
    const std::string line = MotionRecording::line(1000, WorldJoints {}, { 0, 0 });
    std::vector<std::string> args;
    for (int f = 0; f < FOLDERS; ++f) {
        const auto folder = dir / ("device_" + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int i = 0; i < PER_FOLDER; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "rec_202609%02dT%06d_arm_curl_p%d.csv", 1 + i % 28, i, f);
            std::ofstream(folder / name) << line;
        }
        args.push_back("rec=" + folder.string());
    }

    AppHarness h;
    h.app().add_service<GS>();
    ReplayLabSetup setup;
    setup.arguments = args;
    setup.private_data = dir / "private";
    setup.resources = dir / "bin";
    auto& screen = h.app().open_screen<ReplayLabScreen>(std::move(setup));
    h.step();

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        screen.watch_tick();
        times.push_back(ms_since(start));
    }
    std::printf("replay lab watch tick (%d folders of %d recordings, %zu rows): median %.2f ms (goal: under 5)\n",
        FOLDERS, PER_FOLDER, screen.rows().size(), tlw::bench::median(times));
    return 0;
}
