// The replay lab at its sizes of use: one re-judge pass over a 30-s motion
// recording of 60 lines a second through three lanes (every step of the
// threshold editor's sliders runs one; the goal: under 10 ms), one slider
// step of the threshold editor (the value handed to the judges, the re-judge
// pass and the frame refresh with its probe rows; the goal: under 16 ms), and
// one playback frame off-screen with the views, the 3D figure placed and drawn.
// Medians over the runs. Run it from a Release build:
//   replay_lab_bench [runs]
#include "bench/BenchStats.h"
#include "bench/MsSince.h"
#include "lab/MotionRecording.h"
#include "lab/ReplayLabScreen.h"
#include "lab/ReplayLabSession.h"
#include "lab/ReplayLabThresholds.h"
#include "shell/GS.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"
#include "zysb/ZytReplay.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

using namespace tlw;
using namespace tlw::test;

namespace {

using tlw::bench::median;
using Clock = std::chrono::steady_clock;
using tlw::bench::ms_since;

// A standing person curling the right arm once every 3 s, for `seconds` at 60 lines a second.
std::string curling_recording(double seconds)
{
    std::string text;
    const int lines = int(seconds * 60);
    for (int i = 0; i < lines; ++i) {
        const double t = i / 60.0;
        const float bend = float(0.5 - 0.5 * std::cos(2 * M_PI * t / 3.0)); // 0 straight .. 1 curled
        WorldJoints j {};
        const Vec3 base { 0, 0.9f, 2.2f };
        const Vec3 points[25] = { { 0, 0, 0 }, { 0, 0.3f, 0 }, { 0, 0.6f, 0 }, { 0, 0.75f, 0 }, { -0.2f, 0.52f, 0 },
            { -0.24f, 0.26f, 0 }, { -0.25f, 0.02f, 0 }, { -0.25f, -0.04f, 0 }, { 0.2f, 0.52f, 0 },
            { 0.24f, 0.26f, 0 }, { 0.25f, 0.02f + 0.4f * bend, -0.24f * bend }, { 0.25f, -0.04f + 0.46f * bend, -0.26f * bend },
            { -0.1f, -0.05f, 0 }, { -0.11f, -0.45f, 0 }, { -0.11f, -0.85f, 0 }, { -0.11f, -0.9f, -0.1f },
            { 0.1f, -0.05f, 0 }, { 0.11f, -0.45f, 0 }, { 0.11f, -0.85f, 0 }, { 0.11f, -0.9f, -0.1f },
            { 0, 0.52f, 0 }, { -0.25f, -0.1f, 0 }, { -0.22f, -0.05f, 0 }, { 0.25f, -0.1f + 0.5f * bend, -0.28f * bend },
            { 0.22f, -0.05f + 0.45f * bend, -0.25f * bend } };
        for (int k = 0; k < 25; ++k)
            j[std::size_t(k)] = base + points[k];
        text += (i ? "\n" : "") + MotionRecording::line(10000 + std::llround(t * 1000), j, { 0, 0 });
    }
    return text;
}

void rejudge(const std::filesystem::path& file, int runs)
{
    zysb::ZytReplayJudges judges;
    ReplayLabSession session(&judges);
    session.load_file(file.string());
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        session.rejudge();
        times.push_back(ms_since(start));
    }
    std::printf("re-judge pass (%zu frames, %zu lanes: %s): median %.2f ms (goal: under 10)\n",
        session.frames().size(), session.lanes().size(), session.stat().c_str(), median(times));
}

void slider_step(const std::filesystem::path& folder, int runs)
{
    AppHarness h;
    h.app().add_service<GS>();
    ReplayLabSetup setup;
    setup.replay = std::make_shared<zysb::ZytReplayJudges>();
    setup.arguments = { "rec=" + folder.string() };
    setup.private_data = folder / "private";
    setup.resources = folder / "bin";
    auto& screen = h.app().open_screen<ReplayLabScreen>(std::move(setup));
    h.step();
    const std::string lane = screen.session().visible_lanes().empty() ? "" : screen.session().visible_lanes().front();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        if (!screen.thresholds().change(lane, "difficulty", run % 2 ? 50 : 51)) {
            std::printf("slider step: no difficulty row on lane \"%s\"\n", lane.c_str());
            return;
        }
        times.push_back(ms_since(start));
    }
    std::printf("slider step (set_param, re-judge pass of %zu frames with %zu lanes, frame refresh): median %.2f ms "
                "(goal: under 16)\n",
        screen.session().frames().size(), screen.session().lanes().size(), median(times));
}

void playback_frame(const std::filesystem::path& folder, int frames)
{
    AppHarness h;
    h.app().add_service<GS>();
    ReplayLabSetup setup;
    setup.replay = std::make_shared<zysb::ZytReplayJudges>();
    setup.arguments = { "rec=" + folder.string() };
    setup.private_data = folder / "private";
    setup.resources = folder / "bin";
    auto& screen = h.app().open_screen<ReplayLabScreen>(std::move(setup));
    h.step();
    screen.toggle_playback();
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
        const auto start = Clock::now();
        h.step();
        times.push_back(ms_since(start));
    }
    std::printf("replay lab playback frame (views, 3D placing and drawing, %zu frames loaded): median %.2f ms\n",
        screen.session().frames().size(), median(times));
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    TempDir dir;
    const auto file = dir / "rec_20260905T101530_arm_curl_p0.csv";
    std::ofstream(file, std::ios::binary) << curling_recording(30);
    rejudge(file, runs);
    slider_step(dir.path(), runs);
    playback_frame(dir.path(), runs * 4);
    return 0;
}
