/*
 * Renders simple 3D shapes through a View3D in an AppHarness and judges the result by the colour
 * of captured pixels. Scene gives each test the same view, light and camera, with the target in
 * the middle of the view at canvas pixel (500, 300). Tests add red and blue shapes, move the
 * camera or the shapes, and capture again to check depth order, orbit and zoom limits, and shape
 * placement.
 */
#include "runtime/App.h"
#include "runtime/View3D.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <numbers>

namespace tlw::test {

namespace {

// Comparing channels by ratio tolerates shading: a colour of 230, 40, 40 keeps its proportions
// when darkened and passes until red falls to 80. The grey background never passes.
bool reddish(Color c) { return c.r > 80 && c.r > 2 * c.b && c.r > 2 * c.g; }
bool bluish(Color c) { return c.b > 80 && c.b > 2 * c.r && c.b > 2 * c.g; }

// A 600x400 view at (200, 100) looking at the origin from +z.
struct Scene {
    AppHarness h;
    View3D& view = h.screen().add<View3D>("replay3d");
    Scene()
    {
        // The middle is 200 + 600 / 2 = 500 across and 100 + 400 / 2 = 300 down, the pixel that
        // centre reads.
        view.set_rect({ 200, 100, 600, 400 });
        view.set_background({ 20, 20, 20, 255 });
        view.set_light({ 0, 0, -1 }, { 255, 255, 255, 255 }, 0.4f);
        view.camera().set_orbit(0, 0, 6);
    }
    Color centre() { return h.capture().pixel(500, 300); }
};

} // namespace

TEST(View3D, ANearerSphereDrawsOverAFartherOne)
{
    // Added near first and far last, so that drawing in the order added would be wrong.
    Scene s;
    // The camera is at z = 6, so the red sphere is 5 away with radius 0.6 and the blue one 8 away
    // with radius 2. Their apparent radii are roughly 0.6 / 5 = 0.12 and 2 / 8 = 0.25, so blue
    // shows in a ring around red.
    s.view.add_sphere({ 0, 0, 1 }, 0.6f, { 230, 40, 40, 255 });
    s.view.add_sphere({ 0, 0, -2 }, 2, { 40, 40, 230, 255 });
    auto frame = s.h.capture();
    EXPECT_TRUE(reddish(frame.pixel(500, 300))) << "the near sphere in front";
    // Beside the small sphere, the large one behind shows.
    EXPECT_TRUE(reddish(frame.pixel(500 + 40, 300)));
    EXPECT_TRUE(bluish(frame.pixel(500 + 80, 300)));
    EXPECT_EQ(frame.pixel(210, 110), (Color { 20, 20, 20, 255 })) << "the background";
    EXPECT_EQ(frame.pixel(150, 300), (Color { 0, 0, 0, 255 })) << "nothing outside the view";

    // From the other side the blue sphere is the nearer one.
    s.view.camera().orbit(std::numbers::pi_v<float>, 0);
    s.view.set_light({ 0, 0, 1 });
    EXPECT_TRUE(bluish(s.centre()));
}

TEST(View3D, CylindersAndLinesDrawInDepthOrderToo)
{
    Scene s;
    s.view.add_cylinder({ 0, -1, 1 }, { 0, 1, 1 }, 0.3f, { 230, 40, 40, 255 });
    s.view.add_line({ -2, 0, -1 }, { 2, 0, -1 }, 12, { 40, 40, 230, 255 });
    auto frame = s.h.capture();
    EXPECT_TRUE(reddish(frame.pixel(500, 300))) << "the cylinder is in front of the line";
    EXPECT_TRUE(bluish(frame.pixel(420, 300))) << "the line beside it";
    EXPECT_TRUE(reddish(frame.pixel(500, 220))) << "the cylinder stands upright";
}

TEST(View3D, TheCameraOrbitsAndZoomsWithinItsLimits)
{
    Scene s;
    s.view.set_interactive(true);
    s.view.add_sphere({ 0, 0, 0 }, 0.5f, { 230, 40, 40, 255 });
    auto radius_on_screen = [&] {
        auto frame = s.h.capture();
        int x = 500;
        // Walks right from the middle until the red ends, at most to the view's right edge at x =
        // 800.
        while (x < 800 && reddish(frame.pixel(x, 300)))
            ++x;
        return x - 500;
    };
    int before = radius_on_screen();
    InputEvent wheel = InputEvent::mouse(InputType::MOUSE_WHEEL, { 500, 300 }, MouseButton::NONE);
    wheel.delta = { 0, 3 };
    s.h.inject(wheel);
    s.h.step();
    // Each wheel unit multiplies the distance by 0.9, and 0.9^3 = 0.729.
    EXPECT_NEAR(s.view.camera().distance(), 6 * 0.729f, 1e-3);
    EXPECT_GT(radius_on_screen(), before) << "zoomed in";

    s.h.press({ 500, 300 });
    // The drag goes 100 px left, which turns yaw by 1.0, so 0.01 radians a pixel. The 700 px down
    // would add 7 radians of pitch and so runs into the limit. The end point lies below the view,
    // whose bottom is at y = 500, so the drag has to continue outside it.
    s.h.move_mouse({ 400, 1000 });
    s.h.release({ 400, 1000 });
    EXPECT_NEAR(s.view.camera().yaw(), 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(s.view.camera().pitch(), Camera3D::MAX_PITCH) << "no further than straight above";
    EXPECT_TRUE(reddish(s.centre())) << "the target stays in the middle";
}

} // namespace tlw::test

namespace tlw::test {

TEST(View3D, ShapesArePlacedAndHiddenWithoutBeingRebuilt)
{
    Scene s;
    const size_t ball = s.view.add_sphere({ 0, 0, 0 }, 0.5f, { 230, 40, 40, 255 });
    // A thin rod of length 1 along y, stretched to 3 and laid along x.
    const size_t rod = s.view.add_cylinder({ 0, -0.5f, 0 }, { 0, 0.5f, 0 }, 0.1f, { 40, 40, 230, 255 });
    s.view.set_shape_visible(rod, false);
    // The ball was built around the origin, so the position given here becomes its centre.
    s.view.set_shape_transform(ball, { 1.5f, 0, 0 });
    auto frame = s.h.capture();
    EXPECT_FALSE(reddish(frame.pixel(500, 300))) << "the ball left the middle";
    EXPECT_FALSE(bluish(frame.pixel(500, 300))) << "the rod is hidden";
    // 1.5 units right at distance 6 with the camera's field of view: well right of the middle.
    int right = 0;
    for (int x = 500; x < 800; ++x)
        right += reddish(frame.pixel(x, 300)) ? 1 : 0;
    EXPECT_GT(right, 20);

    s.view.set_shape_visible(rod, true);
    s.view.set_shape_visible(ball, false);
    // A quarter turn about z takes the rod's y axis onto x. The rod is centred on the origin, so
    // it stays in the middle of the view.
    s.view.set_shape_transform(rod, { 0, 0, 0 }, { 0, 0, 1 }, std::numbers::pi_v<float> / 2, 3);
    frame = s.h.capture();
    EXPECT_TRUE(bluish(frame.pixel(500, 300)));
    int along = 0;
    int up = 0;
    for (int d = 0; d < 300; ++d) {
        // A distance counts once if either side is blue, so along measures how far the rod reaches
        // from the middle, not its full length. The d < 200 limit on up keeps the reads inside the
        // view, whose top is 200 px above the middle.
        along += bluish(frame.pixel(500 + d, 300)) || bluish(frame.pixel(500 - d, 300)) ? 1 : 0;
        up += d < 200 && bluish(frame.pixel(500, 300 - d)) ? 1 : 0;
    }
    EXPECT_GT(along, 100) << "stretched to 3 and lying along x";
    EXPECT_LT(up, 15) << "no longer standing";
    EXPECT_FALSE(s.view.shape_visible(ball));
    s.view.set_shape_visible(99, true); // ignored
}

} // namespace tlw::test
