// The action lab at its sizes of use: one frame off-screen (update and draw)
// with two lanes, a dozen probe rows and the recording running (the goal:
// under 4 ms), and the seal of a 30-s part of 1800 lines (the goal: under
// 50 ms). Medians over the runs. Run it from a Release build:
//   action_lab_bench [frames]
#include "bench/BenchStats.h"
#include "bench/MsSince.h"
#include "lab/MotionRecording.h"
#include "lab/ProbeRows.h"
#include "lab/RunningRecording.h"
#include "tests/lab/LabRig.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tlw;
using namespace tlw::test;

namespace {

using tlw::bench::median;

using Clock = std::chrono::steady_clock;
using tlw::bench::ms_since;

// Values swing between 50 and 130, inside the 0 to 180 range, and shift with t so that the rows
// change from frame to frame. The pass flag follows the row index, not the threshold: with six
// metrics, rows 0, 2 and 4 pass, and rows 0 and 3 carry an alternative value.
nlohmann::json probe_with(int metrics, double t)
{
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < metrics; ++i)
        rows.push_back({ { "key", "metric_" + std::to_string(i) }, { "value", 90 + 40 * std::sin(t + i) },
            { "lo", 0 }, { "hi", 180 }, { "threshold", 100 }, { "pass", i % 2 == 0 }, { "has_alt", i % 3 == 0 },
            { "value_alt", 95 } });
    return { { "state", 1 }, { "window_left", 0.8 }, { "next_side", 1 }, { "metrics", rows } };
}

void lab_frame(int frames)
{
    LabRig rig;
    rig.lab.available = { "flying", "flying_v3" };
    rig.lab.catalogue = rig.lab.available;
    rig.start_core();
    rig.track(true);
    auto& screen = rig.open();
    rig.seconds(2);
    screen.select("flying");
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
        const double t = f / 60.0;
        rig.lab.probes["flying"] = probe_with(6, t);
        // The offset of 1 puts this lane at another phase, so the two lanes show different numbers
        // in the same frame.
        rig.lab.probes["flying_v3"] = probe_with(6, t + 1);
        // The clock starts after both probes are built, which keeps the cost of making the JSON
        // out of the frame time.
        const auto start = Clock::now();
        rig.step();
        times.push_back(ms_since(start));
    }
    std::printf("action lab frame (2 lanes, %zu probe rows, recording %zu lines): median %.2f ms (goal: under 4)\n",
        screen.probe_rows().row_count(), screen.recording().line_count(), median(times));
}

void seal_part(int runs)
{
    TempDir dir;
    std::int64_t ms = 0;
    int second = 0;
    std::vector<double> times;
    WorldJoints joints {};
    for (int j = 0; j < JOINT_COUNT; ++j)
        joints[size_t(j)] = { 0.1f * j, 1.0f - 0.03f * j, 2.5f + 0.001f * j };
    for (int run = 0; run < runs; ++run) {
        // Both clock functions capture by reference, so the recording sees each later change to ms
        // and second. They must therefore outlive rec, as must dir, which is declared first.
        RunningRecording rec(dir.path(), LabClock { [&] { return ms; }, [&] {
                                 LocalDateTime t { 2026, 9, 5, 6, 10, 0, 0 };
                                 return MotionRecording::add_seconds(t, second);
                             } });
        rec.start("arm_curl");
        for (int i = 0; i < 1800; ++i) {
            // 1800 steps of 16 ms make 28.8 s of recording time, with no real waiting. ms runs on
            // across runs, so the second run starts at 28,800.
            ms += 16;
            rec.frame(true, joints, { 0.2f, 0.4f });
        }
        // Moving the wall clock on gives each run its own start time: run 0 starts at offset 0 and
        // seals at 1, run 1 starts at 1.
        ++second;
        const auto start = Clock::now();
        rec.seal();
        times.push_back(ms_since(start));
    }
    std::printf("seal of a 1800-line part: median %.2f ms (goal: under 50)\n", median(times));
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 10, as is an argument of 5. The count
    // applies to the frame test alone; the seal test keeps its 15 runs.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    lab_frame(frames);
    seal_part(15);
    return 0;
}
