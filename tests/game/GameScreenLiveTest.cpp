// Two players in front of the real sensing library: the hosted core plays a
// camera-replay folder (made in the test from pose-builder recordings, or the
// demo content's two-person one), the game screen reads it through the live
// body source and the judges' events.
// The core runs in real time, so the frames are paced to the wall clock.
#include "game/GameScreen.h"

#include "common/HInput.h"
#include "game/Celebration.h"
#include "game/ResultArt.h"
#include "game/ResultScreen.h"
#include "common/Sensor.h"
#include "platform/JsonFile.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "sensing/BodyView.h"
#include "sensing/FaceStripReader.h"
#include "sensing/SensorHost.h"
#include "sensing/ZysbSource.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "shell/ScreenRegistry.h"
#include "tests/game/GameFrame.h"
#include "tests/support/AppHarness.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/SourceRoot.h"
#include "tests/support/TempDir.h"
#include "tests/zysb/LibraryFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace tlw {
namespace {

namespace fs = std::filesystem;
using test::FRAME;

fs::path demo_content() { return test::source_root() / "content"; }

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
    // A camera replay made from two pose-builder recordings of these movements,
    // or, with no movements, the demo content's two-person folder.
    // Outside test mode the private data folder is the test's own.
    // `camera_options` go to the replay maker (such as "--color").
    // `players` score slots; the result screen follows the game end.
    LiveGame(const std::string& game_id, const std::array<std::string, 2>& movements, bool test_mode = true,
        const std::string& camera_options = "", int players = 2)
    {
        if (!test_mode)
            private_data.emplace("TLW_PRIVATE_DATA", (dir / "private").string());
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
        fs::path camera = demo_content() / "camera_replays" / "two_people";
        for (int i = 0; i < 2 && !movements[0].empty(); ++i) {
            const fs::path csv = dir / ("person" + std::to_string(i) + ".csv");
            if (!run_tool("tlw-pose-builder", "--out '" + csv.string() + "' --x " + places[i] + " " + movements[size_t(i)],
                    log)) {
                ADD_FAILURE() << "pose builder failed";
                return;
            }
            recordings += " '" + csv.string() + "'";
        }
        if (!recordings.empty() && !run_tool("tlw-replay-maker", "--out '" + (dir / "camera").string() + "' " + camera_options + recordings, log)) {
            ADD_FAILURE() << "replay maker failed";
            return;
        }
        if (!recordings.empty())
            camera = dir / "camera";
        fs::create_directories(dir / "private");
        std::ofstream(dir / "private" / "replay_dir.txt") << camera.string() << "\n";

        App& app = h.app();
        gs = &app.add_service<GS>();
        gs->game_id = game_id;
        gs->test_mode = test_mode;
        gs->live = true;
        gs->max_user = players;
        gs->duration = 15.0;
        gs->duration_explicit = true;
        gs->session_id = "live2";
        gs->result_path = (dir / "r.json").string();
        PathsSetup paths;
        paths.tlw_data = demo_content().string();
        paths.private_data = dir / "private";
        app.add_service<Paths>(paths).SHOTS = (dir / "shots").string(); // never into the demo content
        app.add_service<Assets>(app);
        app.add_service<ScreenRegistry>(app).add(
            ResultScreen::KEY, [](const LoadedImages&) { return std::make_unique<ResultScreen>(); });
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
        if (!test_mode) {
            // What the tracking wait would do: play starts once the core delivers.
            app.open_screen<Node>("waiting");
            const auto start = std::chrono::steady_clock::now();
            for (int frame = 0; frame < int(10.0 / FRAME) && !sensor.is_active(); ++frame) {
                h.step();
                std::this_thread::sleep_until(start + std::chrono::duration<double>((frame + 1) * FRAME));
            }
        }
        screen = &app.open_screen<GameScreen>();
        if (!test_mode)
            h.step(); // the screen change applies at the end of a frame once frames run
        ready = true;
    }

    ~LiveGame() { unsetenv("ZYSB_CHANNEL_PREFIX"); }

    // After the game end: steps until the result screen is open, then `seconds` more.
    ResultScreen* open_result(double seconds)
    {
        screen = nullptr; // the game screen goes with the change
        if (!h.step_until([&] { return dynamic_cast<ResultScreen*>(h.app().screen()) != nullptr; }, int(10 / FRAME)))
            return nullptr;
        h.advance(seconds);
        return dynamic_cast<ResultScreen*>(h.app().screen());
    }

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
    std::optional<test::EnvGuard> private_data;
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
    // Outside test mode a live game records its skeleton under the activity key.
    LiveGame game("03Lantern", { "", "" }, false);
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
    const fs::path recording = game.dir / "private" / "raw_skeleton" / (game.gs->activity_key + ".csv");
    // The game end has stopped the recording and kept it.
    EXPECT_EQ(game.h.app().service<SensorHost>()->stop_skeleton_recording(), "");
    EXPECT_TRUE(fs::exists(recording) || fs::exists(recording.string() + ".lzma")) << recording;
}

TEST(GameScreen, ALiveGameSavesTheFacesOfBothPlayers)
{
    test::TempDir base;
    test::EnvGuard data("TLW_DATA", base.path().string());
    LiveGame game("08TeaLift", { "idle:3 arm_curl:5", "idle:3 arm_curl:10" }, true, "--color");
    ASSERT_TRUE(game.ready);
    game.play_to_end();
    ASSERT_TRUE(game.screen->state().finished);
    const auto& ids = game.gs->result_activity_ids;
    EXPECT_EQ(ids, (std::vector<std::string> { "live2_0", "live2_1", "", "", "", "" }));
    const fs::path profile = base / "_DataBase" / "UserProfile";
    EXPECT_TRUE(fs::exists(profile / "0.png"));
    EXPECT_TRUE(fs::exists(profile / "1.png"));
    EXPECT_TRUE(fs::exists(profile / "live2_0" / "faces_v1.png"));
    EXPECT_TRUE(fs::exists(profile / "live2_0" / "faces_v1.json"));
    EXPECT_FALSE(game.screen->state().faces.has_archive()) << "disposed once saved";
}

TEST(GameScreen, AfterALiveGameWithFacesTheResultScreenShowsTheStripAndOnePuppet)
{
    test::TempDir base;
    test::EnvGuard data("TLW_DATA", base.path().string());
    LiveGame game("08TeaLift", { "idle:3 arm_curl:5", "idle:3 arm_curl:10" }, true, "--color", 1);
    ASSERT_TRUE(game.ready);
    game.play_to_end();
    ASSERT_TRUE(game.screen->state().finished);
    ASSERT_EQ(game.gs->result_scores.size(), 1u);
    const int64_t score = game.gs->result_scores[0];
    ASSERT_GT(score, 0);
    EXPECT_EQ(game.gs->result_activity_ids[0], "live2_0");
    ResultScreen* result = game.open_result(2.0); // the banner is in full by 1.6 s
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->photo_source(), "strip");
    EXPECT_NE(game.h.find_as<ImageRect>("WinnerPhoto")->texture(), nullptr);
    const auto puppets = Celebration::group(game.h.app(), Celebration::PUPPET_GROUP);
    ASSERT_EQ(puppets.size(), 1u);
    EXPECT_EQ(puppets[0]->name(), "Puppet_0");
    ASSERT_NE(result->celebration(), nullptr);
    EXPECT_EQ(result->celebration()->banner_text()->text(), "完成獎\u3000" + std::to_string(score) + " 分");
}

TEST(GameScreen, GroupPlayRunsThroughToTheCelebrationWithEachPlayersOwnFace)
{
    test::TempDir base;
    test::EnvGuard data("TLW_DATA", base.path().string());
    LiveGame game("08TeaLift", { "idle:3 arm_curl:5", "idle:3 arm_curl:10" }, true, "--color");
    ASSERT_TRUE(game.ready);
    game.play_to_end();
    ASSERT_TRUE(game.screen->state().finished);
    const std::vector<int64_t> scores = game.gs->result_scores;
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_GT(scores[0], 0);
    EXPECT_GT(scores[1], 0);
    EXPECT_EQ(game.gs->result_activity_ids, (std::vector<std::string> { "live2_0", "live2_1", "", "", "", "" }));
    const auto record = JsonFile::read(game.dir / "r.json");
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["scores"], nlohmann::json(scores));

    ResultScreen* result = game.open_result(2.5);
    ASSERT_NE(result, nullptr);
    const auto top = std::max(scores[0], scores[1]);
    EXPECT_EQ(game.h.find_as<Label>("ScoreLabel")->text(), std::to_string(top));
    EXPECT_EQ(result->photo_source(), "strip");
    const auto puppets = Celebration::group(game.h.app(), Celebration::PUPPET_GROUP);
    ASSERT_EQ(puppets.size(), 2u);
    const auto& participants = result->celebration()->participants();
    ASSERT_EQ(participants.size(), 2u);
    for (const auto& p : participants) {
        SCOPED_TRACE(p.slot);
        Node* puppet = game.h.find("Puppet_" + std::to_string(p.slot));
        ASSERT_NE(puppet, nullptr);
        EXPECT_EQ(puppet->find_as<Label>("Score")->text(), std::to_string(scores[size_t(p.slot)]));
        EXPECT_NE(puppet->find_as<ImageRect>("Face")->texture(), nullptr);
        // The face it wears is the best face of its own player's strip.
        const auto strip = FaceStripReader::top_faces(
            game.h.app().service<Paths>()->activity_dir("live2_" + std::to_string(p.slot)), 3);
        ASSERT_FALSE(strip.empty());
        ASSERT_FALSE(p.faces.empty());
        EXPECT_TRUE(p.faces.front() == ResultArt::masked(strip.front().image, ResultArt::ROUND_FACE));
    }
    EXPECT_FALSE(participants[0].faces.front() == participants[1].faces.front()) << "two players, two faces";
}

} // namespace
} // namespace tlw
