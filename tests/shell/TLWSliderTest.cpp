/*
 * Drives a TLWSlider by positions along its track and checks the value, the signal and the layout
 * that result. setup gives it a range with a step and setup_notches a list of values; from then on
 * _from_x and the pointer turn an x into a value, and both report a change through value_changed.
 * The rig provides the pictures and Paths before it makes the slider, and collects the reported
 * values in emitted.
 */
#include "runtime/Image.h"
#include "runtime/SolidRect.h"
#include "shell/Paths.h"
#include "shell/TLWSlider.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tlw::test {

namespace {

const std::vector<double> PLAY_TIMES { 30, 45, 60, 120, 240, 360, 600, 1200, 3600 };

// A content base whose flat UI folder holds a track and a fill picture.
struct FlatUi {
    TempDir dir;
    FlatUi()
    {
        std::filesystem::create_directories(dir / "ui");
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(Image(100, 30, { 90, 90, 90, 255 }).save_png((dir / "ui" / TLWSlider::TRACK_ART).string()));
        EXPECT_TRUE(Image(100, 24, { 40, 200, 40, 255 }).save_png((dir / "ui" / TLWSlider::FILL_ART).string()));
    }
    PathsSetup setup() const
    {
        PathsSetup s;
        s.tlw_data = dir.path().string();
        return s;
    }
};

struct Rig {
    // Declared first, so the pictures are written before the app starts and the folder outlives
    // it.
    FlatUi ui;
    AppHarness h;
    TLWSlider* slider = nullptr;
    std::vector<double> emitted;

    Rig()
    {
        h.app().add_service<Paths>(ui.setup());
        slider = &h.screen().add<TLWSlider>("slider");
        // The tests that use the mouse add this 100 to get from slider to screen coordinates.
        slider->set_position({ 100, 100 });
        // The connection holds this, so a Rig must stay where it was built.
        slider->value_changed.connect([this](double v) { emitted.push_back(v); });
    }
};

} // namespace

TEST(TLWSlider, NotchedSliderPicksNotchesByIndexAlongTheTrack)
{
    Rig r;
    r.slider->setup_notches(PLAY_TIMES, 60, 500);
    EXPECT_EQ(r.slider->notch_index(), 2);
    EXPECT_EQ(r.slider->value, 60);
    struct Case {
        float x;
        double value;
    };
    // The nearest index is taken: 200 / 62.5 = 3.2 gives notch 3, which is 120, and 260 / 62.5 =
    // 4.16 gives notch 4, which is 240. Positions beyond the ends are clamped.
    for (Case c : { Case { 0, 30 }, { 500, 3600 }, { 200, 120 }, { 260, 240 }, { -80, 30 }, { 900, 3600 } }) {
        r.slider->_from_x(c.x);
        EXPECT_EQ(r.slider->value, c.value) << "x " << c.x;
    }
    // 90 is no notch: asking for it lands on a neighbour, never on 90.
    r.slider->setup_notches(PLAY_TIMES, 90, 500);
    // 90 is 30 away from both 60 and 120, and the tie goes to the lower.
    EXPECT_EQ(r.slider->value, 60);
    // Half-way between two notches the lower one wins.
    r.slider->setup_notches({ 10, 20, 30 }, 15, 500);
    EXPECT_EQ(r.slider->notch_index(), 0);
}

TEST(TLWSlider, ContinuousSliderSnapsToItsStepAndClamps)
{
    Rig r;
    r.slider->setup(0, 4, 9, 1, 500);
    EXPECT_EQ(r.slider->value, 4); // clamped by setup
    struct Case {
        float x;
        double value;
    };
    // Fraction times range, rounded to the step: 260 / 500 * 4 = 2.08 gives 2, and 320 / 500 * 4 =
    // 2.56 gives 3.
    for (Case c : { Case { 500, 4 }, { 260, 2 }, { 0, 0 }, { -10, 0 }, { 320, 3 }, { 2000, 4 } }) {
        r.slider->_from_x(c.x);
        EXPECT_EQ(r.slider->value, c.value) << "x " << c.x;
    }
    r.slider->setup(0, 1, 0.5, 0, 400); // no step: the fraction itself
    r.slider->_from_x(100);
    EXPECT_DOUBLE_EQ(r.slider->value, 0.25);
}

TEST(TLWSlider, OnlyThePointerAndFromXEmitAndOnlyOnAChange)
{
    Rig r;
    r.slider->setup_notches(PLAY_TIMES, 60, 500);
    r.slider->setup(0, 4, 2, 1, 500);
    // Setting up, writing value and refreshing stay silent, so code can move the slider without
    // hearing its own change.
    r.slider->value = 3;
    r.slider->_refresh();
    EXPECT_TRUE(r.emitted.empty());

    r.slider->setup_notches(PLAY_TIMES, 30, 500);
    r.slider->_from_x(10); // same notch
    EXPECT_TRUE(r.emitted.empty());
    r.slider->_from_x(62.5f); // notch 1 lies at 62.5
    EXPECT_EQ(r.emitted, (std::vector<double> { 45 }));

    // A drag from notch 1 across one boundary emits once.
    r.emitted.clear();
    // Lands at 62.5 on the slider, the notch it already has, so the press itself emits nothing.
    r.h.press({ 100 + 62.5f, 120 });
    EXPECT_TRUE(r.slider->is_dragging());
    r.h.move_mouse({ 100 + 80, 120 });
    // 100 / 62.5 = 1.6 rounds to notch 2 and emits 60; the 80 before it gives 1.28 and the 120
    // after it 1.92, so neither changes the notch.
    r.h.move_mouse({ 100 + 100, 120 });
    r.h.move_mouse({ 100 + 120, 120 });
    r.h.release({ 100 + 120, 120 });
    EXPECT_EQ(r.emitted, (std::vector<double> { 60 }));
    EXPECT_FALSE(r.slider->is_dragging());
    r.h.move_mouse({ 100 + 400, 120 }); // no drag any more
    EXPECT_EQ(r.slider->value, 60);
}

TEST(TLWSlider, FillKeepsTwoPixelsAndTheHandleStaysInside)
{
    Rig r;
    r.slider->setup(0, 4, 0, 1, 500);
    EXPECT_EQ(r.slider->size(), (Vec2 { 500, 42 }));
    // The 30 px track is centred in the 42 px height: (42 - 30) / 2 = 6.
    EXPECT_EQ(r.slider->track().rect(), (Rect { 0, 6, 500, 30 }));
    // The fill starts 4 px in and would be empty at value 0, but keeps a width of 2.
    EXPECT_EQ(r.slider->_fill->rect(), (Rect { 4, 9, 2, 24 }));
    EXPECT_EQ(r.slider->_handle->position(), (Vec2 { 0, 0 }));
    r.slider->_from_x(500);
    EXPECT_EQ(r.slider->_fill->size(), (Vec2 { 492, 24 }));
    EXPECT_EQ(r.slider->_handle->position().x + TLWSlider::HANDLE, 500);
    r.slider->_from_x(250);
    // Half of the 492 px between the two 4 px margins. The handle travels 500 - 42 = 458 px, and
    // half of that is 229.
    EXPECT_EQ(r.slider->_fill->size().x, 246);
    EXPECT_EQ(r.slider->_handle->position().x, 229);
}

TEST(TLWSlider, WithoutArtTheFillHasNoSize)
{
    AppHarness h;
    auto& slider = h.screen().add<TLWSlider>("slider");
    slider.setup(0, 1, 1, 0, 300);
    EXPECT_EQ(slider._fill->texture(), nullptr);
    // The handle is placed without any art too: 300 - 42 = 258 at the top value.
    EXPECT_EQ(slider._handle->position().x, 258);
}

TEST(TLWSlider, HandleDiscIsOrangeWithADarkerRim)
{
    Image disc = TLWSlider::handle_image();
    ASSERT_EQ(disc.width(), 42);
    EXPECT_EQ(disc.pixel(21, 21), TLWSlider::HANDLE_COLOR);
    EXPECT_EQ(disc.pixel(21 + 17, 21), TLWSlider::HANDLE_COLOR);
    EXPECT_EQ(disc.pixel(21 + 19, 21), TLWSlider::HANDLE_RIM); // d = 19
    EXPECT_EQ(disc.pixel(21, 21 - 20), TLWSlider::HANDLE_RIM);
    EXPECT_EQ(disc.pixel(0, 0).a, 0);
    // 20 across and 1 down gives the square root of 401, about 20.02.
    EXPECT_EQ(disc.pixel(41, 22).a, 0); // d just above 20

    // Drawn: the disc's centre on screen is the handle colour.
    AppHarness h;
    h.screen().add<SolidRect>("bg", Color { 0, 0, 0, 255 }).set_size({ 1920, 1080 });
    auto& slider = h.screen().add<TLWSlider>("slider");
    slider.set_position({ 100, 100 });
    slider.setup(0, 1, 0, 0, 300);
    h.step();
    auto shot = h.capture();
    // At value 0 the 42 px handle begins at x 100, so its centre is at 121. The next check hits
    // its transparent corner and sees the black behind.
    EXPECT_EQ(shot.pixel(121, 121), TLWSlider::HANDLE_COLOR);
    EXPECT_EQ(shot.pixel(101, 101), (Color { 0, 0, 0, 255 }));
}

} // namespace tlw::test
