#include "app/Startup.h"
#include "runtime/App.h"
#include "tests/support/AppHarness.h"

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

} // namespace tlw::test
