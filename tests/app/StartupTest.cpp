#include "app/PlaceholderScreen.h"
#include "app/ScreenTable.h"
#include "app/Startup.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "sensing/ActionTuning.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/ScreenRegistry.h"
#include "shell/UiSkin.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tlw::test {

TEST(Startup, TestModeComesFromTestOrAuto)
{
    EXPECT_FALSE(parse_startup_arguments({}).test_mode);
    EXPECT_TRUE(parse_startup_arguments({ "test" }).test_mode);
    EXPECT_TRUE(parse_startup_arguments({ "scene=x", "auto" }).test_mode);
    EXPECT_FALSE(parse_startup_arguments({ "testing" }).test_mode);
}

TEST(Startup, EscapeEndsWithExitCodeZeroAndF11SwitchesFullScreen)
{
    AppHarness h;
    connect_global_keys(h.app());
    h.key(SDLK_F11);
    EXPECT_TRUE(h.app().is_fullscreen());
    EXPECT_FALSE(h.app().is_quitting());
    h.key(SDLK_ESCAPE);
    EXPECT_TRUE(h.app().is_quitting());
    EXPECT_EQ(h.app().exit_code(), 0);
}

TEST(Startup, TheShellServicesStartInOrderAndTestModeEndsOnTheGameRoomPlaceholder)
{
    TempDir dir;
    Environment::set("TLW_DATA", (dir / "content").string());
    Environment::set("TLW_PRIVATE_DATA", (dir / "private").string());
    {
        AppHarness h;
        add_shell_services(h.app(), { "test" });
        ASSERT_NE(h.app().service<Paths>(), nullptr);
        ASSERT_NE(h.app().service<Assets>(), nullptr);
        ASSERT_NE(h.app().service<I18n>(), nullptr);
        GS& gs = *h.app().service<GS>();
        auto& screens = h.app().add_service<ScreenRegistry>(h.app());
        StartSetup start;
        start.arguments = { "test", "scene=nowhere" };
        register_screens(h.app(), screens, gs, start);
        ASSERT_TRUE(screens.open("boot"));
        h.step(2);
        EXPECT_TRUE(gs.test_mode);
        ASSERT_NE(dynamic_cast<PlaceholderScreen*>(h.app().screen()), nullptr);
        EXPECT_EQ(h.app().screen()->name(), "gameroom");
        h.advance(PlaceholderScreen::TEST_MODE_SECONDS - 0.5);
        EXPECT_FALSE(h.app().is_quitting());
        h.advance(1.0);
        EXPECT_TRUE(h.app().is_quitting());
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
    ASSERT_TRUE(Files::write_text(dir / "private" / "action_tuning.json", R"({"lang": "en"})"));
    {
        AppHarness h;
        add_shell_services(h.app(), {});
        auto* tuning = h.app().service<ActionTuning>();
        ASSERT_NE(tuning, nullptr);
        EXPECT_EQ(tuning->store_path(), dir / "private" / "action_tuning.json");
        EXPECT_EQ(h.app().service<I18n>()->locale(), "en");
        ASSERT_NE(h.app().service<UiSkin>(), nullptr);
        EXPECT_EQ(UiSkin::root_dir(h.app()), h.app().service<Paths>()->data_base + "/extracted_ui");
    }
    Environment::unset("TLW_DATA");
    Environment::unset("TLW_PRIVATE_DATA");
}

TEST(Startup, EveryScreenKeyOfTheTableHasAScreen)
{
    AppHarness h(HarnessOptions { DisplayMode::HEADLESS });
    GS gs;
    ScreenRegistry screens(h.app());
    register_screens(h.app(), screens, gs, {});
    for (const char* key : { "boot", "game", "result", "gameroom", "vazudiziv", "prescription", "replaylab",
             "benchmulti", "livetest", "loading" }) {
        auto screen = screens.make(key);
        ASSERT_NE(screen, nullptr) << key;
        EXPECT_EQ(screen->name(), key);
    }
}

} // namespace tlw::test
