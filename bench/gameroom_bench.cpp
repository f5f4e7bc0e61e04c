// gameroom_bench: the game room over a generated catalogue of 170 topics,
// each with an icon, at 1920 x 1080 off-screen. Prints the milliseconds from
// opening the room to its first drawn frame (goal: under 100 ms) and the
// longest frame while the icons fill in, six a frame (goal: under 33 ms).
// Run from a Release build for times that mean something:
// `gameroom_bench [topics]`.
#include "platform/Files.h"
#include "room/GameRoom.h"
#include "room/GameTaxonomy.h"
#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace tlw;
using BenchClock = std::chrono::steady_clock;

double since(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// A content base of `count` topics over every category, a 256 x 256 icon each,
// every other one extracted and every third one recorded.
bool make_catalogue(const std::filesystem::path& base, int count)
{
    nlohmann::json topics = nlohmann::json::array();
    nlohmann::json index = nlohmann::json::object();
    const int actions[] = { 0, 1, 2, 9, 10, 12, 13, 103 };
    for (int i = 0; i < count; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "%03dBench", i);
        topics.push_back({ { "Id", id }, { "Title", { { "tw", std::string("遊戲") + id } } }, { "Action", actions[i % 8] } });
        Image icon(256, 256, Color { uint8_t(40 + i % 200), 120, uint8_t(200 - i % 150), 255 });
        if (!Files::make_folders(base / "ProgramIcon") || !icon.save_png((base / "ProgramIcon" / (std::string(id) + ".png")).string()))
            return false;
        if (i % 2 == 0 && !Files::make_folders(base / "extracted" / id / "textures"))
            return false;
        if (i % 3 == 0)
            index[id] = nlohmann::json::array({ { { "base", std::string(id) + "_rec" }, { "frames", 300 } } });
    }
    return Files::make_folders(base / "Setting") && Files::make_folders(base / "replays")
        && Files::write_text(base / "Setting" / "_trillowen.json", nlohmann::json { { "Topics", topics } }.dump())
        && Files::write_text(base / "replays" / "index.json", index.dump());
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 170;
    Log::set_min_level(LogLevel::WARN);
    const auto folder = std::filesystem::temp_directory_path() / "gameroom_bench";
    (void)Files::remove_tree(folder);
    if (!make_catalogue(folder / "content", count)) {
        std::fprintf(stderr, "gameroom_bench: cannot write the catalogue under %s\n", folder.string().c_str());
        return 1;
    }
    auto created = App::create(AppConfig { .display = DisplayMode::OFFSCREEN, .fixed_delta = 1.0 / 60, .vsync = false });
    if (!created) {
        std::fprintf(stderr, "gameroom_bench: %s\n", created.error().c_str());
        return 1;
    }
    App& app = **created;
    PathsSetup paths_setup;
    paths_setup.tlw_data = (folder / "content").generic_string();
    paths_setup.private_data = folder / "private";
    Paths& paths = app.add_service<Paths>(paths_setup);
    app.add_service<GS>();
    app.add_service<Assets>(app);
    app.add_service<GameTaxonomy>(GameTaxonomy::setup_for(folder / "resources", paths.manifest, ""));
    app.change_screen(std::make_unique<Node>("bench"));
    app.step();

    const auto opened = BenchClock::now();
    auto& room = app.open_screen<GameRoom>();
    app.step();
    const double first = since(opened);
    double longest = 0;
    int frames = 0;
    while (room.queued_icons() > 0 && frames < 1000) {
        const auto start = BenchClock::now();
        app.step();
        longest = std::max(longest, since(start));
        ++frames;
    }
    std::printf("gameroom_bench: %d topics, %zu cards\n", count, room.cards().size());
    std::printf("first frame %.1f ms (goal < 100)\n", first);
    std::printf("longest frame while the icons fill in %.1f ms over %d frames (goal < 33)\n", longest, frames);
    (void)Files::remove_tree(folder);
    return 0;
}
