/*
 * Checks how the node tree becomes pixels: drawing order, layers, opacity, clipping, rotation,
 * window scaling and screenshots. Tests add coloured rectangles to the screen or a layer, render
 * through the harness and compare single pixels. One test goes through a PNG file and reads it
 * back with SDL, independently of the harness's own capture. Headless mode is covered too, where
 * neither a capture nor a screenshot may succeed.
 */
#include "runtime/App.h"
#include "tests/runtime/TestNodes.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace tlw::test {

constexpr Color RED { 255, 0, 0, 255 };
constexpr Color GREEN { 0, 255, 0, 255 };
constexpr Color BLUE { 0, 0, 255, 255 };
constexpr Color BLACK { 0, 0, 0, 255 };

TEST(Draw, ScreenshotTakenOffScreenHoldsTheDrawnPixels)
{
    AppHarness h;
    h.screen().add<RectNode>("red", Rect { 100, 200, 300, 100 }, RED);
    h.step();
    TempDir dir;
    std::string path = h.screenshot((dir / "shot.png").string());
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Converting to a fixed 32-bit layout lets the test read pixels as integers, whatever format
    // the PNG loader chose. The result is a separate surface, so the loaded one can be freed
    // straight away.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, 1920);
    EXPECT_EQ(argb->h, 1080);
    auto pixel = [&](int x, int y) {
        // The pitch is in bytes and may include padding, so it is divided by 4 to step whole rows
        // of 32-bit pixels. The mask drops alpha and leaves RGB.
        auto* row = static_cast<uint32_t*>(argb->pixels) + y * (argb->pitch / 4);
        return row[x] & 0xffffff;
    };
    EXPECT_EQ(pixel(150, 250), 0xff0000u);
    // The rectangle spans x 100 to 400 and y 200 to 300 with exclusive ends: (399, 299) is its
    // last pixel and x 400 the first outside.
    EXPECT_EQ(pixel(399, 299), 0xff0000u);
    EXPECT_EQ(pixel(400, 250), 0x000000u);
    EXPECT_EQ(pixel(50, 50), 0x000000u);
    SDL_FreeSurface(argb);
}

TEST(Draw, LayersDrawAboveTheScreenInNumberOrder)
{
    AppHarness h;
    // Added in the reverse of the expected drawing order, so the layer number has to decide, not
    // the order of adding. The widths of 100, 200 and 300 leave a strip of each visible.
    h.app().layer(90).add<RectNode>("high", Rect { 0, 0, 100, 100 }, BLUE);
    h.app().layer(10).add<RectNode>("low", Rect { 0, 0, 200, 100 }, GREEN);
    h.screen().add<RectNode>("screen", Rect { 0, 0, 300, 100 }, RED);
    auto frame = h.capture();
    EXPECT_EQ(frame.pixel(50, 50), BLUE);
    EXPECT_EQ(frame.pixel(150, 50), GREEN);
    EXPECT_EQ(frame.pixel(250, 50), RED);
}

TEST(Draw, LaterSiblingsDrawOnTopAndMoveToFrontReorders)
{
    AppHarness h;
    auto& first = h.screen().add<RectNode>("first", Rect { 0, 0, 100, 100 }, RED);
    h.screen().add<RectNode>("second", Rect { 0, 0, 100, 100 }, GREEN);
    EXPECT_EQ(h.capture().pixel(50, 50), GREEN);
    // Both rectangles cover the same area, so the pixel shows which sibling was drawn last.
    first.move_to_front();
    EXPECT_EQ(h.capture().pixel(50, 50), RED);
}

TEST(Draw, HiddenParentHidesChildrenAndOpacityMultiplies)
{
    AppHarness h;
    auto& parent = h.screen().add<RectNode>("parent", Rect { 0, 0, 100, 100 }, BLACK);
    auto& child = parent.add<RectNode>("child", Rect { 0, 0, 50, 50 }, Color { 255, 255, 255, 255 });
    // Parent and child opacities combine to 0.5 * 0.5 = 0.25, and 255 * 0.25 is about 64 over
    // black.
    parent.set_opacity(0.5f);
    child.set_opacity(0.5f);
    Color c = h.capture().pixel(10, 10);
    EXPECT_NEAR(c.r, 64, 2) << "white at a quarter over black";
    parent.hide();
    EXPECT_EQ(h.capture().pixel(10, 10), BLACK);
}

TEST(Draw, ClippedChildDrawsNothingOutsideItsParent)
{
    AppHarness h;
    auto& clipper = h.screen().add<Control>("clipper");
    clipper.set_rect({ 100, 100, 50, 50 });
    clipper.set_clip_children(true);
    // In canvas coordinates it covers 0 to 400, surrounding the clipper's 100 to 150 on each side.
    clipper.add<RectNode>("big", Rect { -100, -100, 400, 400 }, RED);
    auto frame = h.capture();
    EXPECT_EQ(frame.pixel(120, 120), RED);
    EXPECT_EQ(frame.pixel(99, 120), BLACK);
    EXPECT_EQ(frame.pixel(150, 120), BLACK);
    EXPECT_EQ(frame.pixel(120, 151), BLACK);
}

TEST(Draw, RotatedNodeDrawsRotated)
{
    AppHarness h;
    auto& bar = h.screen().add<RectNode>("bar", Rect { 0, 0, 200, 20 }, RED);
    bar.set_position({ 500, 500 });
    // The pivot is halfway down the short left end, so the quarter turn swings the bar's length
    // around that end.
    bar.set_pivot({ 0, 10 });
    bar.set_rotation(static_cast<float>(M_PI / 2)); // the bar now points down
    auto frame = h.capture();
    EXPECT_EQ(frame.pixel(500, 600), RED);
    EXPECT_EQ(frame.pixel(600, 500), BLACK);
}

TEST(Draw, AWindowOfAnotherSizeIsLetterboxed)
{
    // 960x720 holds the 16:9 canvas at half size, 960x540, with bars of 90 above and below.
    AppHarness h(HarnessOptions { .width = 960, .height = 720 });
    h.screen().add<RectNode>("all", Rect { 0, 0, 1920, 1080 }, RED);
    auto frame = h.capture();
    // The captured frame holds the canvas area without the bars, hence 540 rows and not the
    // window's 720.
    EXPECT_EQ(frame.width, 960);
    EXPECT_EQ(frame.height, 540);
    EXPECT_EQ(frame.pixel(480, 270), RED);
}

TEST(Draw, HeadlessDrawsNothingAndTakesNoScreenshot)
{
    AppHarness h(HarnessOptions { .display = DisplayMode::HEADLESS });
    EXPECT_TRUE(h.app().is_headless());
    h.screen().add<RectNode>("red", Rect { 0, 0, 100, 100 }, RED);
    // Running frames must still work with a node that would draw.
    h.step(3);
    EXPECT_FALSE(h.app().capture().has_value());
    EXPECT_FALSE(h.app().save_screenshot("/nonexistent/never.png").ok());
}

} // namespace tlw::test
