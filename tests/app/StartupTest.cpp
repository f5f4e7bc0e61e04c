/*
 * Starts the app's shell services and screen table against a temporary data tree and checks what
 * the command line and the stored settings lead to. The tests point TLW_DATA and TLW_PRIVATE_DATA
 * at a TempDir before add_shell_services runs, then drive frames through AppHarness. Tests that
 * open a screen add the ScreenRegistry after the services, because register_screens needs the GS
 * among them. The parameterised part at the end runs one start per scene argument.
 */
#include "app/ScreenTable.h"
#include "app/Startup.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "room/GameRoom.h"
#include "runtime/App.h"
#include "sensing/ActionTuning.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/ScreenRegistry.h"
#include "shell/UiSkin.h"
#include "shell/Voice.h"
#include "runtime/Audio.h"
#include "runtime/Speech.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tlw::test {

// Full screen is checked before Escape, since Escape puts the app into its quitting state.
TEST(Startup, EscapeEndsWithExitCodeZeroAndF11SwitchesFullScreen)
{
    TempDir dir;
    ScopedEnvironment env;
    env.set("TLW_DATA", (dir / "content").string());
    env.set("TLW_PRIVATE_DATA", (dir / "private").string());
    AppHarness h;
    add_shell_services(h.app(), {});
    h.key(SDLK_F11);
    EXPECT_TRUE(h.app().is_fullscreen());
    EXPECT_FALSE(h.app().is_quitting());
    h.key(SDLK_ESCAPE);
    EXPECT_TRUE(h.app().is_quitting());
    EXPECT_EQ(h.app().exit_code(), 0);
}

TEST(Startup, TheShellServicesStartInOrderAndTestModeEndsOnTheGameRoomsScreenshot)
{
    TempDir dir;
    // Set by hand and unset at the end of the test; the inner block destroys the harness first, so
    // the app lives wholly while the variables are set.
    Environment::set("TLW_DATA", (dir / "content").string());
    Environment::set("TLW_PRIVATE_DATA", (dir / "private").string());
    {
        AppHarness h;
        add_shell_services(h.app(), { "test" });
        ASSERT_NE(h.app().service<Paths>(), nullptr);
        ASSERT_NE(h.app().service<Assets>(), nullptr);
        ASSERT_NE(h.app().service<I18n>(), nullptr);
        ASSERT_NE(h.app().service<Audio>(), nullptr);
        ASSERT_NE(h.app().service<Speech>(), nullptr);
        ASSERT_NE(h.app().service<Voice>(), nullptr);
        GS& gs = *h.app().service<GS>();
        auto& screens = h.app().add_service<ScreenRegistry>(h.app());
        StartSetup start;
        // No screen has the key "nowhere", so the start falls back to the game room.
        start.arguments = { "test", "scene=nowhere" };
        register_screens(screens, gs, start);
        ASSERT_TRUE(screens.open("boot"));
        h.step(2);
        EXPECT_TRUE(gs.test_mode);
        // Fatal, because the next line dereferences the current screen.
        ASSERT_NE(dynamic_cast<GameRoom*>(h.app().screen()), nullptr);
        EXPECT_EQ(h.app().screen()->name(), "gameroom");
        // Brackets the delay: 0.2 before it the app must still run, and the next advance of 0.4
        // ends 0.2 past it.
        h.advance(GameRoom::ROOM_SHOT_DELAY - 0.2);
        EXPECT_FALSE(h.app().is_quitting());
        h.advance(0.4);
        // Quitting may need some further frames after the delay, so it is waited for rather than
        // expected at once.
        ASSERT_TRUE(h.step_until([&] { return h.app().is_quitting(); }, 10));
        EXPECT_EQ(h.app().exit_code(), 0);
        EXPECT_TRUE(Files::is_file(dir / "content" / "shots" / "gameroom.png"));
    }
    Environment::unset("TLW_DATA");
    Environment::unset("TLW_PRIVATE_DATA");
}

TEST(Startup, ActionTuningAndUiSkinAreServicesAndTheStoredLanguageReachesI18n)
{
    TempDir dir;
    Environment::set("TLW_DATA", (dir / "content").string());
    Environment::set("TLW_PRIVATE_DATA", (dir / "private").string());
    ASSERT_TRUE(Files::make_folders(dir / "private"));
    // The file has to exist before the services are added, since the test expects them to come up
    // with its language and voice switch already applied.
    ASSERT_TRUE(Files::write_text(dir / "private" / "action_tuning.json", R"({"lang": "en", "voice": false})"));
    {
        AppHarness h;
        add_shell_services(h.app(), {});
        auto* tuning = h.app().service<ActionTuning>();
        ASSERT_NE(tuning, nullptr);
        EXPECT_EQ(tuning->store_path(), dir / "private" / "action_tuning.json");
        EXPECT_EQ(h.app().service<I18n>()->locale(), "en");
        ASSERT_NE(h.app().service<Voice>(), nullptr);
        EXPECT_FALSE(h.app().service<Voice>()->is_enabled()) << "the stored voice switch";
        ASSERT_NE(h.app().service<UiSkin>(), nullptr);
        EXPECT_EQ(UiSkin::root_dir(h.app()), h.app().service<Paths>()->data_base + "/extracted_ui");
    }
    Environment::unset("TLW_DATA");
    Environment::unset("TLW_PRIVATE_DATA");
}

// Guards against a key being added to the table without a screen. The three keys outside the
// table, for the start, the live test and the sensor wait, are checked too.
TEST(Startup, EveryKeyOfTheScreenTableHasARegisteredScreen)
{
    AppHarness h(HarnessOptions { DisplayMode::HEADLESS });
    GS gs;
    ScreenRegistry screens(h.app());
    register_screens(screens, gs, {});
    std::vector<std::string> keys(StartScreen::SCREEN_TABLE.begin(), StartScreen::SCREEN_TABLE.end());
    keys.insert(keys.end(),
        { StartScreen::KEY, std::string(StartScreen::LIVE_TEST_KEY), std::string(StartScreen::SENSOR_WAIT_KEY) });
    for (const std::string& key : keys) {
        auto screen = screens.make(key);
        ASSERT_NE(screen, nullptr) << key;
        // A screen must report the key it was made under; other tests here identify the current
        // screen by its name.
        EXPECT_EQ(screen->name(), key);
    }
}

// `trillowen test scene=<key>`: the screen the start opens, through the
// composition root's shell services and screen table.
struct SceneCase {
    std::vector<std::string> arguments;
    std::string screen;
};

// Needs no state of its own; it only carries the SceneCase to the test body.
class StartupScene : public ::testing::TestWithParam<SceneCase> { };

TEST_P(StartupScene, TestModeOpensTheScreenOfTheKey)
{
    TempDir dir;
    ScopedEnvironment env;
    env.set("TLW_DATA", (dir / "content").string());
    env.set("TLW_PRIVATE_DATA", (dir / "private").string());
    AppHarness h(HarnessOptions { DisplayMode::HEADLESS });
    // The same arguments go to the services and to StartSetup below, as both take part in the
    // start.
    add_shell_services(h.app(), GetParam().arguments);
    GS& gs = *h.app().service<GS>();
    auto& screens = h.app().add_service<ScreenRegistry>(h.app());
    StartSetup start;
    start.arguments = GetParam().arguments;
    register_screens(screens, gs, start);
    ASSERT_TRUE(screens.open(StartScreen::KEY));
    h.step(3);
    ASSERT_NE(h.app().screen(), nullptr);
    EXPECT_EQ(h.app().screen()->name(), GetParam().screen);
}

// Each table key must open its own screen. The cases after the loop are the exceptions: livetest
// opens only along with "devlegacy", while boot, loading and an unknown key end in the game room.
// Adding "live" does not change where scene=game leads.
std::vector<SceneCase> scene_cases()
{
    std::vector<SceneCase> cases;
    for (std::string_view key : StartScreen::SCREEN_TABLE)
        cases.push_back({ { "test", "scene=" + std::string(key) }, std::string(key) });
    cases.push_back({ { "test", "devlegacy", "scene=livetest" }, "livetest" });
    cases.push_back({ { "test", "scene=livetest" }, "gameroom" });
    cases.push_back({ { "test", "scene=boot" }, "gameroom" });
    cases.push_back({ { "test", "scene=loading" }, "gameroom" });
    cases.push_back({ { "test", "scene=nowhere" }, "gameroom" });
    cases.push_back({ { "test", "live", "scene=game" }, "game" });
    return cases;
}

// Test names may hold only letters, digits and underscores, so the index is used instead of the
// scene text: the first case is "case0".
INSTANTIATE_TEST_SUITE_P(Keys, StartupScene, ::testing::ValuesIn(scene_cases()),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return "case" + std::to_string(info.index); });

} // namespace tlw::test
