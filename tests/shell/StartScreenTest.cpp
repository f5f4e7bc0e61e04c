/*
 * Runs the boot sequence in a harness app, from StartScreen opening to the first screen taking
 * over. The fixture adds the services and registers a plain node for the keys that can follow;
 * start() opens the boot screen, and stepping the harness moves it on through the download screen,
 * the pack sync and the scene loader, as far as the arguments ask for them. Results are read from
 * the app: the current screen's name, the full screen state, the loader layer and the exit code.
 * The art tests leave StartScreen out and add a DownloadScreen by itself to check its pictures and
 * pixels.
 */
#include "platform/Files.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/SceneLoader.h"
#include "shell/ScreenRegistry.h"
#include "shell/StartScreen.h"
#include "tests/shell/TempContentBase.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <numbers>

namespace tlw::test {

namespace {

// An app with the shell's services, a content base in a temporary folder
// (no UI art) and plain screens for every key.
struct StartFixture {
    StartFixture()
    {
        paths = &add_temp_content_base(h.app(), dir.path());
        gs = &h.app().add_service<GS>();
        h.app().add_service<Assets>(h.app());
        // There are no texts to load, so a translated text comes back as its key; the tests
        // therefore compare with "boot/loading" and the like.
        I18nSetup none { dir / "no-resources", {}, {} };
        h.app().add_service<I18n>(none);
        auto& screens = h.app().add_service<ScreenRegistry>(h.app());
        // The nodes are all made with the name "plain", while current() is compared with keys: the
        // tests rely on a screen bearing its key as its name once opened.
        for (const char* key : { "gameroom", "game", "loading", "result", "prescription", "vazudiziv", "benchmulti" })
            screens.add(key, [](const LoadedImages&) { return std::make_unique<Node>("plain"); });
    }

    // The reference is to the boot screen, which the first screen replaces, so use it only while
    // the boot screen is current.
    StartScreen& start(StartSetup setup) { return h.app().open_screen<StartScreen>(std::move(setup)); }
    std::string current() { return h.app().screen()->name(); }

    // Declared before the harness and so destroyed after it: the folder outlives the app whose
    // paths point into it.
    TempDir dir;
    AppHarness h;
    Paths* paths = nullptr;
    GS* gs = nullptr;
};

} // namespace

TEST(StartScreen, WithNoArgumentsItGoesFullScreenAndThroughTheSceneLoaderToTheGameRoom)
{
    StartFixture f;
    auto& boot = f.start({});
    // Full screen is already set when the screen opens, before a single frame has run.
    EXPECT_TRUE(f.h.app().is_fullscreen());
    ASSERT_NE(boot.download_screen(), nullptr);
    EXPECT_EQ(boot.download_screen()->msg().text(), "boot/loading");
    EXPECT_EQ(boot.download_screen()->bar().value(), 6);
    EXPECT_FALSE(boot.download_screen()->has_spinner()); // no art pack: the fallbacks
    EXPECT_FALSE(boot.download_screen()->bar().is_art());
    EXPECT_NE(boot.download_screen()->title(), nullptr);
    EXPECT_FALSE(boot.download_screen()->retry().is_visible());
    f.h.step();
    auto* loader = f.h.app().layer(SceneLoader::LAYER).find_as<SceneLoader>("scene_loader");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->title(), "loader/going_gameroom");
    ASSERT_TRUE(f.h.step_until([&] { return f.current() == "gameroom"; }, 30));
    // The session id made while planning has reached the app's own GS service.
    EXPECT_EQ(f.gs->session_id.substr(0, 3), "dev");
    // The loader may stay above the new screen for a moment, so it gets three more frames to go
    // away.
    f.h.step(3);
    EXPECT_EQ(f.h.app().layer(SceneLoader::LAYER).find("scene_loader"), nullptr);
}

TEST(StartScreen, TestModeStaysWindowedAndOpensTheGameRoomDirectly)
{
    StartFixture f;
    StartSetup setup;
    setup.arguments = { "test" };
    auto& boot = f.start(setup);
    // Off Android there is nothing to show in test mode, so no download screen is made.
    EXPECT_EQ(boot.download_screen(), nullptr);
    f.h.step();
    EXPECT_EQ(f.current(), "gameroom");
    EXPECT_FALSE(f.h.app().is_fullscreen());
    EXPECT_EQ(f.h.app().layer(SceneLoader::LAYER).find("scene_loader"), nullptr);

    // A second app, so that full screen can only come from "fs", which overrides the windowed
    // start of test mode.
    StartFixture g;
    setup.arguments = { "test", "fs", "scene=result" };
    g.start(setup);
    g.h.step();
    EXPECT_EQ(g.current(), "result");
    EXPECT_TRUE(g.h.app().is_fullscreen());
}

TEST(StartScreen, TheProbeDrawsTheDownloadStagesSavesItsShotAndQuits)
{
    StartFixture f;
    StartSetup setup;
    setup.arguments = { "dlui" };
    // Android and a sync callback are both set, so the zero count at the end shows that the probe
    // skips the sync, not that there was none to run.
    setup.android = true;
    int syncs = 0;
    setup.sync_packs = [&](DownloadScreen&) -> Task<bool> {
        ++syncs;
        co_return true;
    };
    LogCapture log;
    auto& boot = f.start(setup);
    std::vector<std::pair<std::string, double>> stages;
    ASSERT_TRUE(f.h.step_until(
        [&] {
            if (auto* screen = boot.download_screen()) {
                std::pair<std::string, double> now { screen->msg().text(), screen->bar().value() };
                // Records changes only: a stage that stays up for many frames gives one entry.
                if (stages.empty() || stages.back() != now)
                    stages.push_back(now);
            }
            return f.h.app().is_quitting();
        },
        200));
    EXPECT_EQ(f.h.app().exit_code(), 0);
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(stages.size(), 5u);
    EXPECT_EQ(stages[0], (std::pair<std::string, double> { "boot/connecting", 8 }));
    EXPECT_EQ(stages[2], (std::pair<std::string, double> { "boot/downloading", 72 }));
    EXPECT_EQ(stages[4], (std::pair<std::string, double> { "boot/loading", 6 }));
    EXPECT_TRUE(Files::is_file(f.paths->SHOTS + "/boot_loading_ui.png"));
    EXPECT_EQ(syncs, 0);
    // The probe ends the app from the boot screen and opens no first screen.
    EXPECT_EQ(f.current(), "boot");
}

TEST(StartScreen, AndroidSyncsPacksBeforeTheFirstScreenButTheLaboratoryBuildNever)
{
    for (bool lab : { false, true }) {
        StartFixture f;
        StartSetup setup;
        setup.arguments = { "test" };
        setup.android = true;
        setup.laboratory_build = lab;
        // True in both passes, but the laboratory build ignores it and, with no bench plan, opens
        // vazudiziv.
        setup.prescription_only = [] { return true; };
        int syncs = 0;
        // Test mode does not skip the sync, and a download screen exists for it to draw on. The
        // coroutine reads syncs through the closure, so the closure must live until the co_return
        // after the wait.
        setup.sync_packs = [&](DownloadScreen& screen) -> Task<bool> {
            ++syncs;
            screen.show("syncing", 50);
            co_await wait_seconds(0.1);
            co_return true;
        };
        f.start(setup);
        ASSERT_TRUE(f.h.step_until([&] { return f.current() != "boot"; }, 60));
        EXPECT_EQ(syncs, lab ? 0 : 1);
        EXPECT_EQ(f.current(), lab ? "vazudiziv" : "prescription");
    }
}

TEST(StartScreen, TheDownloadScreenUsesEachPictureOfTheArtPackThatIsThere)
{
    const char* background = "BackGroundImage/BlankBackGround.png";
    const char* spinner = "Sprite/loading.png";
    const char* logo = "Sprite/Quindrel_logo.png";
    const char* frame = "GameRoom/LoadingProgressBG.png";
    const char* fill = "GameRoom/LoadingProgressBGFill.png";
    struct Case {
        std::vector<const char*> files;
        bool background_art, spinner, logo, art_bar;
    };
    // The art bar needs the frame and the fill together, and the logo needs the spinner; the
    // background depends on no other picture.
    const Case cases[] = {
        { { background, spinner, logo, frame, fill }, true, true, true, true },
        { { spinner, frame }, false, true, false, false }, // the fill alone is missing: the plain bar
        { { logo, fill }, false, false, false, false }, // no spinner: no logo either
    };
    for (const auto& c : cases) {
        StartFixture f;
        for (const char* file : c.files) {
            // The pictures must be on disk before the screen is added, since the checks follow
            // with no frame in between.
            ASSERT_TRUE(write_ui_art(f.dir.path(), file, Color { 200, 100, 50, 255 }));
        }
        auto& screen = f.h.app().screen()->add<DownloadScreen>(f.h.app());
        EXPECT_EQ(screen.has_background_art(), c.background_art) << c.files.size();
        EXPECT_EQ(screen.title() == nullptr, c.background_art); // the title only over the plain background
        EXPECT_EQ(screen.has_spinner(), c.spinner);
        EXPECT_EQ(screen.has_logo(), c.logo);
        EXPECT_EQ(screen.bar().is_art(), c.art_bar);
        screen.bar().set_value(50);
        EXPECT_FLOAT_EQ(screen.bar().fill_width(), c.art_bar ? 240.0f : 400.0f); // 480 or 800 wide
        // Values above the range are clamped, so 130 reads back as 100.
        screen.bar().set_value(130);
        EXPECT_EQ(screen.bar().value(), 100);
        if (c.spinner) {
            // A whole turn takes SPIN_SECONDS, so half of that gives pi radians; the tolerance
            // leaves room for whole frames.
            f.h.advance(DownloadScreen::SPIN_SECONDS / 2);
            EXPECT_NEAR(f.h.find("spinner")->rotation(), std::numbers::pi, 0.05); // half a turn
        }
    }
}

TEST(StartScreen, TheSpinnerTurnsAboveTheBarWithTheLogoInItsCentre)
{
    // Three plain colours, so that a single pixel tells which picture lies on top.
    const Color green { 0, 160, 0, 255 }, red { 220, 30, 30, 255 }, blue { 30, 30, 220, 255 };
    StartFixture f;
    const std::pair<const char*, Color> art[] = {
        { "BackGroundImage/BlankBackGround.png", green },
        { "Sprite/loading.png", red },
        { "Sprite/Quindrel_logo.png", blue },
    };
    for (const auto& [file, color] : art) {
        ASSERT_TRUE(write_ui_art(f.dir.path(), file, color));
    }
    f.h.app().screen()->add<DownloadScreen>(f.h.app());
    f.h.advance(DownloadScreen::SPIN_SECONDS / 8); // an eighth of a turn: the square stands on a corner
    auto frame = f.h.capture();
    // The 150 square's centre is (960, 435), the 75 logo's too.
    EXPECT_EQ(frame.pixel(960, 435), blue);
    // Shows that the logo does not turn with the spinner. Upright it reaches 37.5 px to each side,
    // so (30, -30) is inside; turned by 45 degrees it would end 37.5 px along the diagonal, and
    // this point is 42.4 px out.
    EXPECT_EQ(frame.pixel(960 + 30, 435 - 30), blue);
    for (auto [x, y] : { std::pair { 960, 435 - 60 }, { 960 + 60, 435 }, { 960, 435 + 60 }, { 960 - 60, 435 } })
        EXPECT_EQ(frame.pixel(x, y), red) << x << "," << y; // within the turning square, outside the logo
    // A corner of the turned square reaches 106 px from the centre, straight up and to the side.
    EXPECT_EQ(frame.pixel(960, 435 - 95), red);
    // An upright square would end 75 px from the centre, so red at 95 px proves the turn.
    EXPECT_EQ(frame.pixel(960 + 95, 435), red);
    // Nothing of the spinner up and to the left, where a square turning about its corner would lie.
    EXPECT_EQ(frame.pixel(830, 300), green);
    EXPECT_EQ(frame.pixel(885 - 70, 360), green);
}

TEST(StartScreen, ALangArgumentIsApplied)
{
    StartFixture f;
    StartSetup setup;
    setup.arguments = { "test", "lang=en" };
    f.start(setup);
    f.h.step();
    // The locale is taken up although the fixture's I18n has no texts.
    EXPECT_EQ(f.h.app().service<I18n>()->locale(), "en");
}

} // namespace tlw::test
