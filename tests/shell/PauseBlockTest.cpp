/*
 * Checks PauseBlock from single painted pixels up to whole captured frames. The icon painter and
 * the art search are static and are tested without a block; the other tests use Rig, which sets up
 * an app with an empty content folder and a plain coloured screen, then adds the block on its own
 * layer above. With no art present the drawn fallback is what appears, and the known background
 * colour lets the dimming be calculated. Coordinates refer to the 1920 x 1080 design canvas.
 */
#include "runtime/Image.h"
#include "runtime/SolidRect.h"
#include "shell/Paths.h"
#include "shell/PauseBlock.h"
#include "shell/UiSkin.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace tlw::test {

namespace {

// The alpha of 245 shows that a glyph pixel replaces the disc pixel: blended over the opaque disc,
// it would come out with alpha 255.
constexpr Color WHITE_GLYPH { 255, 255, 255, 245 };

// The base orange (0.93, 0.52, 0.09) lightened toward white by 0.28 x (1 - y / 128).
Color lightened(int y)
{
    // For y = 64, k is 0.14, so red is 0.93 + 0.07 x 0.14 = 0.9398, which rounds to 240; green and
    // blue become 150 and 55. The lightening fades out toward the bottom edge.
    double k = 0.28 * (1 - y / 128.0);
    auto c = [k](double v) { return static_cast<uint8_t>(std::lround((v + (1 - v) * k) * 255)); };
    return { c(0.93), c(0.52), c(0.09), 255 };
}

constexpr Color SCREEN_COLOR { 200, 120, 40, 255 };

// The folder is declared before the harness, so it is destroyed after the app that reads from it.
struct Rig {
    TempDir dir;
    AppHarness h;
    explicit Rig(HarnessOptions options = {})
        : h(options)
    {
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        h.app().add_service<Paths>(setup);
        h.app().add_service<UiSkin>(h.app());
        h.screen().add<SolidRect>("bg", SCREEN_COLOR).set_size({ 1920, 1080 });
    }
    // Every call adds another block, so a test calls it once and keeps the reference.
    PauseBlock& block() { return h.app().layer(PauseBlock::LAYER).add<PauseBlock>(); }
};

// Creates missing parent folders first. ASSERT_TRUE needs a void function and on failure leaves
// only this helper, not the calling test.
void touch(const std::filesystem::path& file, Color color = { 1, 2, 3, 255 })
{
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(Image(4, 4, color).save_png(file.string()));
}

} // namespace

TEST(PauseBlock, PaintedIconsFollowThePrimitives)
{
    struct Case {
        const char* glyph;
        int x, y;
        Color expected;
    };
    // The base times 0.65: 0.93 x 0.65 x 255 = 154, and likewise 86 and 15.
    const Color rim { 154, 86, 15, 255 }; // the base darkened by 0.35
    // The points sit on either side of an edge: (64, 120) is 56 below the centre and falls in the
    // rim, while the corner (0, 0) is about 90 away, outside the disc, and stays fully
    // transparent.
    const Case cases[] = {
        { "play", 64, 64, WHITE_GLYPH },
        { "play", 40, 64, lightened(64) },
        { "play", 64, 120, rim },
        { "play", 0, 0, { 0, 0, 0, 0 } },
        { "play", 127, 127, { 0, 0, 0, 0 } },
        { "pause", 55, 64, WHITE_GLYPH },
        { "pause", 64, 64, lightened(64) },
        { "pause", 61, 64, lightened(64) }, // the bar's right bound is excluded
        { "menu", 64, 49, WHITE_GLYPH },
        { "menu", 64, 57, lightened(57) },
        { "skip", 85, 64, WHITE_GLYPH },
        { "x", 64, 64, WHITE_GLYPH },
        { "x", 64, 45, lightened(45) },
        { "home", 64, 80, WHITE_GLYPH },
        { "redo", 64, 89, WHITE_GLYPH }, // the arc at 90 degrees
        { "redo", 85, 68, lightened(68) }, // 0 degrees: the arc's gap
        { "redo", 50, 46, WHITE_GLYPH }, // the arrow head
        { "unknown", 64, 64, lightened(64) },
        { "unknown", 64, 120, rim },
    };
    for (const Case& c : cases) {
        Image icon = PauseBlock::icon_image(c.glyph);
        ASSERT_EQ(icon.width(), 128);
        ASSERT_EQ(icon.height(), 128);
        EXPECT_EQ(icon.pixel(c.x, c.y), c.expected) << c.glyph << " (" << c.x << ", " << c.y << ")";
    }
    // A glyph outside the table paints the disc alone.
    Image plain = PauseBlock::icon_image("nothing");
    // Scans the whole icon, since a few sample points could miss a stray glyph. ASSERT stops at
    // the first hit instead of reporting thousands.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_NE(plain.pixel(x, y), WHITE_GLYPH);
    // Another base colour.
    EXPECT_EQ(PauseBlock::icon_image("", { 0, 0, 1, 1 }).pixel(64, 120), (Color { 0, 0, 166, 255 }));
}

TEST(PauseBlock, FindTexLooksTwoLevelsBelowTheRoot)
{
    TempDir tmp;
    std::string root = (tmp / "ui").generic_string();
    // The search starts in the folders below the root, so a picture directly in the root is not
    // found, and neither is one three folders down such as a/deep/deeper. Where a .jpg and a .png
    // share a name, the .png wins.
    touch(tmp / "ui" / "rootonly.png");
    touch(tmp / "ui" / "b" / "inner" / "two.png");
    touch(tmp / "ui" / "a" / "pic.jpg");
    touch(tmp / "ui" / "a" / "pic.png");
    touch(tmp / "ui" / "a" / "deep" / "deeper" / "three.png");
    touch(tmp / "ui" / "a" / "sub" / "both.png");
    touch(tmp / "ui" / "b" / "both.png");
    EXPECT_EQ(PauseBlock::find_file(root, "two"), root + "/b/inner/two.png");
    EXPECT_EQ(PauseBlock::find_file(root, "pic"), root + "/a/pic.png");
    EXPECT_EQ(PauseBlock::find_file(root, "rootonly"), "");
    EXPECT_EQ(PauseBlock::find_file(root, "three"), "");
    EXPECT_EQ(PauseBlock::find_file(root, "both"), root + "/a/sub/both.png"); // a and its sub-folders before b
    EXPECT_EQ(PauseBlock::find_file(root + "/missing", "two"), "");

    // Through the app: the UI art root, decoded.
    AppHarness h;
    PathsSetup setup;
    setup.tlw_data = tmp.path().string();
    // The app looks for UI art in extracted_ui under its base, so the same tree is moved there and
    // not built again.
    std::filesystem::rename(tmp / "ui", tmp / "extracted_ui");
    h.app().add_service<Paths>(setup);
    auto texture = PauseBlock::find_tex(h.app(), "two");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(PauseBlock::find_tex(h.app(), "none"), nullptr);
}

TEST(PauseBlock, LaysOutFromFractionsOfTheScreen)
{
    Rig r;
    PauseBlock& block = r.block();
    EXPECT_EQ(block.pause_mode(), PauseMode::KEEP_RUNNING);
    EXPECT_EQ(block.name(), "PauseBlock");
    EXPECT_EQ(block.scrim->color().a, 128);
    EXPECT_EQ(block.scrim->pointer_policy(), PointerPolicy::IGNORE);
    EXPECT_EQ(block.panel->pointer_policy(), PointerPolicy::STOP);
    Rect button = block.play_btn->rect();
    // The button is 0.4 of the 1080 height, and its centre lies at 0.72 of it, 777.6. The panel
    // spans 0.13 to 0.87 of the width, 249.6 to 1670.4, and 0.145 to 0.795 of the height, 156.6 to
    // 858.6.
    EXPECT_FLOAT_EQ(button.w, 432);
    EXPECT_FLOAT_EQ(button.h, 432);
    EXPECT_FLOAT_EQ(button.center().x, 960);
    EXPECT_NEAR(button.center().y, 777.6, 1e-3);
    Rect panel = block.panel->rect();
    EXPECT_NEAR(panel.x, 249.6, 1e-3);
    EXPECT_NEAR(panel.y, 156.6, 1e-3);
    EXPECT_NEAR(panel.x + panel.w, 1670.4, 1e-3);
    EXPECT_NEAR(panel.y + panel.h, 858.6, 1e-3);
    Rect text = block.label->rect();
    EXPECT_NEAR(text.x, 268.8, 1e-3);
    EXPECT_NEAR(text.y + text.h, 529.2, 1e-3);
    EXPECT_EQ(block.label->resolved_theme().font_size, 62);
    EXPECT_EQ(block.label->text(), PauseBlock::TEXT_FALLBACK);

    // Swapping the sides tells the two rules apart: the button keeps 0.4 of the shorter side,
    // while the font grows with the height, from 62 to 111.
    block.layout({ 1080, 1920 });
    EXPECT_FLOAT_EQ(block.play_btn->size().x, 432);
    EXPECT_EQ(block.label->resolved_theme().font_size, 111);

    // On a portrait window the design canvas is letterboxed: the same 432.
    Rig portrait(HarnessOptions { .width = 1080, .height = 1920 });
    EXPECT_FLOAT_EQ(portrait.block().play_btn->size().x, 432);
}

TEST(PauseBlock, PlayEmitsResumedOnce)
{
    Rig r;
    PauseBlock& block = r.block();
    int resumed = 0;
    block.resumed.connect([&] { ++resumed; });
    r.h.app().set_paused(true); // it keeps running while paused
    r.h.click({ 960, 777 });
    EXPECT_EQ(resumed, 1);
    // A click on the veil outside the panel reaches what lies below.
    auto& below = r.h.screen().add<BaseButton>("below");
    below.set_rect({ 0, 0, 100, 100 });
    // Ends the pause so that the next click depends on the veil's pointer policy alone.
    r.h.app().set_paused(false);
    int clicks = 0;
    below.pressed.connect([&] { ++clicks; });
    r.h.click({ 50, 50 });
    EXPECT_EQ(clicks, 1);
}

TEST(PauseBlock, WithoutArtTheDrawnPanelShowsOverTheDimmedScreen)
{
    Rig r;
    PauseBlock& block = r.block();
    r.h.step();
    auto shot = r.h.capture();
    Color halved { 100, 60, 20, 255 };
    // Allows one step per channel for rounding in the blend. The uint8_t values are promoted to
    // int, so a negative difference does not wrap.
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
    };
    EXPECT_PRED2(near, shot.pixel(400, 250), PauseBlock::CREAM);
    EXPECT_PRED2(near, shot.pixel(1500, 700), PauseBlock::CREAM);
    EXPECT_PRED2(near, shot.pixel(100, 100), halved);
    EXPECT_PRED2(near, shot.pixel(1800, 1000), halved);
    // The middle of the play glyph: white at alpha 245 gives at least 245 per channel before
    // whatever lies beneath adds its small share.
    Color centre = shot.pixel(960, 777);
    EXPECT_GE(centre.r, 245);
    EXPECT_GE(centre.g, 245);
    EXPECT_GE(centre.b, 240);

    // The veil alone still dims.
    block.panel->hide();
    block.label->hide();
    block.play_btn->hide();
    r.h.step();
    shot = r.h.capture();
    EXPECT_PRED2(near, shot.pixel(400, 250), halved);
    EXPECT_PRED2(near, shot.pixel(960, 777), halved);
}

} // namespace tlw::test
