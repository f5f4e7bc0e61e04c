/*
 * Drives the screenshot series inside a harness app whose data paths lie in a temporary folder.
 * Each test moves the app's clock by hand, then reads the outcome from the log, the quit flag and,
 * where pictures are saved, the series' counters and the PNG files. The path and asset services
 * are added first and the series last.
 */
#include "game/ShotSeries.h"

#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "shell/Assets.h"
#include "shell/Paths.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tlw {

namespace fs = std::filesystem;

TEST(ShotSeries, AskedOnlyByTheBareArgument)
{
    EXPECT_TRUE(ShotSeries::asked({ "test", "shot" }));
    EXPECT_FALSE(ShotSeries::asked({ "shot=a.png", "shots" }));
    EXPECT_FALSE(ShotSeries::asked({}));
}

TEST(ShotSeries, ThreePicturesSixSecondsApartThenTheAppEndsAlsoWhilePaused)
{
    LogCapture log;
    // Declared before the harness, so it is destroyed after it and the folder outlives the app
    // that writes there.
    test::TempDir dir;
    test::AppHarness h { test::HarnessOptions { DisplayMode::OFFSCREEN, 1.0 / 30.0 } };
    PathsSetup setup;
    setup.tlw_data = dir.path().string();
    setup.private_data = dir / "private";
    auto& paths = h.app().add_service<Paths>(setup);
    h.app().add_service<Assets>(h.app());
    h.screen().add<SolidRect>("back", Color { 0, 90, 0, 255 }).set_size({ 1920, 1080 });
    auto& series = h.screen().add<ShotSeries>();
    h.app().set_paused(true);

    // Pictures fall due at 6, 12 and 18 s; the stops at 5.9, 6.2, 12.2 and 18.2 s lie just before
    // the first and just after each.
    h.advance(5.9);
    EXPECT_EQ(series.taken(), 0);
    h.advance(0.3);
    EXPECT_EQ(series.saved(), 1);
    EXPECT_FALSE(h.app().is_quitting());
    h.advance(6.0);
    EXPECT_EQ(series.saved(), 2);
    h.advance(6.0);
    EXPECT_EQ(series.saved(), 3);
    EXPECT_TRUE(h.app().is_quitting());
    EXPECT_EQ(h.app().exit_code(), 0);
    for (int n = 1; n <= 3; ++n) {
        const fs::path shot = fs::path(paths.SHOTS) / ("live_shot" + std::to_string(n) + ".png");
        auto image = Image::load(shot.string());
        // Stops the test on a missing picture, since the lines below dereference it.
        ASSERT_TRUE(image) << shot;
        EXPECT_EQ(image->width(), 1920);
        EXPECT_EQ(image->height(), 1080);
    }
    EXPECT_EQ(log.count("[TLW] shot -> "), 3u);
}

TEST(ShotSeries, AFailedSaveIsLoggedAsAFailure)
{
    LogCapture log;
    test::TempDir dir;
    test::AppHarness h;
    PathsSetup setup;
    setup.tlw_data = dir.path().string();
    setup.private_data = dir / "private";
    auto& paths = h.app().add_service<Paths>(setup);
    h.app().add_service<Assets>(h.app());
    // A file where the folder should be: nothing can be saved there.
    fs::create_directories(fs::path(paths.SHOTS).parent_path());
    { std::ofstream blocker(paths.SHOTS); }
    h.screen().add<ShotSeries>();
    // One advance covers all three due times, and the app must still quit though nothing was
    // saved.
    h.advance(18.2);
    EXPECT_FALSE(log.contains("[TLW] shot -> "));
    EXPECT_TRUE(log.contains("failed"));
    EXPECT_TRUE(h.app().is_quitting());
}

} // namespace tlw
