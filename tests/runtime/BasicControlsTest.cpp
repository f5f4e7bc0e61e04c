/*
 * Exercises buttons, toggles, pictures, progress bars and panels by feeding them input and reading
 * back pixels. The harness supplies clicks, taps and held presses in canvas coordinates, and
 * capture() renders a frame whose pixels show the state a control is in. Signals are counted or
 * recorded in locals, so behaviour and looks can be compared after the same step. ProbeControl
 * nodes placed underneath write to a journal, which tells whether a control let input through.
 */
#include "runtime/Button.h"
#include "runtime/ImageButton.h"
#include "runtime/ImageRect.h"
#include "runtime/Panel.h"
#include "runtime/ProgressBar.h"
#include "runtime/SolidRect.h"
#include "runtime/Toggle.h"
#include "tests/runtime/TestNodes.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace tlw::test {

namespace {

constexpr Color BLACK { 0, 0, 0, 255 };
constexpr Color RED { 255, 0, 0, 255 };
constexpr Color GREEN { 0, 255, 0, 255 };
constexpr Color BLUE { 0, 0, 255, 255 };

// Uploads a one-colour picture. It dereferences the canvas, so it needs a harness that has one. A
// failed upload is recorded as a test failure and yields null instead of dereferencing the error.
std::shared_ptr<Texture> solid_texture(AppHarness& h, int w, int hgt, Color c)
{
    auto made = Texture::from_image(*h.app().canvas(), Image(w, hgt, c));
    EXPECT_TRUE(made.ok());
    return made ? *made : nullptr;
}

} // namespace

TEST(Button, EmitsPressedOnAClickOrTapAndNotWhenDisabled)
{
    AppHarness h;
    auto& button = h.screen().add<Button>("ok", "OK");
    button.set_rect({ 100, 100, 200, 80 });
    int presses = 0;
    button.pressed.connect([&] { ++presses; });

    // One mouse click and one touch tap, so the count of two shows that both kinds of input lead
    // to the same signal.
    h.click({ 150, 140 });
    h.tap({ 160, 140 });
    EXPECT_EQ(presses, 2);

    h.press({ 150, 140 });
    EXPECT_TRUE(button.is_held());
    EXPECT_EQ(presses, 2) << "a press alone does not count";
    // The pointer leaves while the button is held. The release must still reach the button to end
    // the hold, although it happens far outside its rectangle.
    h.move_mouse({ 900, 900 });
    h.release({ 900, 900 });
    EXPECT_FALSE(button.is_held());
    EXPECT_EQ(presses, 2) << "released elsewhere: let go without a signal";

    // The button covers y 100 to 180, so y 90 is ten pixels above it.
    h.click({ 150, 90 });
    EXPECT_EQ(presses, 2) << "outside the rectangle";

    button.set_disabled(true);
    h.click({ 150, 140 });
    h.tap({ 150, 140 });
    EXPECT_EQ(presses, 2);
    // Enabling it again must bring the signal back, which also shows that the disabled clicks left
    // no stuck state.
    button.set_disabled(false);
    h.click({ 150, 140 });
    EXPECT_EQ(presses, 3);
}

TEST(Button, DisabledTakesTheClickSoNothingBelowGetsIt)
{
    AppHarness h;
    std::vector<std::string> journal;
    // Added first and therefore below the button, and large enough to contain the click point. It
    // would write its name to the journal if the click got through.
    h.screen().add<ProbeControl>("below", Rect { 0, 0, 400, 400 }, &journal);
    auto& button = h.screen().add<Button>("button", "Go");
    button.set_rect({ 100, 100, 200, 80 });
    button.set_disabled(true);
    h.click({ 150, 140 });
    EXPECT_TRUE(journal.empty());
}

TEST(Button, LooksDifferentWhenHeldAndWhenDisabled)
{
    AppHarness h;
    auto& button = h.screen().add<Button>("button");
    button.set_rect({ 100, 100, 200, 80 });
    // Three plain colours and no border, so a single pixel inside the rectangle identifies the
    // state.
    button.set_colors(ButtonColors { .normal = RED, .held = GREEN, .disabled = BLUE, .border_width = 0 });
    EXPECT_EQ(h.capture().pixel(150, 140), RED);
    h.press({ 150, 140 });
    EXPECT_EQ(h.capture().pixel(150, 140), GREEN);
    h.release({ 150, 140 });
    button.set_disabled(true);
    EXPECT_EQ(h.capture().pixel(150, 140), BLUE);
}

TEST(Toggle, FlipsItsStateOnEachPressAndSignalsIt)
{
    AppHarness h;
    auto& toggle = h.screen().add<Toggle>("sound", "Sound");
    toggle.set_rect({ 100, 100, 200, 80 });
    toggle.set_colors(ButtonColors { .normal = RED, .held = GREEN, .disabled = BLUE, .border_width = 0 });
    // The handler records the value it is given, so both the number of signals and their order can
    // be checked.
    std::vector<bool> states;
    int presses = 0;
    toggle.toggled.connect([&](bool on) { states.push_back(on); });
    toggle.pressed.connect([&] { ++presses; });

    h.click({ 150, 140 });
    EXPECT_TRUE(toggle.is_on());
    // The mouse is already released here, so the held colour can come only from the toggle being
    // on.
    EXPECT_EQ(h.capture().pixel(150, 140), GREEN) << "an 'on' toggle stays pressed in";
    h.click({ 150, 140 });
    EXPECT_FALSE(toggle.is_on());
    EXPECT_EQ(h.capture().pixel(150, 140), RED);
    EXPECT_EQ(states, (std::vector<bool> { true, false }));
    EXPECT_EQ(presses, 2);

    // Setting the state from code changes it silently; a handler that calls set_on() therefore
    // does not trigger itself.
    toggle.set_on(true);
    EXPECT_TRUE(toggle.is_on());
    EXPECT_EQ(states.size(), 2u) << "set_on() sends no signal";
    toggle.set_disabled(true);
    h.click({ 150, 140 });
    // The click would have turned it off, so staying on shows that disabled input is ignored.
    EXPECT_TRUE(toggle.is_on());
}

TEST(ImageButton, ShowsTheNormalPressedAndDisabledPicturesStretched)
{
    AppHarness h;
    auto& button = h.screen().add<ImageButton>("picture", solid_texture(h, 4, 4, RED));
    button.set_rect({ 100, 100, 300, 100 });
    int presses = 0;
    button.pressed.connect([&] { ++presses; });
    // The 4x4 picture fills x 100 to 400 and y 100 to 200, so this point near the far corner is
    // red only if both axes are stretched.
    EXPECT_EQ(h.capture().pixel(395, 195), RED) << "stretched over the whole rectangle";
    EXPECT_EQ(h.capture().pixel(401, 150), BLACK);

    h.press({ 150, 150 });
    EXPECT_EQ(h.capture().pixel(150, 150), RED) << "no pressed picture: the normal one";
    h.release({ 150, 150 });
    EXPECT_EQ(presses, 1);

    // The extra pictures have a different size from the normal one; the button's rectangle decides
    // what is drawn, not the texture.
    button.set_pressed_texture(solid_texture(h, 2, 2, GREEN));
    button.set_disabled_texture(solid_texture(h, 2, 2, BLUE));
    h.press({ 150, 150 });
    EXPECT_EQ(h.capture().pixel(150, 150), GREEN);
    h.release({ 150, 150 });
    button.set_disabled(true);
    EXPECT_EQ(h.capture().pixel(150, 150), BLUE);
    h.click({ 150, 150 });
    EXPECT_EQ(presses, 2);

    // Null removes the disabled picture, and the button falls back to the normal one. Some red
    // must remain, but less than the full 255.
    button.set_disabled_texture(nullptr);
    Color dimmed = h.capture().pixel(150, 150);
    EXPECT_GT(dimmed.r, 0);
    EXPECT_LT(dimmed.r, 200) << "no disabled picture: the normal one dimmed";
}

TEST(ImageRect, PlacesThePictureByItsStretchMode)
{
    AppHarness h;
    auto& image = h.screen().add<ImageRect>("image", solid_texture(h, 100, 50, RED));
    image.set_rect({ 100, 100, 400, 400 });
    struct Case {
        StretchMode mode;
        Rect placement;
    };
    // Placements are relative to the control. For a 100x50 picture in 400x400, centring gives (400
    // - 100) / 2 = 150 and (400 - 50) / 2 = 175. Keeping the aspect takes the smaller scale, 4,
    // for 400x200; covering takes the larger, 8, for 800x400 starting at (400 - 800) / 2 = -200.
    const Case cases[] = {
        { StretchMode::SCALE, { 0, 0, 400, 400 } },
        { StretchMode::KEEP, { 0, 0, 100, 50 } },
        { StretchMode::KEEP_CENTERED, { 150, 175, 100, 50 } },
        { StretchMode::KEEP_ASPECT, { 0, 0, 400, 200 } },
        { StretchMode::KEEP_ASPECT_CENTERED, { 0, 100, 400, 200 } },
        { StretchMode::KEEP_ASPECT_COVERED, { -200, 0, 800, 400 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        image.set_stretch_mode(c.mode);
        EXPECT_EQ(image.placement(), c.placement);
        auto frame = h.capture();
        // What can be seen is the placement cut to the control. The covering case reaches from
        // -200 to 600 and is cut back to 0 to 400.
        Rect shown = c.placement.intersection({ 0, 0, 400, 400 });
        // Probes sit one pixel inside two opposite corners of the visible part, which keeps them
        // clear of edge filtering.
        EXPECT_EQ(frame.pixel(int(100 + shown.x + 1), int(100 + shown.y + 1)), RED);
        EXPECT_EQ(frame.pixel(int(100 + shown.x + shown.w - 2), int(100 + shown.y + shown.h - 2)), RED);
        // The control spans x 100 to 500, so 99 and 500 are the nearest columns outside it.
        EXPECT_EQ(frame.pixel(99, 300), BLACK) << "never outside the rectangle";
        EXPECT_EQ(frame.pixel(500, 300), BLACK);
    }
}

TEST(ImageRect, TilesAtThePictureSizeAndCutsTheLastRowAndColumn)
{
    AppHarness h;
    Image checker(10, 10, RED);
    for (int y = 0; y < 10; ++y)
        checker.set_pixel(0, y, GREEN); // each tile starts with a green column
    auto texture = Texture::from_image(*h.app().canvas(), checker);
    ASSERT_TRUE(texture.ok());
    auto& image = h.screen().add<ImageRect>("tiles", *texture, StretchMode::TILE);
    image.set_rect({ 100, 100, 35, 20 });
    auto frame = h.capture();
    // Tiles of 10 start at 100, 110, 120 and 130. The fourth has room for 5 of its 10 columns, so
    // it ends at 134 with red and 135 is background.
    for (int x : { 100, 110, 120, 130 })
        EXPECT_EQ(frame.pixel(x, 105), GREEN) << x;
    EXPECT_EQ(frame.pixel(134, 105), RED);
    EXPECT_EQ(frame.pixel(135, 105), BLACK);
}

TEST(ProgressBar, FillsByItsFractionOfTheRange)
{
    AppHarness h;
    auto& bar = h.screen().add<ProgressBar>("bar");
    bar.set_rect({ 100, 100, 400, 20 });
    bar.set_colors(BLUE, GREEN);
    bar.set_range(10, 20);
    // (12.5 - 10) / (20 - 10) = 0.25, and a quarter of the 400 pixel width puts the edge at x 200.
    // The probes stand two pixels to either side of it.
    bar.set_value(12.5);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.25);
    auto frame = h.capture();
    EXPECT_EQ(frame.pixel(198, 110), GREEN);
    EXPECT_EQ(frame.pixel(202, 110), BLUE);
    // Values are clamped to the range: 99 becomes 20, and -5 becomes 10, which is fraction 0.
    bar.set_value(99);
    EXPECT_DOUBLE_EQ(bar.value(), 20);
    bar.set_value(-5);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0);
    // Here the span is 0, so the fraction cannot come from a plain division.
    bar.set_range(5, 5);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0) << "an empty range shows an empty bar";
}

TEST(Panel, DrawsItsBackgroundAndStopsClicksFromReachingBelow)
{
    AppHarness h;
    std::vector<std::string> journal;
    h.screen().add<ProbeControl>("below", Rect { 0, 0, 600, 600 }, &journal);
    auto& panel = h.screen().add<Panel>("panel", RED);
    panel.set_rect({ 100, 100, 200, 200 });
    panel.set_border(4, GREEN);
    auto& solid = panel.add<SolidRect>("solid", BLUE);
    // Child rectangles are relative to the panel, so this square covers 150 to 170 on the canvas.
    solid.set_rect({ 50, 50, 20, 20 });
    auto frame = h.capture();
    EXPECT_EQ(frame.pixel(200, 200), RED);
    EXPECT_EQ(frame.pixel(101, 200), GREEN);
    EXPECT_EQ(frame.pixel(160, 160), BLUE);
    // This point is on the panel but beside the blue square, so the panel itself has to stop the
    // click.
    h.click({ 200, 250 });
    EXPECT_TRUE(journal.empty());
    // Outside the panel the same probe does answer, which shows that the empty journal above was
    // not just a deaf probe.
    h.click({ 400, 400 });
    EXPECT_EQ(journal, (std::vector<std::string> { "below" }));
}

} // namespace tlw::test
