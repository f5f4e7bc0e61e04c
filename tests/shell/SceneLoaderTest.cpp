/*
 * Steps SceneLoader through scripted load states and checks its percentage, the change of screen
 * and the moment it removes itself. ScriptedLoads stands in for the real loading: SceneLoader::go
 * receives a pointer to it, then reads one state per frame and asks it for the finished node. The
 * loader is freed by the app once the target is up or time runs out, so tests that run that far
 * hold a weak handle and stop using the plain reference.
 */
#include "platform/Files.h"
#include "runtime/Button.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Paths.h"
#include "shell/SceneLoader.h"
#include "tests/shell/TempContentBase.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <numbers>

namespace tlw::test {

namespace {

// A loader whose states are scripted frame by frame; the last one repeats.
class ScriptedLoads : public ScreenLoads {
public:
    // A refused request makes go() change screens without waiting for a load. Clearing can_build
    // makes both take() and make() return null, so the target can never open.
    bool refuse = false;
    bool can_build = true;
    // Needs at least one entry before status() is called, because front() on an empty deque is
    // undefined.
    std::deque<ScreenLoadStatus> script;
    int made = 0;

    bool request(const std::string&) override { return !refuse; }
    ScreenLoadStatus status(const std::string&) override
    {
        // Copied before the pop, which destroys the entry. The last entry is never popped, so a
        // one-entry script describes a state that lasts.
        ScreenLoadStatus next = script.front();
        if (script.size() > 1)
            script.pop_front();
        return next;
    }
    std::unique_ptr<Node> take(const std::string& key) override { return make(key); }
    std::unique_ptr<Node> make(const std::string& key) override
    {
        if (!can_build)
            return nullptr;
        ++made;
        // The key becomes the node's name, which is how the tests recognise that the target is the
        // current screen.
        return std::make_unique<Node>(key);
    }
};

// An empty fraction means that the load is under way but its progress is unknown.
ScreenLoadStatus loading(std::optional<double> fraction) { return { ScreenLoadState::LOADING, fraction }; }
ScreenLoadStatus loaded() { return { ScreenLoadState::LOADED, 1.0 }; }
ScreenLoadStatus failed() { return { ScreenLoadState::FAILED, std::nullopt }; }

} // namespace

TEST(SceneLoader, ProgressFollowsTheLoadAndTheLoaderGoesOnTheSecondFrameOnTheTarget)
{
    ScriptedLoads loads;
    // One entry per frame. An unknown fraction leaves the starting 3; after that the figure is 80
    // x the fraction, so 0.02 gives 1.6 and 0.5 gives 40, while 1.4 would give 112 and is held at
    // 100. The loaded state then sets 85, so the percentage may go down as well as up.
    loads.script = { loading(std::nullopt), loading(0.02), loading(0.5), loading(1.4), loaded() };
    AppHarness h;
    h.app().open_screen<Node>("boot");
    auto& loader = SceneLoader::go(h.app(), "gameroom", "Going", &loads);
    // Taken while the loader is certain to exist; it turns false when the loader is freed, which
    // the plain reference cannot show.
    auto handle = loader.weak_as<SceneLoader>();
    EXPECT_EQ(loader.percent(), 3);
    EXPECT_EQ(loader.bar().value(), 3);
    EXPECT_EQ(loader.title(), "Going");

    std::vector<double> seen;
    for (int i = 0; i < 5; ++i) {
        h.step();
        seen.push_back(handle->percent());
    }
    EXPECT_EQ(seen, (std::vector<double> { 3, 1.6, 40, 100, 85 }));
    EXPECT_EQ(handle->phase(), 1);
    EXPECT_EQ(handle->message(), "loader/building");
    EXPECT_EQ(h.app().screen()->name(), "gameroom");
    h.step();
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->percent(), 99);
    h.step();
    EXPECT_FALSE(handle); // freed at the end of the second frame on the target
    // The target is built once, however many frames the loader stays on top of it.
    EXPECT_EQ(loads.made, 1);
}

TEST(SceneLoader, ARefusedRequestOrAFailedLoadChangesDirectly)
{
    {
        ScriptedLoads loads;
        loads.refuse = true;
        // Each block has its own app and log, so the message expected here cannot leak into the
        // check below that nothing was logged.
        loads.script = { failed() };
        AppHarness h;
        LogCapture log;
        auto handle = SceneLoader::go(h.app(), "gameroom", "", &loads).weak_as<SceneLoader>();
        EXPECT_TRUE(log.contains("[SceneLoader] threaded request failed, direct load: gameroom"));
        EXPECT_EQ(handle->title(), "boot/loading"); // the key itself without translations
        h.step(3);
        EXPECT_FALSE(handle);
        EXPECT_EQ(h.app().screen()->name(), "gameroom");
    }
    {
        ScriptedLoads loads;
        loads.script = { loading(0.1), failed() };
        AppHarness h;
        LogCapture log;
        auto handle = SceneLoader::go(h.app(), "gameroom", "t", &loads).weak_as<SceneLoader>();
        // Two frames use up both states, and the screen changes on the frame that reports the
        // failure. A load that fails after being accepted is not logged, unlike a refused request.
        h.step(2);
        EXPECT_EQ(h.app().screen()->name(), "gameroom");
        EXPECT_FALSE(log.contains("[SceneLoader]"));
        h.step(2);
        EXPECT_FALSE(handle);
    }
}

TEST(SceneLoader, GivesUpAfterTheTimeLimitWhenTheTargetNeverOpens)
{
    ScriptedLoads loads;
    loads.can_build = false;
    loads.script = { failed() };
    AppHarness h(HarnessOptions { DisplayMode::HEADLESS }); // many frames: nothing drawn
    LogCapture log;
    auto handle = SceneLoader::go(h.app(), "gameroom", "t", &loads).weak_as<SceneLoader>();
    // The limit is 20 s, as the message says: at 19 s the loader is still waiting, and at 20.5 s
    // it has given up.
    h.advance(SceneLoader::TIME_LIMIT - 1);
    EXPECT_TRUE(handle);
    h.advance(1.5);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(log.contains("[SceneLoader] gameroom did not open within 20 s"));
}

TEST(SceneLoader, NothingUnderThePanelCanBeTouchedAlsoWhilePaused)
{
    ScriptedLoads loads;
    loads.script = { loading(0.1) };
    AppHarness h;
    auto& screen = h.app().open_screen<Node>("boot");
    auto& button = screen.add<Button>("under", "x");
    button.set_rect({ 0, 0, 400, 400 });
    int presses = 0;
    button.pressed.connect([&] { ++presses; });
    // Proves that the button reacts before the loader covers it; otherwise the unchanged count
    // further down would mean nothing.
    h.click({ 100, 100 });
    EXPECT_EQ(presses, 1);

    auto& loader = SceneLoader::go(h.app(), "gameroom", "t", &loads);
    EXPECT_FALSE(loader.has_spinner()); // no art
    EXPECT_FALSE(loader.bar().is_art());
    h.click({ 100, 100 });
    h.app().set_paused(true);
    h.click({ 100, 100 });
    EXPECT_EQ(presses, 1);
    double before = loader.percent();
    // Replaces the script behind the loader's back. At 0.9 the percentage becomes 72, against 8 at
    // 0.1, so a single frame during the pause has to show a rise.
    loads.script = { loading(0.9) };
    h.step();
    EXPECT_GT(loader.percent(), before); // keeps running while paused
}

TEST(SceneLoader, TheArtBarRevealsItsFillAndEitherMissingBarPictureGivesThePlainBar)
{
    const char* spinner = "Sprite/loading.png";
    const char* frame = "GameRoom/LoadingProgressBG.png";
    const char* fill = "GameRoom/LoadingProgressBGFill.png";
    struct Case {
        std::vector<const char*> files;
        bool spinner, art_bar;
    };
    // The spinner depends on its own picture alone, while the art bar needs both frame and fill;
    // either one by itself gives the plain bar.
    const Case cases[] = {
        { { spinner, frame, fill }, true, true },
        { { frame }, false, false },
        { { spinner, fill }, true, false },
    };
    for (const auto& c : cases) {
        TempDir dir;
        AppHarness h;
        add_temp_content_base(h.app(), dir.path());
        for (const char* file : c.files) {
            // The pictures must be on disk before go(), since the loader has already chosen
            // between art and plain parts when it returns.
            ASSERT_TRUE(write_ui_art(dir.path(), file, Color { 200, 100, 50, 255 }));
        }
        ScriptedLoads loads;
        loads.script = { loading(0.5) };
        auto& loader = SceneLoader::go(h.app(), "gameroom", "t", &loads);
        EXPECT_EQ(loader.has_spinner(), c.spinner) << c.files.size();
        EXPECT_EQ(loader.bar().is_art(), c.art_bar) << c.files.size();
        h.step();
        EXPECT_EQ(loader.percent(), 40);
        if (c.art_bar) {
            // At 40 percent the visible part is 538 x 0.4 = 215.2 wide.
            EXPECT_FLOAT_EQ(loader.bar().fill_width(), 538.0f * 0.4f); // revealed, never squeezed
        }
    }
}

TEST(SceneLoader, TheSpinnerTurnsInsideThePanelAboveTheTitle)
{
    const Color red { 220, 30, 30, 255 };
    TempDir dir;
    AppHarness h;
    add_temp_content_base(h.app(), dir.path());
    ASSERT_TRUE(write_ui_art(dir.path(), "Sprite/loading.png", red));
    ScriptedLoads loads;
    loads.script = { loading(0.5) };
    SceneLoader::go(h.app(), "gameroom", "t", &loads);
    // The spinner turns at 3.2 radians a second, so a full turn takes about 1.96 s and an eighth
    // about 0.25 s. The square then stands on a corner.
    h.advance(2 * std::numbers::pi / 3.2 / 8); // an eighth of a turn
    auto frame = h.capture();
    // The panel (860 x 440) lies at (530, 320); the 96 square's centre is 88 below its top.
    const int cx = 960, cy = 320 + 88;
    // Points 44 from the centre lie inside the square at any angle, because its half side is 48.
    for (auto [x, y] : { std::pair { cx, cy }, { cx, cy - 44 }, { cx + 44, cy }, { cx, cy + 44 }, { cx - 44, cy } })
        EXPECT_EQ(frame.pixel(x, y), red) << x << "," << y;
    // A corner reaches 48 x 1.414, about 68, so 60 straight up is red only when the square has
    // turned; unturned, its edge would be at 48.
    EXPECT_EQ(frame.pixel(cx, cy - 60), red) << "a corner of the turned square";
    // Nothing above the panel's top edge nor up and to the left of the centre.
    for (int x = 850; x <= 1070; x += 10)
        EXPECT_NE(frame.pixel(x, 316), red) << x;
    // About 85 from the centre, beyond the reach of the corners at any angle, so red here would
    // mean the wrong pivot or place.
    EXPECT_NE(frame.pixel(cx - 60, cy - 60), red);
}

} // namespace tlw::test
