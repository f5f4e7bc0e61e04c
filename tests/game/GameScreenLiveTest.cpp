// Two players in front of the real sensing library: the hosted core plays a
// camera-replay folder made in the test from pose-builder recordings, the
// game screen reads it through the live body source and the judges' events.
// The core runs in real time, so the frames are paced to the wall clock.
#include "game/GameScreen.h"

#include "common/HInput.h"
#include "common/Sensor.h"
#include "platform/JsonFile.h"
#include "runtime/App.h"
#include "sensing/BodyView.h"
#include "sensing/SensorHost.h"
#include "sensing/ZysbSource.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"
#include "tests/zysb/LibraryFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tlw {
namespace {

namespace fs = std::filesystem;
constexpr double FRAME = 1.0 / 30.0;

fs::path demo_content()
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    return (source ? fs::path(source) : fs::current_path()) / "content";
}

// Runs one of the content tools built beside the test; true when it succeeded.
bool run_tool(const std::string& tool, const std::string& arguments, const fs::path& log)
{
    const std::string command = "'" + test::executable_folder() + "/" + tool + "' " + arguments + " > '" + log.string()
        + "' 2>&1";
    return std::system(command.c_str()) == 0;
}

// The app's services over the real library, a camera replay of two people
// made from the pose builder's recordings, and a game screen.
struct LiveGame {
    LiveGame(const std::string& game_id, const std::array<std::string, 2>& movements)
    {
        static int counter = 0;
        const std::string prefix = "g" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_";
        setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
        std::string error;
        auto loaded = zysb::ZysbLoader::load(test::executable_folder(), &error);
        if (!loaded) {
            ADD_FAILURE() << error;
            return;
        }
        factory = *loaded;

        const fs::path log = dir / "tools.log";
        const char* places[] = { "-0.6", "0.6" };
        std::string recordings;
        for (int i = 0; i < 2; ++i) {
            const fs::path csv = dir / ("person" + std::to_string(i) + ".csv");
            if (!run_tool("tlw-pose-builder", "--out '" + csv.string() + "' --x " + places[i] + " " + movements[size_t(i)],
                    log)) {
                ADD_FAILURE() << "pose builder failed";
                return;
            }
            recordings += " '" + csv.string() + "'";
        }
        const fs::path camera = dir / "camera";
        if (!run_tool("tlw-replay-maker", "--out '" + camera.string() + "'" + recordings, log)) {
            ADD_FAILURE() << "replay maker failed";
            return;
        }
        fs::create_directories(dir / "private");
        std::ofstream(dir / "private" / "replay_dir.txt") << camera.string() << "\n";

        App& app = h.app();
        gs = &app.add_service<GS>();
        gs->game_id = game_id;
        gs->test_mode = true;
        gs->live = true;
        gs->max_user = 2;
        gs->duration = 15.0;
        gs->duration_explicit = true;
        gs->session_id = "live2";
        gs->result_path = (dir / "r.json").string();
        PathsSetup paths;
        paths.tlw_data = demo_content().string();
        paths.private_data = dir / "private";
        app.add_service<Paths>(paths).SHOTS = (dir / "shots").string(); // never into the demo content
        app.add_service<Assets>(app);
        SensorReaders readers;
        readers.zyt = factory.make<zysb::ZysbZytSensor>("ZysbZytSensor");
        readers.canonical = factory.make<zysb::ZysbCanonicalSensor>("ZysbCanonicalSensor");
        readers.v1 = factory.make<zysb::ZysbSensor>("ZysbSensor");
        auto& sensor = app.add_service<Sensor>(&app, std::move(readers));
        input = &app.add_service<HInput>(factory.make<zysb::ZyibReader>("ZyibReader"));
        SensorHostSetup setup;
        setup.factory = factory;
        setup.private_data = dir / "private";
        setup.resources = dir / "resources";
        setup.max_players = [] { return 2; };
        app.add_service<SensorHost>(sensor, *input, *gs, std::move(setup));

        // What the judges emitted for each person while the game played.
        input->action.connect([this](const ActionEvent& e) {
            if (screen != nullptr && screen->playing() && e.name == "arm_curl_v3" && e.stage == HInput::STAGE_COMPLETE
                && e.person_id >= 0 && e.person_id < 2)
                ++completions[size_t(e.person_id)];
        });
        screen = &app.open_screen<GameScreen>();
        ready = true;
    }

    ~LiveGame() { unsetenv("ZYSB_CHANNEL_PREFIX"); }

    // Steps at the wall clock's pace until the game has ended.
    void play_to_end(double max_seconds = 40)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < int(max_seconds / FRAME) && !screen->state().finished; ++frame) {
            h.step();
            std::this_thread::sleep_until(start + std::chrono::duration<double>((frame + 1) * FRAME));
        }
    }

    test::TempDir dir;
    test::AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    zysb::ZysbFactory factory;
    GS* gs = nullptr;
    HInput* input = nullptr;
    GameScreen* screen = nullptr;
    std::array<int, 2> completions {};
    bool ready = false;
};

TEST(GameScreen, TwoPlayersAreScoredApartOnTheRealLibrary)
{
    LiveGame game("08TeaLift", { "idle:3 arm_curl:5", "idle:3 arm_curl:10" });
    ASSERT_TRUE(game.ready);
    game.play_to_end();
    ASSERT_TRUE(game.screen->state().finished);
    const auto& scores = game.screen->state().scores;
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0], game.completions[0]);
    EXPECT_EQ(scores[1], game.completions[1]);
    EXPECT_GT(scores[0], 0);
    EXPECT_GT(scores[1], 0);
    EXPECT_NE(scores[0], scores[1]);
}

TEST(GameScreen, TwoPlayersTouchApartOnTheRealLibrary)
{
    LiveGame game("03Lantern", { "idle:1 reach:12", "idle:1 reach:12" });
    ASSERT_TRUE(game.ready);
    game.play_to_end();
    ASSERT_TRUE(game.screen->state().finished);
    const auto& state = game.screen->state();
    EXPECT_GT(state.scores[0], 0);
    EXPECT_GT(state.scores[1], 0);
    // The second player has a body view of its own.
    ASSERT_EQ(state.extra_views.size(), 1u);
    EXPECT_EQ(state.extra_views[0]->face_slot, 1);
    const auto record = JsonFile::read(game.dir / "r.json");
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["scores"], nlohmann::json(state.scores));
}

} // namespace
} // namespace tlw
