// The coach hint with a hint showing and the arrow's shine sweeping: one frame
// of note_points (the shine reshades the arrow every frame) and its draw, off
// screen, against the same empty frame without the hint. Run it from a
// Release build, from the build's bin folder (the arrow picture and the cue
// are the packaged ones beside it):
//   coach_hint_bench [frames]
// Goal: the hint's own share under 1 ms.
#include "bench/MsSince.h"
#include "bench/OffscreenBenchApp.h"
#include "game/CoachHint.h"
#include "runtime/App.h"
#include "runtime/ShadedImage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tlw;

namespace {

using Clock = std::chrono::steady_clock;
using tlw::bench::ms_since;

constexpr double FRAME = 1.0 / 30.0;

double frames_ms(App& app, ManualClock& clock, CoachHint* hint, const std::vector<Vec2>& points, int frames)
{
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        if (hint != nullptr)
            hint->note_points(points, FRAME);
        clock.advance(FRAME);
        app.step();
    }
    return ms_since(start) / frames;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    ManualClock clock;
    auto app = bench::offscreen_bench_app(clock, FRAME, "coach hint");
    if (!app)
        return 1;
    std::vector<Vec2> points(25, Vec2 { 960, 540 });
    points[9] = { 1120, 550 };
    points[11] = { 1130, 680 };
    app->step();
    const double empty = frames_ms(*app, clock, nullptr, points, frames);

    auto& hint = app->screen()->add<CoachHint>();
    hint.action_name = "arm_curl_v3";
    app->step();
    for (double p : { 0.72, 0.7, 0.74 }) {
        hint.note_event("arm_curl_v3", 1, p, 11);
        hint.note_points(points, FRAME);
    }
    if (!hint.showing || hint.arrow() == nullptr) {
        std::printf("coach hint: the hint did not show with its arrow (run from the build's bin folder)\n");
        return 1;
    }
    // Hold the hint up for the whole run: the hold would end it after 5 s.
    double showing = 0;
    int done = 0;
    while (done < frames) {
        const int batch = std::min(frames - done, 100);
        showing += frames_ms(*app, clock, &hint, points, batch) * batch;
        done += batch;
        if (!hint.showing) {
            hint.note_untracked(FRAME);
            break;
        }
    }
    showing /= std::max(1, done);
    std::printf("coach hint: %.3f ms per frame with the hint and its shine, %.3f ms for the same frame without "
                "it; the hint's share %.3f ms (goal: under 1 ms)\n",
        showing, empty, showing - empty);
    return 0;
}
