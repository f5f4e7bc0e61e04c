// The skeleton view and the recorded skeleton source at their sizes of use:
// six views fed a moving body every frame, drawn off-screen (the goal: one
// frame at 60 Hz, under 16.7 ms, for up to six players), and a 10-minute
// recording (18,000 rows) loaded and sampled through (the goal: the load
// under 0.5 s). Run it from a Release build:
//   skeleton_bench [frames]
#include "bench/MsSince.h"
#include "bench/OffscreenBenchApp.h"
#include "runtime/App.h"
#include "sensing/ReplaySource.h"
#include "sensing/SkeletonView.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tlw;

namespace {

using Clock = std::chrono::steady_clock;
using tlw::bench::ms_since;

// A standing body around `x`, its arms and knees swinging with `t`.
std::vector<Vec2> body(float x, float t)
{
    const float s = std::sin(t * 3.0f) * 40.0f;
    const Vec2 at[21] = { { 0, 600 }, { 0, 500 }, { 0, 340 }, { 0, 280 }, { -100, 380 }, { -120 - s, 500 },
        { -130 - s, 610 - s }, { -132 - s, 640 - s }, { 100, 380 }, { 120 + s, 500 }, { 130 + s, 610 - s },
        { 132 + s, 640 - s }, { -50, 610 }, { -55, 780 + s * 0.3f }, { -60, 950 }, { -80, 990 }, { 50, 610 },
        { 55, 780 - s * 0.3f }, { 60, 950 }, { 80, 990 }, { 0, 370 } };
    std::vector<Vec2> p(25);
    for (int j = 0; j < 25; ++j)
        p[size_t(j)] = (j < 21 ? at[j] : at[j < 23 ? 7 : 11]) + Vec2 { x, std::sin(t) * 10.0f };
    return p;
}

void six_views(int frames)
{
    ManualClock clock;
    constexpr double STEP = 1.0 / 60.0;
    auto app = bench::offscreen_bench_app(clock, STEP, "six views");
    if (!app)
        return;
    std::vector<SkeletonView*> views;
    for (int i = 0; i < 6; ++i)
        views.push_back(&app->screen()->add<SkeletonView>());
    app->step();
    auto feed = [&](int frame) {
        for (size_t i = 0; i < views.size(); ++i)
            views[i]->set_points(body(260.0f + 280.0f * float(i), float(frame) / 60.0f + float(i)));
    };
    for (int f = 0; f < 30; ++f) { // warm-up
        feed(f);
        clock.advance(STEP);
        app->step();
    }
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        feed(f);
        clock.advance(STEP);
        app->step();
    }
    std::printf("six views: %.2f ms per frame (goal: under 16.7)\n", ms_since(start) / frames);
}

void ten_minute_recording()
{
    const auto path = std::filesystem::temp_directory_path() / "tlw_skeleton_bench.csv";
    {
        std::ofstream out(path);
        out << "time,joints\n";
        char field[32];
        for (int row = 0; row < 18000; ++row) {
            const double t = row / 30.0;
            std::snprintf(field, sizeof field, "%.4f", t);
            out << field;
            for (int j = 0; j < 25; ++j) {
                std::snprintf(field, sizeof field, ",%.5f,%.5f,%.5f", 0.1 * std::sin(t + j), 0.05 * j + 0.02 * std::cos(t),
                    2.5 + 0.01 * j);
                out << field;
            }
            out << "\n";
        }
    }
    ReplaySource source;
    auto start = Clock::now();
    const bool loaded = source.load_csv(path.string());
    const double load_ms = ms_since(start);
    start = Clock::now();
    double sum = 0;
    for (int frame = 0; frame < 18000; ++frame) {
        sum += source.sample(frame / 30.0)[0].x;
        sum += source.screen_points()[3].y;
    }
    const double sample_ms = ms_since(start);
    std::filesystem::remove(path);
    std::printf("ten-minute recording: %s, %zu frames, load %.1f ms (goal: under 500), "
                "sampling every frame %.3f ms in all (checksum %.1f)\n",
        loaded ? "loaded" : "NOT loaded", source.frames().size(), load_ms, sample_ms, sum);
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    six_views(frames);
    ten_minute_recording();
    return 0;
}
