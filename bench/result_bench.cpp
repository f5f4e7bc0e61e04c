// result_bench: opening the result screen after a six-player game, each slot
// with a three-face strip, so that every face mask and the frame cut are made
// pixel by pixel; prints the milliseconds until the screen is built
// (goal: under 50 ms). Run from a Release build for times that mean something.
#include "game/ResultScreen.h"
#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "sensing/FaceStrip.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using BenchClock = std::chrono::steady_clock;

class ThreeFaces : public tlw::FaceStripSource {
public:
    ThreeFaces()
    {
        for (int i = 0; i < 3; ++i)
            frames.push_back(std::make_shared<tlw::StripFrame>(
                tlw::StripFrame { tlw::Image(256, 256, tlw::Color { uint8_t(90 + 50 * i), 60, 40, 255 }), 1.0 - 0.2 * i, "", 0.0 }));
    }
    bool has_best(int) const override { return true; }
    const tlw::Image* get_best(int) const override { return &best; }
    std::vector<std::shared_ptr<const tlw::StripFrame>> get_frames(int) const override { return frames; }

    tlw::Image best { 256, 256, tlw::Color { 200, 150, 120, 255 } };
    std::vector<std::shared_ptr<const tlw::StripFrame>> frames;
};

} // namespace

int main()
{
    using namespace tlw;
    namespace fs = std::filesystem;
    Log::set_min_level(LogLevel::WARN);
    const fs::path root = fs::temp_directory_path() / ("result_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "extracted_ui" / "Sprite");
    ::setenv("TLW_DATA", root.string().c_str(), 1);
    // A frame picture for the frame cut and the default face.
    (void)Image(380, 360, Color { 240, 200, 90, 255 }).save_png((root / "extracted_ui/Sprite/Quindrel_winnerprofile.png").string());
    (void)Image(128, 128, Color { 160, 160, 160, 255 }).save_png((root / "extracted_ui/Sprite/DefaultProfile.png").string());

    auto created = App::create(AppConfig { .display = DisplayMode::OFFSCREEN, .fixed_delta = 1.0 / 60, .vsync = false });
    if (!created) {
        std::fprintf(stderr, "result_bench: %s\n", created.error().c_str());
        return 1;
    }
    App& app = **created;
    PathsSetup setup;
    setup.tlw_data = root.string();
    setup.private_data = root / "private";
    auto& paths = app.add_service<Paths>(setup);
    paths.data_base = root.string();
    app.add_service<Assets>(app);
    auto& gs = app.add_service<GS>();
    const ThreeFaces faces;
    gs.result_activity_ids.assign(6, "");
    for (int slot = 0; slot < 6; ++slot) {
        const std::string id = "bench_" + std::to_string(slot);
        FaceStrip::save(slot, id, &faces, (root / "_DataBase").string());
        gs.result_scores.push_back(10 + slot);
        gs.result_stars.push_back(slot % 4);
        gs.result_activity_ids[static_cast<size_t>(slot)] = id;
    }
    app.change_screen(std::make_unique<Node>("before"));
    app.step();

    const auto start = BenchClock::now();
    auto& screen = app.open_screen<ResultScreen>();
    const double ms = std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
    std::printf("result screen built: %.1f ms (goal: under 50 ms), %zu winner faces, %zu participants\n", ms,
        screen.winner_face_count(), screen.celebration_entries().size());
    fs::remove_all(root);
    return 0;
}
