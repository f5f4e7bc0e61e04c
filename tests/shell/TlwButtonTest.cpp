/*
 * Checks how a TlwButton looks and reacts, with its picture in the content base and without it.
 * The rig decides that before the button exists, then sets the button up over a plain backdrop and
 * counts its pressed signals. The tests move the mouse through the harness and read pixels from
 * captures to tell the art, the tint and the label apart.
 */
#include "runtime/Image.h"
#include "runtime/SolidRect.h"
#include "shell/Paths.h"
#include "shell/TlwButton.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tlw::test {

namespace {

constexpr Color BACKDROP { 0, 0, 90, 255 };

struct Rig {
    TempDir dir;
    AppHarness h;
    TlwButton* button = nullptr;
    int presses = 0;

    explicit Rig(bool with_art)
    {
        // The folder is made in both cases; without art just the picture is missing.
        std::filesystem::create_directories(dir / "ui");
        if (with_art) {
            EXPECT_TRUE(Image(40, 20, { 255, 255, 255, 255 }).save_png((dir / "ui" / TlwButton::ART).string()));
        }
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        h.app().add_service<Paths>(setup);
        // Added before the button, so it is drawn behind it.
        h.screen().add<SolidRect>("bg", BACKDROP).set_size({ 1920, 1080 });
        button = &h.screen().add<TlwButton>("ok");
        button->set_position({ 200, 200 });
        // With the position this covers x 200 to 500 and y 200 to 300, the box that
        // has_label_pixels scans. Change them together.
        button->setup("OK", { 300, 100 }, 60);
        button->pressed.connect([this] { ++presses; });
    }
};

// A pixel of the label's glyphs: one of the label's colour's pixels in its box.
bool has_label_pixels(const FrameCapture& shot)
{
    for (int y = 200; y < 300; ++y)
        for (int x = 200; x < 500; ++x)
            if (shot.pixel(x, y) == TlwButton::LABEL_COLOR)
                return true;
    return false;
}

} // namespace

TEST(TlwButton, WithoutArtShowsItsLabelAndReacts)
{
    Rig r(false);
    EXPECT_EQ(r.button->current_texture(), nullptr);
    EXPECT_EQ(r.button->size(), (Vec2 { 300, 100 }));
    EXPECT_EQ(r.button->minimum_size(), (Vec2 { 300, 100 }));
    EXPECT_EQ(r.button->label()->text(), "OK");
    r.h.step();
    auto shot = r.h.capture();
    EXPECT_TRUE(has_label_pixels(shot));
    // Without a picture the button draws no box of its own: its corner shows the backdrop.
    EXPECT_EQ(shot.pixel(205, 205), BACKDROP);
    r.h.click({ 350, 250 });
    EXPECT_EQ(r.presses, 1);
    r.button->set_text("Again");
    EXPECT_EQ(r.button->label()->text(), "Again");
}

TEST(TlwButton, HoldingTintsTheArtYellowButNotTheLabel)
{
    Rig r(true);
    ASSERT_NE(r.button->current_texture(), nullptr);
    r.h.step();
    auto up = r.h.capture();
    // The 40 by 20 picture reaches both opposite corners of the 300 by 100 button.
    EXPECT_EQ(up.pixel(205, 205), (Color { 255, 255, 255, 255 })); // stretched over the whole button
    EXPECT_EQ(up.pixel(495, 295), (Color { 255, 255, 255, 255 }));
    EXPECT_TRUE(has_label_pixels(up));

    r.h.press({ 350, 250 });
    auto held = r.h.capture();
    // The art is white, so multiplying it by the tint gives exactly the tint.
    EXPECT_EQ(held.pixel(205, 205), TlwButton::PRESSED_TINT);
    EXPECT_TRUE(has_label_pixels(held)); // the label keeps its own colour

    r.h.release({ 350, 250 });
    // Pressing and letting go count as one press together.
    EXPECT_EQ(r.presses, 1);
    EXPECT_EQ(r.h.capture().pixel(205, 205), (Color { 255, 255, 255, 255 }));
}

TEST(TlwButton, ASetupBeforeTheTreeTakesTheArtOnEntering)
{
    Rig r(true);
    // Set up inside a parent that is not in the tree yet, as an element's constructor does.
    auto holder = std::make_unique<Control>("holder");
    // The reference stays valid when holder is moved below, as only the ownership of the node
    // changes hands.
    auto& early = holder->add<TlwButton>("early");
    early.setup("Early", { 300, 100 }, 40);
    EXPECT_EQ(early.current_texture(), nullptr);
    r.h.screen().add_child(std::move(holder));
    // Entering the tree is enough: neither a second setup nor a frame is needed.
    EXPECT_NE(early.current_texture(), nullptr);
}

TEST(TlwButton, SetTextBeforeSetupDoesNothing)
{
    // Rig calls setup in its constructor, so this test needs a bare harness. The label does not
    // exist before setup, and set_text must cope with that.
    AppHarness h;
    auto& button = h.screen().add<TlwButton>("b");
    button.set_text("x");
    EXPECT_EQ(button.label(), nullptr);
}

} // namespace tlw::test
