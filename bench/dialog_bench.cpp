// dialog_bench: the dialog box and the tutor player, off-screen.
//  - A box typing a 200-character line: its frame cost against an idle box,
//    and the text layouts made while it types, printed as
//    "typing: <n> layouts after the first" (goal: 0; typing moves only the
//    visible-character count).
//  - show_action of a 101-frame classic clip, cold and again through the
//    Assets texture cache, and the heap allocations of a stepping frame,
//    printed as "tutor step: <n> allocations per frame" (goal: 0).
// Run from a Release build for times that mean something.
#include "bench/MsSince.h"
#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/DialogSystem.h"
#include "shell/TutorPlayer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace {

std::atomic<long> g_allocations { 0 };

using BenchClock = std::chrono::steady_clock;
using tlw::bench::ms_since;

double frame_ms(tlw::App& app, int frames)
{
    auto start = BenchClock::now();
    for (int i = 0; i < frames; ++i)
        app.step();
    return ms_since(start) / frames;
}

} // namespace

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main()
{
    using namespace tlw;
    Log::set_min_level(LogLevel::WARN);
    auto created = App::create(AppConfig { .display = DisplayMode::OFFSCREEN, .fixed_delta = 1.0 / 60, .vsync = false });
    if (!created) {
        std::fprintf(stderr, "dialog_bench: %s\n", created.error().c_str());
        return 1;
    }
    App& app = **created;
    app.change_screen(std::make_unique<Node>("bench"));
    app.step();
    app.add_service<Assets>(app);

    // The dialog box.
    auto& box = app.screen()->add<DialogSystem>();
    app.step(); // enters, reads its art
    box.start_flow({ { "Idle", 1000, {}, {} } });
    box.skip();
    double idle = frame_ms(app, 120);
    std::string line;
    for (int i = 0; i < 20; ++i)
        line += "慢慢把手臂舉高，再放下。a b "; // ten characters a piece
    box.start_flow({ { line, 1000, {}, {} } });
    app.step();
    size_t first = box.content_label()->layouts_made();
    double typing = frame_ms(app, int(200 / DialogSystem::CHARS_PER_SEC * 60) - 2);
    size_t after = box.content_label()->layouts_made() - first;
    std::printf("dialog frame: idle %.3f ms, typing %.3f ms\n", idle, typing);
    std::printf("typing: %zu layouts after the first\n", after);
    box.stop();

    // The tutor player with a 101-frame clip in a folder of its own.
    auto root = std::filesystem::temp_directory_path() / "tlw-dialog-bench-ui";
    std::filesystem::create_directories(root / "tutorial/Bench");
    for (int i = 0; i < 101; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Bench_%03d.png", i);
        Image frame(240, 360, { uint8_t(i * 2), 80, 160, 255 });
        if (!frame.save_png((root / "tutorial/Bench" / name).string()))
            return 1;
    }
    std::FILE* manifest = std::fopen((root / "tutorial/manifest.json").string().c_str(), "w");
    if (!manifest)
        return 1;
    std::fputs(R"({"classic": {"Bench": {"frames": 101}}})", manifest);
    std::fclose(manifest);
    auto& player = app.screen()->add<TutorPlayer>();
    player.ui_root = root.string();
    auto start = BenchClock::now();
    player.show_action("Bench");
    double cold = ms_since(start);
    player.hide_tutor();
    start = BenchClock::now();
    player.show_action("Bench");
    double cached = ms_since(start);
    std::printf("show_action of 101 frames: cold %.1f ms, cached %.3f ms\n", cold, cached);
    for (int i = 0; i < 30; ++i)
        player.advance_time(1.0 / 60); // warm up
    long before = g_allocations.load();
    const int FRAMES = 600;
    for (int i = 0; i < FRAMES; ++i)
        player.advance_time(1.0 / 60);
    long allocations = g_allocations.load() - before;
    std::printf("tutor step: %ld allocations per frame\n", allocations / FRAMES);
    std::filesystem::remove_all(root);
    return 0;
}
