// One game frame at its largest: six players, each with all 25 joints
// active, against 200 live targets, with 30 fireworks effects flying,
// off-screen. Prints the play step's time (the streams, the effects, the
// body frame and the hit tests; goal: within 4 ms), the draw time of the
// software renderer (reported without a goal: the users'
// renderer is a GPU one) and the heap allocations the hit tests make per
// frame (goal: none beyond the list of live targets, which is reused).
// Run it from a Release build:  game_frame_bench [frames]
#include "bench/BenchStats.h"
#include "bench/MsSince.h"
#include "bench/OffscreenBenchApp.h"
#include "game/GameScreen.h"
#include "runtime/App.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

namespace {

using tlw::bench::median;

std::atomic<long long> g_allocations { 0 };

} // namespace

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace tlw;

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
using tlw::bench::ms_since;

// Six people in a row along the bottom of the screen, their arms swinging,
// below the targets (so that nothing is hit and the 200 targets stay).
class SixPeople : public BodySource {
public:
    SixPeople()
    {
        tracked = true;
        p0_slot = 0;
    }
    WorldJoints sample(double t) override
    {
        m_t = t;
        return {};
    }
    double duration() const override { return 1.0e9; }
    ScreenPoints screen_points() const override { return person(0); }
    bool has_multi_points() const override { return true; }
    std::vector<std::optional<ScreenPoints>> multi_points() const override
    {
        std::vector<std::optional<ScreenPoints>> all;
        for (int i = 0; i < 6; ++i)
            all.push_back(person(i));
        return all;
    }

private:
    ScreenPoints person(int i) const
    {
        ScreenPoints p {};
        const float x = 200.0f + 300.0f * float(i);
        for (int j = 0; j < 25; ++j) {
            const float s = std::sin(float(m_t) * 2.0f + float(j)) * 30.0f;
            p[size_t(j)] = { x + float(j % 5) * 12.0f + s, 900.0f + float(j / 5) * 30.0f };
        }
        return p;
    }
    double m_t = 0.0;
};

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const fs::path base = fs::temp_directory_path() / "tlw_game_frame_bench";
    fs::remove_all(base);
    fs::create_directories(base / "Setting" / "TRILLOWEN");
    fs::create_directories(base / "extracted" / "Bench" / "textures");
    const fs::path art = fs::path(TLW_SOURCE_DIR) / "content" / "extracted" / "03Lantern" / "textures";
    fs::copy_file(art / "target_a.png", base / "extracted" / "Bench" / "textures" / "target_a.png");
    fs::copy_file(art / "hand.png", base / "extracted" / "Bench" / "textures" / "hand.png");
    // 200 targets over the upper part of the screen, one batch for the whole run.
    std::ofstream(base / "Setting" / "TRILLOWEN" / "Bench.json") << R"({
        "User": {"Action": "Touch", "JointImage": ["hand"], "JointSize": {"x": 4, "y": 6}},
        "Effect": {"Dic": {"FIREWORKS": []}},
        "Guest": {"ObjImage": ["target_a"], "Scale": [{"x": 2, "y": 2}, {"x": 3, "y": 3}],
            "Position": [{"x": 5, "y": 45}, {"x": 95, "y": 95}], "Overlap": 60, "Number": 200,
            "RegenerateInterval": 100000, "Duration": 100000, "Movement": "SWAY"}})";

    ManualClock clock;
    constexpr double STEP = 1.0 / 60.0;
    auto app = bench::offscreen_bench_app(clock, STEP, "game frame");
    if (!app)
        return 1;
    GS& gs = app->add_service<GS>();
    gs.game_id = "Bench";
    gs.max_user = 6;
    gs.target_joints = 33554431;
    gs.replay_file = "03Lantern_demo"; // a body source, then six people in its place
    gs.result_path = (base / "r.json").string();
    PathsSetup setup;
    setup.tlw_data = base.string();
    setup.private_data = base / "private";
    Paths& paths = app->add_service<Paths>(setup);
    paths.REPLAYS = (fs::path(TLW_SOURCE_DIR) / "content" / "replays").string();
    app->add_service<Assets>(*app);
    auto& screen = app->open_screen<GameScreen>();
    screen.state().replay = std::make_unique<SixPeople>();
    for (int f = 0; f < 60; ++f) { // the batch comes after 0.5 s
        clock.advance(STEP);
        app->step();
    }
    const size_t targets = screen._live_targets().size();

    std::vector<double> update_ms;
    std::vector<double> draw_ms;
    long long hit_allocations = 0;
    const auto joints = screen._active_joints();
    Effects& effects = *screen.state().effects;
    for (int f = 0; f < frames; ++f) {
        // 30 live fireworks effects, made anew each second (outside the
        // timed parts) so that their bursts are always flying.
        if (f % 60 == 0) {
            effects.clear();
            clock.advance(STEP);
            app->step();
        }
        for (int i = effects.active_count(); i < Effects::ACTIVE_MAX; ++i)
            effects.play({ 200.0f + 50.0f * float(i), 300.0f + 10.0f * float(i % 7) });
        auto start = Steady::now();
        screen.update(STEP);
        update_ms.push_back(ms_since(start));

        // The hit tests alone, once more, counting the heap allocations.
        const long long before = g_allocations.load();
        for (const auto& player : screen.state().players) {
            for (int j : joints)
                screen._check_touch(player.pts[size_t(j)], player.slot);
        }
        hit_allocations += g_allocations.load() - before;

        start = Steady::now();
        app->capture();
        draw_ms.push_back(ms_since(start));
    }
    std::printf("game frame: 6 players x %zu active joints, %zu live targets, 30 fireworks effects, %d frames\n",
        joints.size(), targets,
        frames);
    std::printf("update: %.3f ms median, %.3f ms p99 (goal: within 4)\n", median(update_ms), tlw::bench::quantile(update_ms, 0.99));
    std::printf("draw: %.3f ms median (software renderer, read-back included; no goal)\n", median(draw_ms));
    std::printf("hit tests: %.2f heap allocations per frame (goal: 0 beyond the reused list of live targets)\n",
        double(hit_allocations) / frames);
    fs::remove_all(base);
    return 0;
}
