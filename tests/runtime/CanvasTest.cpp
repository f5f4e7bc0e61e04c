/*
 * Checks drawing primitives, textures, nine-part patches and clipping by rendering a frame and
 * sampling pixels of it. Shapes are mostly drawn by a throwaway node whose on_draw forwards to a
 * lambda, while patches and clips use real nodes in the screen tree. Sample points are chosen a
 * few pixels to either side of an expected edge, so that smoothing at the edge does not decide a
 * test. Untouched canvas reads as black, which is why black stands for "nothing drawn here".
 */
#include "runtime/Canvas.h"
#include "runtime/NinePatch.h"
#include "runtime/Texture.h"
#include "tests/runtime/TestNodes.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace tlw::test {

namespace {

constexpr Color BLACK { 0, 0, 0, 255 };
constexpr Color RED { 255, 0, 0, 255 };
constexpr Color GREEN { 0, 255, 0, 255 };
constexpr Color BLUE { 0, 0, 255, 255 };
constexpr float PI = std::numbers::pi_v<float>;

// Draws whatever the test asks for in on_draw.
class Sketch : public Node {
public:
    // Takes the callback by value and moves it in, so the node owns it for as long as it is in the
    // tree.
    explicit Sketch(std::function<void(Canvas&)> draw)
        : m_draw(std::move(draw))
    {
    }

protected:
    void on_draw(Canvas& canvas) override { m_draw(canvas); }

private:
    std::function<void(Canvas&)> m_draw;
};

// Puts a Sketch on the screen, captures one frame and then removes the node, with a step for the
// delayed removal to take effect. The callback runs inside this call, so lambdas may capture the
// test's locals by reference.
FrameCapture draw_once(AppHarness& h, std::function<void(Canvas&)> draw)
{
    auto& sketch = h.screen().add<Sketch>(std::move(draw));
    FrameCapture frame = h.capture();
    sketch.free_later();
    h.step();
    return frame;
}

// 12x12 with 4-pixel borders: each of the nine parts has its own colour.
Color part_color(int column, int row) { return { uint8_t(40 + column * 100), uint8_t(40 + row * 100), 77, 255 }; }

Image nine_part_image()
{
    // Integer division by 4 maps pixels 0-3, 4-7 and 8-11 to parts 0, 1 and 2. Pixel (5, 9) is in
    // column 1, row 2 and gets (140, 240, 77).
    Image image(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            image.set_pixel(x, y, part_color(x / 4, y / 4));
    return image;
}

} // namespace

TEST(NinePatch, MarginsKeepTheirSizeWhileTheMiddleStretches)
{
    AppHarness h;
    auto texture = Texture::from_image(*h.app().canvas(), nine_part_image());
    ASSERT_TRUE(texture.ok());
    auto& patch = h.screen().add<NinePatch>("patch", *texture, NinePatchMargins { 4, 4, 4, 4 });

    // One wide and one tall rectangle, applied to the same node, so stretching is checked on both
    // axes and a resize has to take effect.
    for (Rect rect : { Rect { 100, 100, 200, 120 }, Rect { 400, 300, 60, 500 } }) {
        SCOPED_TRACE(rect.w);
        patch.set_rect(rect);
        auto frame = h.capture();
        int x0 = int(rect.x), y0 = int(rect.y), x1 = int(rect.x + rect.w), y1 = int(rect.y + rect.h);
        // Column and row boundaries: 4 pixels in from each side, whatever the size.
        int xs[3] = { x0, x0 + 4, x1 - 4 }, ys[3] = { y0, y0 + 4, y1 - 4 };
        // Last pixel of each part, inclusive. For x 100 to 300 the columns run 100-103, 104-295
        // and 296-299.
        int xe[3] = { x0 + 3, x1 - 5, x1 - 1 }, ye[3] = { y0 + 3, y1 - 5, y1 - 1 };
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                Color want = part_color(column, row);
                // Checking the first and last pixel of each part fixes its borders exactly; a
                // margin that is one pixel off shows up in a neighbour's colour.
                EXPECT_EQ(frame.pixel(xs[column], ys[row]), want) << column << "," << row << " first pixel";
                EXPECT_EQ(frame.pixel(xe[column], ye[row]), want) << column << "," << row << " last pixel";
            }
        // x0 - 1 and x1 are the first columns outside, because the right edge is exclusive.
        EXPECT_EQ(frame.pixel(x0 - 1, y0 + 10), BLACK);
        EXPECT_EQ(frame.pixel(x1, y0 + 10), BLACK);
    }

    // Too small for its margins: they shrink evenly (6 / 8 of 4 pixels).
    patch.set_rect({ 100, 100, 6, 6 });
    auto small = h.capture();
    // The margins need 4 + 4 = 8 pixels but have 6, so each becomes 3. The corners then meet
    // between 102 and 103, and no middle part is left.
    EXPECT_EQ(small.pixel(102, 102), part_color(0, 0));
    EXPECT_EQ(small.pixel(103, 103), part_color(2, 2));
}

TEST(NinePatch, WithoutItsCentreLeavesTheMiddleEmpty)
{
    AppHarness h;
    auto texture = Texture::from_image(*h.app().canvas(), nine_part_image());
    ASSERT_TRUE(texture.ok());
    auto& patch = h.screen().add<NinePatch>("patch", *texture, NinePatchMargins { 4, 4, 4, 4 });
    patch.set_rect({ 100, 100, 100, 100 });
    // Only the middle part is dropped. The pixel at y 101 lies in the 4 pixel top strip, which
    // must still be drawn.
    patch.set_draw_center(false);
    auto frame = h.capture();
    EXPECT_EQ(frame.pixel(150, 150), BLACK);
    EXPECT_EQ(frame.pixel(150, 101), part_color(1, 0));
}

TEST(Canvas, FillsCirclesPolygonsAndGradients)
{
    AppHarness h;
    auto frame = draw_once(h, [](Canvas& c) {
        c.fill_circle({ 200, 200 }, 50, RED);
        // An L: the notch at the top right stays empty.
        const Vec2 ell[] = { { 400, 100 }, { 450, 100 }, { 450, 250 }, { 600, 250 }, { 600, 300 }, { 400, 300 } };
        c.fill_polygon(ell, GREEN);
        c.fill_gradient({ 700, 100, 256, 50 }, BLACK, Color { 255, 255, 255, 255 }, GradientAxis::HORIZONTAL);
        const GradientStop stops[] = { { 0, RED }, { 0.5f, GREEN }, { 1, BLUE } };
        c.fill_gradient({ 700, 200, 50, 200 }, stops, GradientAxis::VERTICAL);
    });
    EXPECT_EQ(frame.pixel(200, 200), RED);
    // The points are 46 and 54 pixels below the centre of a circle of radius 50, so each leaves 4
    // pixels for a soft edge.
    EXPECT_EQ(frame.pixel(200, 246), RED);
    EXPECT_EQ(frame.pixel(200, 254), BLACK);
    // 36 pixels on each axis is about 50.9 from the centre, just beyond the radius but well inside
    // the bounding square.
    EXPECT_EQ(frame.pixel(236, 236), BLACK) << "outside the circle, inside its square";

    // One point in the upright and one in the foot of the L. The next one lies in the corner they
    // enclose, which a fill of the convex outline would cover.
    EXPECT_EQ(frame.pixel(420, 200), GREEN);
    EXPECT_EQ(frame.pixel(580, 280), GREEN);
    EXPECT_EQ(frame.pixel(550, 150), BLACK) << "the notch of the concave outline";

    // The ramp is 256 pixels wide, so brightness nearly equals the distance from x 700: about 2,
    // 128 and 254 at the three points.
    EXPECT_LT(frame.pixel(702, 125).r, 10);
    EXPECT_NEAR(frame.pixel(828, 125).r, 128, 4);
    EXPECT_GT(frame.pixel(954, 125).r, 245);
    // The stops 0, 0.5 and 1 fall on y 200, 300 and 400. At the middle the red must be gone, not
    // merely mixed with green.
    Color top = frame.pixel(725, 201), middle = frame.pixel(725, 300), bottom = frame.pixel(725, 399);
    EXPECT_GT(top.r, 245);
    EXPECT_GT(middle.g, 245);
    EXPECT_LT(middle.r, 10);
    EXPECT_GT(bottom.b, 245);
}

TEST(Canvas, StrokesLinesArcsAndCircleOutlinesWithTheirWidth)
{
    AppHarness h;
    auto frame = draw_once(h, [](Canvas& c) {
        c.draw_line({ 100, 100 }, { 300, 100 }, 10, RED);
        const Vec2 zigzag[] = { { 100, 300 }, { 200, 400 }, { 300, 300 } };
        c.draw_polyline(zigzag, 6, GREEN);
        c.draw_circle({ 600, 200 }, 80, 8, BLUE);
        c.draw_arc({ 900, 200 }, 80, 0, PI / 2, 8, RED); // the lower right quarter
        c.draw_rect({ 1100, 100, 100, 100 }, 5, GREEN);
    });
    // A 10 pixel line centred on y 100 covers 95 to 105. The probes at 96 and 103 are inside,
    // those at 93 and 107 outside.
    EXPECT_EQ(frame.pixel(200, 96), RED);
    EXPECT_EQ(frame.pixel(200, 103), RED);
    EXPECT_EQ(frame.pixel(200, 93), BLACK);
    EXPECT_EQ(frame.pixel(200, 107), BLACK);
    // Midpoints of the two slanted segments. The point (200, 330) lies between the arms, so it
    // would turn green if the polyline were closed or filled.
    EXPECT_EQ(frame.pixel(150, 350), GREEN);
    EXPECT_EQ(frame.pixel(250, 350), GREEN);
    EXPECT_EQ(frame.pixel(200, 330), BLACK);

    // Both points are exactly one radius, 80 pixels, from the centre, in the middle of the stroke.
    EXPECT_EQ(frame.pixel(680, 200), BLUE);
    EXPECT_EQ(frame.pixel(600, 120), BLUE);
    EXPECT_EQ(frame.pixel(600, 200), BLACK) << "an outline leaves the middle empty";
    EXPECT_EQ(frame.pixel(600, 215), BLACK);

    // Gives the pixel on the arc's centre line at an angle. Since y grows downwards, positive
    // angles run clockwise on screen: PI / 4 lands at (956, 256), to the lower right.
    auto on_arc = [&](float angle) {
        return frame.pixel(int(900 + 80 * std::cos(angle)), int(200 + 80 * std::sin(angle)));
    };
    EXPECT_EQ(on_arc(PI / 4), RED);
    EXPECT_EQ(on_arc(PI), BLACK);
    // Straight up, at (900, 120). The arc runs from 0 to PI / 2, so the opposite quarters stay
    // empty.
    EXPECT_EQ(on_arc(-PI / 2), BLACK);

    // The 5 pixel border covers x 1100-1104 on the left and y 195-199 at the bottom, both within
    // the 100x100 rectangle.
    EXPECT_EQ(frame.pixel(1102, 150), GREEN);
    EXPECT_EQ(frame.pixel(1150, 197), GREEN);
    EXPECT_EQ(frame.pixel(1150, 150), BLACK);
    EXPECT_EQ(frame.pixel(1205, 150), BLACK) << "the border lies inside the rectangle";
}

TEST(Canvas, DrawsTexturesTintedAndFromASourceRectangle)
{
    AppHarness h;
    Image image(4, 2);
    // Left half white, right half green. White shows a tint unchanged, while green shows that the
    // tint multiplies instead of replacing the colour.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            image.set_pixel(x, y, x < 2 ? Color { 255, 255, 255, 255 } : GREEN);
    auto texture = Texture::from_image(*h.app().canvas(), image);
    ASSERT_TRUE(texture.ok());
    const Texture& t = **texture;
    auto frame = draw_once(h, [&](Canvas& c) {
        c.draw_texture(t, { 100, 100, 80, 40 });
        c.draw_texture(t, { 300, 100, 80, 40 }, RED);
        // The source rectangle is in texture pixels: from column 2, two wide and two high.
        c.draw_texture(t, { 500, 100, 80, 40 }, {}, { 2, 0, 2, 2 }); // the green half only
        c.draw_texture(t, { 700, 100, 80, 40 }, Color { 255, 255, 255, 128 });
    });
    EXPECT_EQ(frame.pixel(110, 110), (Color { 255, 255, 255, 255 }));
    EXPECT_EQ(frame.pixel(170, 110), GREEN);
    EXPECT_EQ(frame.pixel(310, 110), RED) << "white tinted red";
    // Channels are multiplied: green has no red and the tint has no green, so nothing remains.
    EXPECT_EQ(frame.pixel(370, 110), BLACK) << "green tinted red";
    EXPECT_EQ(frame.pixel(505, 110), GREEN);
    EXPECT_EQ(frame.pixel(575, 135), GREEN);
    // Alpha 128 over black leaves 255 * 128 / 255 = 128.
    EXPECT_NEAR(frame.pixel(710, 110).r, 128, 2) << "half transparent over black";
}

TEST(Canvas, DrawsATextureOverFourFreeCorners)
{
    AppHarness h;
    Image image(4, 4);
    // Four quadrants in four colours, so any swapped or turned corner changes a sample.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            image.set_pixel(x, y, y < 2 ? (x < 2 ? RED : GREEN) : (x < 2 ? BLUE : Color { 255, 255, 255, 255 }));
    auto texture = Texture::from_image(*h.app().canvas(), image);
    ASSERT_TRUE(texture.ok());
    const Texture& t = **texture;
    // A trapezoid: wide at the top, narrow at the bottom.
    const Vec2 trapezoid[4] = { { 100, 100 }, { 500, 100 }, { 400, 300 }, { 200, 300 } };
    // The same square with its right half only, turned a quarter clockwise.
    const Vec2 turned[4] = { { 900, 100 }, { 900, 300 }, { 700, 300 }, { 700, 100 } };
    auto frame = draw_once(h, [&](Canvas& c) {
        c.draw_texture_quad(t, trapezoid);
        // Here the part is given as fractions of the texture, unlike the pixel source of
        // draw_texture(): start at half the width, take the other half, full height.
        c.draw_texture_quad(t, turned, {}, { 0.5f, 0, 0.5f, 1 });
    });
    EXPECT_EQ(frame.pixel(150, 110), RED);
    EXPECT_EQ(frame.pixel(450, 110), GREEN);
    EXPECT_EQ(frame.pixel(230, 290), BLUE);
    EXPECT_EQ(frame.pixel(370, 290), (Color { 255, 255, 255, 255 }));
    // The left edge runs from x 100 at the top to 200 at the bottom. At y 290 it has reached 195,
    // so 120 is outside although it is within the bounding box.
    EXPECT_EQ(frame.pixel(120, 290), BLACK) << "outside the slanted edge";
    // The corners go top left, top right, bottom right, bottom left of the part. Its top edge lies
    // along x 900, so the green upper half is on the right of the screen and the white lower half
    // on the left.
    EXPECT_EQ(frame.pixel(850, 150), GREEN) << "the part's top left at the first corner";
    EXPECT_EQ(frame.pixel(750, 150), (Color { 255, 255, 255, 255 }));
}

TEST(Canvas, MirroredPicturesStayInsideTheirTexture)
{
    AppHarness h;
    // Large enough that a read past its pixels would leave the allocation.
    Image image(1280, 720, RED);
    for (int y = 0; y < 720; ++y)
        for (int x = 640; x < 1280; ++x)
            image.set_pixel(x, y, GREEN);
    auto texture = Texture::from_image(*h.app().canvas(), image);
    ASSERT_TRUE(texture.ok());
    const Texture& t = **texture;
    auto frame = draw_once(h, [&](Canvas& c) {
        // set_state() replaces the current transform, so the old one is kept to draw the second
        // picture in ordinary coordinates.
        const Transform2D saved = c.transform();
        // Maps x to 1920 - 1.5x and y to 1.5y: column 0 goes to the right edge, column 1280 to 0,
        // and row 720 to 1080.
        c.set_state(Transform2D { -1.5f, 0, 0, 1.5f, 1920, 0 }, 1); // mirrored and scaled over the canvas
        c.draw_texture(t, { 0, 0, 1280, 720 });
        c.set_state(saved, 1);
        // The same through free corners given right to left, tinted half grey.
        const Vec2 mirrored[4] = { { 400, 1000 }, { 0, 1000 }, { 0, 1080 }, { 400, 1080 } };
        c.draw_texture_quad(t, mirrored, { 128, 128, 128, 255 });
    });
    // Screen x 100 comes from texture column (1920 - 100) / 1.5, about 1213, in the green half.
    // Screen x 1800 comes from column 80, in the red half.
    EXPECT_EQ(frame.pixel(100, 500), GREEN) << "the texture's right half on the left";
    EXPECT_EQ(frame.pixel(1800, 500), RED);
    EXPECT_EQ(frame.pixel(1919, 0), RED) << "its first column at the right edge";
    // The first corner is at x 400, so the texture runs right to left; x 50 is seven eighths
    // across, in green. The tint scales 255 to 128.
    EXPECT_NEAR(frame.pixel(50, 1040).g, 128, 2) << "free corners: green on the left, tinted";
    EXPECT_NEAR(frame.pixel(350, 1040).r, 128, 2);
}

TEST(Canvas, NestedClipsIntersectAndEndWithTheirNode)
{
    AppHarness h;
    auto& outer = h.screen().add<Control>("outer");
    outer.set_rect({ 100, 100, 200, 200 });
    outer.set_clip_children(true);
    auto& inner = outer.add<Control>("inner");
    inner.set_rect({ 150, 150, 200, 200 }); // reaches past the outer clip
    inner.set_clip_children(true);
    // Far larger than both clips, so the clips alone decide which pixels turn red.
    inner.add<RectNode>("fill", Rect { -500, -500, 2000, 2000 }, RED);
    h.screen().add<RectNode>("after", Rect { 0, 500, 50, 50 }, GREEN);

    auto frame = h.capture();
    // The inner control covers 250 to 450 and the outer ends at 300, so what remains visible is
    // 250 to 300 on both axes.
    EXPECT_EQ(frame.pixel(260, 260), RED);
    EXPECT_EQ(frame.pixel(299, 299), RED);
    EXPECT_EQ(frame.pixel(300, 260), BLACK) << "outside the outer clip";
    EXPECT_EQ(frame.pixel(240, 240), BLACK) << "outside the inner clip";
    EXPECT_EQ(frame.pixel(20, 520), GREEN) << "a later sibling is not clipped";

    // The inner control now starts at x 500 while the outer ends at 300. An empty intersection has
    // to mean that nothing is drawn, not that clipping is off.
    inner.set_position({ 400, 0 }); // wholly outside the outer clip
    frame = h.capture();
    for (int y = 0; y < 1080; y += 20)
        for (int x = 0; x < 1920; x += 20) {
            // Leaves out the green square of the later sibling. Each other sample on the 20 pixel
            // grid must be black.
            if (!(x < 50 && y >= 500 && y < 550)) {
                ASSERT_EQ(frame.pixel(x, y), BLACK) << x << "," << y;
            }
        }
}

} // namespace tlw::test
