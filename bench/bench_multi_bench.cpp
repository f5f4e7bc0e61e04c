// The multi-person bench at its size of use: one screen frame off-screen
// (update and draw) with 3 people over a 1280x720 picture (median; the goal:
// under 8 ms), and one screenshot as the bench takes it (capture, bilinear
// resize to 1280 wide and JPEG at quality 85; printed). Run it from a
// Release build:
//   bench_multi_bench [frames]
#include "bench/MsSince.h"
#include "lab/BenchMulti.h"
#include "tests/lab/BenchRig.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tlw;
using namespace tlw::test;

namespace {

using SteadyClock = std::chrono::steady_clock;
using tlw::bench::ms_since;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Manual mode on footage: a 1280x720 colour picture and three people.
struct Scene : BenchRig {
    TempDir takes;
    Scene()
        : BenchRig(DisplayMode::OFFSCREEN)
    {
        const auto clip = footage(takes / "clip", 1000000, 1280, 720);
        plan({ { "manual", true }, { "live", { { "replay", clip.string() } } } });
        live.color.width = 1280;
        live.color.height = 720;
        live.color.rgba.resize(size_t(1280) * 720 * 4);
        for (size_t i = 0; i < live.color.rgba.size(); ++i)
            live.color.rgba[i] = static_cast<uint8_t>((i * 7) & 0xff);
        for (int p = 0; p < 3; ++p) {
            FakePerson person;
            person.id = p;
            for (int j = 0; j < 25; ++j)
                person.screen[size_t(j)] = { 0.2f + 0.3f * p + 0.004f * j, 0.2f + 0.03f * j };
            live.people[p] = person;
        }
    }
};

void frame(int frames)
{
    Scene scene;
    scene.open();
    scene.until(St::MANUAL, 5);
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
        const auto start = SteadyClock::now();
        scene.step();
        times.push_back(ms_since(start));
    }
    std::printf("bench screen frame (3 people over 1280x720): median %.2f ms (goal: under 8)\n", median(times));
}

void screenshot()
{
    Scene scene;
    scene.open();
    scene.until(St::MANUAL, 5);
    scene.bench().record_manual();
    // The first screenshot comes at the poll on or after 7.5 s of recording;
    // the frame that takes it, less a plain frame, is the screenshot's cost.
    std::vector<double> plain;
    double with_shot = 0;
    while (scene.bench().recording() && with_shot == 0) {
        const auto start = SteadyClock::now();
        scene.step();
        const double ms = ms_since(start);
        if (scene.bench().figures().shots.empty())
            plain.push_back(ms);
        else
            with_shot = ms;
    }
    std::printf("bench screenshot (capture, resize to 1280 wide, JPEG 85): %.1f ms (the frame %.1f ms, a plain one %.2f ms)\n",
        with_shot - median(plain), with_shot, median(plain));
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    frame(frames);
    screenshot();
    return 0;
}
