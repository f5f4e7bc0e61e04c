// The game screen's developer UDP body source on its fixed port 9009; this
// executable holds the port's test lock.
#include "game/GameScreen.h"

#include "platform/Files.h"
#include "platform/UdpSocket.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "sensing/LiveSource.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tlw {
namespace {

namespace fs = std::filesystem;
using test::AppHarness;
using test::TempDir;

// Builds an off-screen app with its services and a temporary data folder. The constructor sets the
// live and UDP switches but no game_id, so a test calls write_program() first and enter() after
// it.
struct UdpGame {
    UdpGame()
    {
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        setup.private_data = dir / "private";
        gs = &h.app().add_service<GS>();
        h.app().add_service<Paths>(setup);
        h.app().add_service<Assets>(h.app());
        gs->session_id = "t1";
        gs->result_path = (dir / "r.json").string();
        gs->live = true;
        gs->udp = true;
    }
    void write_program(const std::string& json)
    {
        const fs::path folder = dir / "Setting" / "TRILLOWEN";
        // A failed assertion returns from this helper only: game_id then stays unset and the
        // calling test carries on.
        ASSERT_TRUE(Files::make_folders(folder).ok());
        ASSERT_TRUE(Files::write_text(folder / "G.json", json).ok());
        gs->game_id = "G";
    }
    // Entered and through the pre-play flow into play.
    GameScreen& enter()
    {
        auto& screen = h.app().open_screen<GameScreen>();
        // 40 * 30 steps of 1/30 s give the pre-play flow up to 40 simulated seconds. EXPECT is
        // used because the function must still return a screen after a timeout.
        EXPECT_TRUE(h.step_until([&] { return screen.playing(); }, 40 * 30));
        return screen;
    }

    // Declared before the harness, so it is destroyed after it and the folder outlasts the app.
    TempDir dir;
    AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, 1.0 / 30.0 } };
    GS* gs = nullptr;
};

} // namespace

TEST(GameScreen, LiveWithUdpReadsTheDeveloperSourceOnItsPort)
{
    // Capture starts before the app exists, so messages from set-up onwards can be checked.
    LogCapture log;
    UdpGame run;
    run.write_program(R"({"User": {"Action": "Touch"}, "Guest": {"Number": 0}})");
    auto& screen = run.enter();
    // The cast gives null both for no replay and for a replay of another kind.
    auto* source = dynamic_cast<LiveSource*>(screen.replay());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->port(), 9009);
    EXPECT_TRUE(screen.state().replay_active);
    EXPECT_TRUE(log.contains("[TLW] DEV-LEGACY sensor on UDP 9009 (not the product path)"));
    EXPECT_FALSE(log.contains("UDP bind failed"));
}

TEST(GameScreen, LiveWithUdpPlaysWithThePointerWhenThePortIsTakenAndMissingMediaAreSkipped)
{
    LogCapture log;
    UdpGame run;
    // Must be open before enter() and stay in scope, so that the port is taken when the screen
    // tries to bind it.
    auto holder = UdpSocket::open(run.h.app(), { "127.0.0.1", 9009 });
    ASSERT_TRUE(holder) << "port 9009 is free for the test";
    // None of the named media exist, as write_program() puts only G.json in the folder.
    run.write_program(R"({"Scene": {"BGVideo": ["nothere"], "BGMusic": ["nosong"], "BGNormalImage": ["nopic"]},
        "User": {"Action": "Touch"}, "Guest": {"Number": 0}})");
    auto& screen = run.enter();
    EXPECT_EQ(screen.replay(), nullptr);
    EXPECT_FALSE(screen.state().replay_active);
    EXPECT_TRUE(log.contains("UDP bind failed (9009)"));
    EXPECT_FALSE(log.contains("DEV-LEGACY"));
    EXPECT_EQ(screen.find("robustness_overlay"), nullptr);
    EXPECT_TRUE(log.contains("BGVideo missing: "));
    EXPECT_TRUE(log.contains("Missing texture: "));
    EXPECT_EQ(screen.state().music_player.get(), nullptr);
    EXPECT_TRUE(screen.playing());
}

} // namespace tlw
