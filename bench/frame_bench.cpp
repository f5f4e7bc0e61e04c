// frame_bench: the cost of one 1920x1080 off-screen frame drawn through the
// runtime's node tree against the same draws made with bare SDL calls. Both
// paths must give the same pixel checksum; the report gives the median frame
// time of each over the frames run (at least 200) and their ratio.
//
//   frame_bench [frames] [case name]
//
// Run it from an optimised build: a sanitizer build slows our code far more
// than the system's SDL and says little about the ratio.
#include "bench/BenchStats.h"
#include "bench/FrameBenchCase.h"
#include "runtime/App.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using tlw::bench::median;

constexpr int MIN_FRAMES = 200;
constexpr int WARM_UP_FRAMES = 10;
constexpr double DELTA = 1.0 / 60.0;

std::vector<std::unique_ptr<FrameBenchCase>> all_cases()
{
    std::vector<std::unique_ptr<FrameBenchCase>> cases;
    cases.push_back(make_sprites_text_shapes_case());
    cases.push_back(make_particles_video_case());
    return cases;
}

uint64_t checksum(const uint32_t* pixels, size_t count)
{
    uint64_t hash = 1469598103934665603ull; // FNV-1a over the pixels' bytes
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    for (size_t i = 0; i < count * 4; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

template<typename F>
double milliseconds(F&& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void bare_frame(FrameBenchCase& scene, SDL_Renderer* renderer)
{
    scene.step_bare(DELTA);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    scene.draw_bare(renderer);
    SDL_RenderPresent(renderer);
}

std::optional<uint64_t> bare_checksum(FrameBenchCase& scene, SDL_Renderer* renderer)
{
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    scene.draw_bare(renderer);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
        return std::nullopt;
    return checksum(pixels.data(), pixels.size());
}

// Runs one case in a fresh app; false when the two paths drew different pixels.
bool run_case(FrameBenchCase& scene, int frames)
{
    tlw::ManualClock clock;
    tlw::AppConfig config;
    config.title = "frame_bench";
    config.display = tlw::DisplayMode::OFFSCREEN;
    config.fixed_delta = DELTA;
    config.clock = &clock;
    config.vsync = false;
    auto created = tlw::App::create(config);
    if (!created) {
        std::fprintf(stderr, "frame_bench: the app did not start: %s\n", created.error().c_str());
        return false;
    }
    tlw::App& app = **created;
    SDL_Renderer* renderer = app.renderer();
    scene.build(app, *app.screen());

    auto runtime_frame = [&] {
        clock.advance(DELTA);
        app.step();
    };
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        runtime_frame();
        bare_frame(scene, renderer);
    }
    // Interleaved, so that anything else the machine does weighs on both alike.
    std::vector<double> runtime_ms, bare_ms;
    for (int i = 0; i < frames; ++i) {
        runtime_ms.push_back(milliseconds(runtime_frame));
        bare_ms.push_back(milliseconds([&] { bare_frame(scene, renderer); }));
    }

    auto captured = app.capture();
    auto bare_sum = bare_checksum(scene, renderer);
    if (!captured || !bare_sum) {
        std::fprintf(stderr, "frame_bench: the frame could not be read back\n");
        return false;
    }
    uint64_t runtime_sum = checksum(captured->argb.data(), captured->argb.size());
    double runtime_median = median(runtime_ms), bare_median = median(bare_ms);
    std::printf("case %s: %s, %d frames\n", scene.name().c_str(), scene.description().c_str(), frames);
    std::printf("runtime median: %.3f ms\n", runtime_median);
    std::printf("bare median: %.3f ms\n", bare_median);
    std::printf("checksum runtime %016llx, bare %016llx%s\n", static_cast<unsigned long long>(runtime_sum),
        static_cast<unsigned long long>(*bare_sum), runtime_sum == *bare_sum ? " (same)" : " (DIFFERENT)");
    std::printf("ratio runtime/bare: %.3f\n", bare_median > 0 ? runtime_median / bare_median : 0.0);
    std::fflush(stdout);
    return runtime_sum == *bare_sum;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = argc > 1 ? std::max(MIN_FRAMES, std::atoi(argv[1])) : 240;
    const char* only = argc > 2 ? argv[2] : nullptr;
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    bool same = true;
    int ran = 0;
    for (auto& scene : all_cases()) {
        if (only && scene->name() != only)
            continue;
        same = run_case(*scene, frames) && same;
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "frame_bench: no case named %s\n", only ? only : "");
        return 2;
    }
    return same ? 0 : 1;
}
