// The video avatar's toon look, the face pipeline and the paper doll at
// their sizes of use. Run it from a Release build:
//   face_bench [repeats]
// - toon: the look on one 1280x720 matted picture (goal: under 33 ms, one
//   camera frame at 30 frames a second, on one core);
// - sampling pass: make_tile and add_sample for six players on a 1280x720
//   frame (goal: under 4 ms, a quarter of a 60 Hz frame);
// - six paper dolls placed each frame, and the frame drawn off-screen;
// - saving six slots of 20 frames at a game's end.
#include "bench/MsSince.h"
#include "bench/OffscreenBenchApp.h"
#include "runtime/App.h"
#include "sensing/AvatarView.h"
#include "sensing/FaceArchive.h"
#include "sensing/FaceCapture.h"
#include "sensing/FaceStrip.h"
#include "sensing/MatteView.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace tlw;

namespace {

using Clock = std::chrono::steady_clock;
using tlw::bench::ms_since;

constexpr int W = 1280;
constexpr int H = 720;

// Six people standing side by side, their heads at (160 + 192 i, 200), matted in alpha.
Vec2 head_of(int i) { return { 160.0f + 192.0f * float(i), 200.0f }; }

Image matted_frame()
{
    Image frame(W, H, { 30, 140, 40, 0 });
    for (int i = 0; i < 6; ++i) {
        const Vec2 head = head_of(i);
        for (int y = 100; y < H; ++y) {
            for (int x = int(head.x) - 80; x < int(head.x) + 80; ++x) {
                const bool in_head = std::hypot(x - head.x, y - head.y) < 60;
                const bool in_body = y > 260 && std::fabs(x - head.x) < 70;
                if (in_head || in_body)
                    frame.set_pixel(x, y, { uint8_t(150 + x % 80), uint8_t(110 + y % 60), 90, 255 });
            }
        }
    }
    return frame;
}

void toon(const Image& frame, int repeats)
{
    const ToonLook look = *MatteView::toon_variant("C");
    Image out;
    look.apply(frame, out); // warm-up, and the output's memory
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i)
        look.apply(frame, out);
    std::printf("toon: %.2f ms per picture (goal: under 33)\n", ms_since(start) / repeats);
}

void sampling_pass(const Image& frame, int repeats)
{
    FaceArchive archive(6, 60.0);
    int tiles = 0;
    const auto start = Clock::now();
    for (int pass = 0; pass < repeats; ++pass) {
        for (int slot = 0; slot < 6; ++slot) {
            const Vec2 head = head_of(slot);
            auto tile = FaceCapture::make_tile(&frame, head, head + Vec2 { 0, 60 }, { head.x - 70, 100, 140, 620 }, true);
            if (tile) {
                archive.add_sample(slot, &*tile, pass * 1.0);
                ++tiles;
            }
        }
    }
    std::printf("sampling pass: %.3f ms (goal: under 4; %d tiles)\n", ms_since(start) / repeats, tiles);
}

void save_six_slots(const Image& frame)
{
    FaceArchive archive(6, 60.0);
    for (int second = 0; second < 120; ++second)
        for (int slot = 0; slot < 6; ++slot) {
            const Vec2 head = head_of(slot);
            auto tile = FaceCapture::make_tile(&frame, head, head + Vec2 { 0, 60 }, {}, true);
            if (tile)
                archive.add_sample(slot, &*tile, second * 3.0);
        }
    const auto root = std::filesystem::temp_directory_path() / "tlw_face_bench";
    std::filesystem::remove_all(root);
    int frames = 0;
    const auto start = Clock::now();
    for (int slot = 0; slot < 6; ++slot)
        frames += FaceStrip::save(slot, "face_bench", &archive, root.string(), 100 + slot).frame_count;
    const double ms = ms_since(start);
    std::filesystem::remove_all(root);
    std::printf("saving six slots: %.1f ms for %d frames\n", ms, frames);
}

// A standing body around `x`, its arms swinging with `t`.
std::vector<Vec2> body(float x, float t)
{
    const float s = std::sin(t * 3.0f) * 40.0f;
    const Vec2 at[21] = { { 0, 600 }, { 0, 500 }, { 0, 340 }, { 0, 280 }, { -100, 380 }, { -120 - s, 500 },
        { -130 - s, 610 - s }, { -132 - s, 640 - s }, { 100, 380 }, { 120 + s, 500 }, { 130 + s, 610 - s },
        { 132 + s, 640 - s }, { -50, 610 }, { -55, 780 }, { -60, 950 }, { -80 + s, 990 }, { 50, 610 },
        { 55, 780 }, { 60, 950 }, { 80 - s, 990 }, { 0, 370 } };
    std::vector<Vec2> p(25);
    for (int j = 0; j < 25; ++j)
        p[size_t(j)] = (j < 21 ? at[j] : at[j < 23 ? 7 : 11]) + Vec2 { x, 0 };
    return p;
}

void six_paper_dolls(int frames)
{
    ManualClock clock;
    constexpr double STEP = 1.0 / 60.0;
    auto app = bench::offscreen_bench_app(clock, STEP, "six paper dolls");
    if (!app)
        return;
    std::vector<AvatarView*> dolls;
    for (int i = 0; i < 6; ++i)
        dolls.push_back(&app->screen()->add<AvatarView>());
    app->step();
    double placing = 0;
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        const auto place_start = Clock::now();
        for (size_t i = 0; i < dolls.size(); ++i)
            dolls[i]->set_points(body(260.0f + 280.0f * float(i), float(f) / 60.0f + float(i)));
        placing += ms_since(place_start);
        clock.advance(STEP);
        app->step();
    }
    std::printf("six paper dolls: placing %.4f ms per frame; the whole off-screen frame, drawn by SDL's "
                "software renderer, %.2f ms\n",
        placing / frames, ms_since(start) / frames);
}

} // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const Image frame = matted_frame();
    toon(frame, repeats);
    sampling_pass(frame, repeats * 10);
    six_paper_dolls(repeats * 10);
    save_six_slots(frame);
    return 0;
}
