/*
 * Tests the Assets service inside a harness app: texture caching, screenshots and frame captures,
 * the Escape and F11 keys, and the theme that screens inherit. A fixture points Paths at a
 * temporary folder and then adds Assets. Screenshots and captures are tasks, so they run on the
 * current screen while the harness steps frames until they report the end.
 */
#include "platform/Files.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/Paths.h"
#include "shell/QuitRequestable.h"
#include "tests/shell/TempContentBase.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// A screen that counts quit requests and stays open, which lets a test tell being asked to quit
// from the app ending.
class QuittingScreen : public Node, public QuitRequestable {
public:
    QuittingScreen()
        : Node("game")
    {
    }
    void request_quit() override { ++calls; }
    int calls = 0;
};

struct Fixture {
    explicit Fixture(DisplayMode mode = DisplayMode::OFFSCREEN)
        : h(HarnessOptions { mode })
    {
        // Paths goes in first, so the temporary folders are in place when Assets is created.
        paths = &add_temp_content_base(h.app(), dir.path());
        assets = &h.app().add_service<Assets>(h.app());
    }

    // Runs a task on the screen until it ends.
    template<typename F>
    void run(F make_task)
    {
        // The callback refers to this local flag, so run must not return before the task ends. If
        // the limit of 30 is reached, ASSERT_TRUE leaves only this helper, not the calling test.
        bool done = false;
        h.app().screen()->start(make_task(), [&] { done = true; });
        ASSERT_TRUE(h.step_until([&] { return done; }, 30));
    }

    // Declared before the harness so that the folder outlives the app using it.
    TempDir dir;
    AppHarness h;
    Paths* paths = nullptr;
    Assets* assets = nullptr;
};

} // namespace

TEST(Assets, TexturesAreCachedByThePathTextAndFailuresAreNot)
{
    Fixture f;
    std::string path = (f.dir / "a.png").string();
    ASSERT_TRUE(Image(4, 4, { 1, 2, 3, 255 }).save_png(path));
    auto first = f.assets->tex_path(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(f.assets->tex_path(path), first);
    // The same file spelled differently: the cache key is the raw text, so it gets a second
    // texture and the count becomes 2.
    auto other = f.assets->tex_path(f.dir.path().string() + "/./a.png");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(f.assets->cached_textures(), 2u);

    LogCapture log;
    std::string missing = (f.dir / "none.png").string();
    EXPECT_EQ(f.assets->tex_path(missing), nullptr);
    // The second try logs again, which shows that the failure was not remembered.
    EXPECT_EQ(f.assets->tex_path(missing), nullptr);
    EXPECT_EQ(log.count("Missing texture: " + missing), 2u);
    EXPECT_EQ(f.assets->ogg_path((f.dir / "none.ogg").string()), nullptr);
    // Still two lines: a missing sound returns null without logging.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(Assets, ShootSavesTheDrawnFrameIntoTheScreenshotsFolder)
{
    Fixture f;
    LogCapture log;
    f.run([&] { return f.assets->shoot("probe"); });
    std::string path = f.paths->SHOTS + "/probe.png";
    ASSERT_TRUE(Files::is_file(path));
    auto saved = Image::load(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width(), 1920);
    EXPECT_TRUE(log.contains("[TLW] screenshot -> " + path + " (1920x1080)"));
}

TEST(Assets, ABadScreenshotNameOrAFailedSaveIsLoggedNotReportedAsSaved)
{
    Fixture f;
    LogCapture log;
    // Joined to the folder, this name would put the picture one level above it.
    f.run([&] { return f.assets->shoot("../escape"); });
    EXPECT_FALSE(Files::exists(f.dir / "escape.png"));
    EXPECT_TRUE(log.contains("[TLW] unsafe screenshot name rejected"));

    // A plain file in the folder's place makes the save fail. This works only while the folder
    // does not exist yet, so the rejected name must not have created it.
    ASSERT_TRUE(Files::write_text(f.paths->SHOTS, "a file where the folder should be"));
    log.clear();
    f.run([&] { return f.assets->shoot("blocked"); });
    // The arrow appears only in the success message, so a failure has to log something without it.
    EXPECT_TRUE(log.contains("[TLW] screenshot"));
    EXPECT_FALSE(log.contains("screenshot ->"));
}

TEST(Assets, HeadlessSkipsScreenshotsAndCapturesABlankFrame)
{
    Fixture f(DisplayMode::HEADLESS);
    LogCapture log;
    f.run([&] { return f.assets->shoot("probe"); });
    EXPECT_TRUE(log.contains("[TLW] screenshot skipped (headless): probe"));
    // Not even the folder may be created.
    EXPECT_FALSE(Files::exists(f.paths->SHOTS));

    Image captured;
    uint64_t before = f.h.app().frame_count();
    bool done = false;
    f.h.app().screen()->start(f.assets->capture(), [&](Image image) {
        captured = std::move(image);
        done = true;
    });
    ASSERT_TRUE(f.h.step_until([&] { return done; }, 5));
    // The capture has to wait for at least one frame instead of answering at once.
    EXPECT_GE(f.h.app().frame_count(), before + 1);
    EXPECT_EQ(captured.width(), 1920);
    EXPECT_EQ(captured.height(), 1080);
    // Blank means fully transparent, not opaque black.
    EXPECT_EQ(captured.pixel(10, 10), (Color { 0, 0, 0, 0 }));
}

TEST(Assets, EscapeAsksTheScreenToQuitWhenItCanElseEndsTheApp)
{
    Fixture f;
    auto& game = f.h.app().open_screen<QuittingScreen>();
    f.h.key(SDLK_ESCAPE);
    EXPECT_EQ(game.calls, 1);
    EXPECT_FALSE(f.h.app().is_quitting());

    // A plain Node cannot take a quit request, so Escape falls through to the app, but only while
    // it is not paused.
    f.h.app().open_screen<Node>("gameroom");
    f.h.app().set_paused(true);
    f.h.key(SDLK_ESCAPE);
    EXPECT_FALSE(f.h.app().is_quitting());
    f.h.app().set_paused(false);
    f.h.key(SDLK_ESCAPE);
    EXPECT_TRUE(f.h.app().is_quitting());
    EXPECT_EQ(f.h.app().exit_code(), 0);
}

TEST(Assets, F11SwitchesFullScreenBackAndForth)
{
    Fixture f;
    EXPECT_FALSE(f.h.app().is_fullscreen());
    f.h.key(SDLK_F11);
    EXPECT_TRUE(f.h.app().is_fullscreen());
    f.h.key(SDLK_F11);
    EXPECT_FALSE(f.h.app().is_fullscreen());
}

TEST(Assets, EveryScreenInheritsTheThemeUnderItsOwnFields)
{
    Fixture f;
    auto& screen = f.h.app().open_screen<Node>("gameroom");
    // Only the font size is set, so the text colour must come from the app's theme below it. Layer
    // 90 is outside the screen and keeps the base size.
    Theme own;
    own.font_size = 50;
    screen.set_theme(own);
    auto& label = screen.add<Control>("child");
    f.h.step();
    ResolvedTheme resolved = label.resolved_theme();
    EXPECT_EQ(resolved.font_size, 50);
    EXPECT_EQ(resolved.text_color, Assets::THEME_TEXT_COLOR);
    EXPECT_EQ(f.h.app().layer(90).resolved_theme().font_size, Assets::THEME_FONT_SIZE);
}

} // namespace tlw::test
