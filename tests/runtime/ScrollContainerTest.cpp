/*
 * Tests scrolling by touch, wheel and scroll bar, and how drags and taps share the same surface.
 * ScrollStage sets up a list 300 px high over 1000 px of content, so the vertical scroll runs from
 * 0 to 700. Input goes through the harness in screen coordinates, while bar, grabber and viewport
 * values are relative to the container at (100, 100). A touch first has to leave a dead zone;
 * until then it may still become a tap on a button.
 */
#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/ScrollContainer.h"
#include "runtime/SolidRect.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// A 400x300 container at (100, 100) over 1000 px of content with a button near its top.
struct ScrollStage {
    AppHarness h;
    ScrollContainer& scroll = h.screen().add<ScrollContainer>("list");
    Button* button = nullptr;
    int presses = 0;
    ScrollStage()
    {
        scroll.set_rect({ 100, 100, 400, 300 });
        auto& filler = scroll.content().add<SolidRect>("filler", Color { 90, 90, 90, 255 });
        filler.set_rect({ 0, 0, 384, 1000 });
        // The filler covers the whole content and would otherwise take the presses meant for the
        // container.
        filler.set_pointer_policy(PointerPolicy::IGNORE);
        button = &scroll.content().add<Button>("ok", "OK");
        // On screen the button spans x from 120 to 420 and y from 120 to 220, so (200, 170) hits
        // it and (300, 350) does not.
        button->set_rect({ 20, 20, 300, 100 });
        button->pressed.connect([this] { ++presses; });
        h.step();
    }
};

} // namespace

TEST(ScrollContainer, ATouchDragScrollsOnlyPastItsDeadZone)
{
    // Starting on empty content and starting on a button alike.
    for (Vec2 start : { Vec2 { 300, 350 }, Vec2 { 200, 170 } }) {
        ScrollStage s;
        const float dead = ScrollContainer::DEFAULT_DEAD_ZONE;
        s.h.touch_down(start);
        s.h.touch_move(start - Vec2 { 0, dead - 4 });
        // Exactly at the limit is still inside: the finger has to go beyond the dead zone.
        s.h.touch_move(start - Vec2 { 0, dead });
        EXPECT_EQ(s.scroll.scroll().y, 0) << "inside the dead zone";
        EXPECT_FALSE(s.scroll.is_dragging());
        s.h.touch_move(start - Vec2 { 0, dead + 10 });
        EXPECT_EQ(s.scroll.scroll().y, 10) << "the drag counts from the dead zone's edge";
        s.h.touch_move(start - Vec2 { 0, dead + 60 });
        EXPECT_EQ(s.scroll.scroll().y, 60);
        // Moving back by 20 px scrolls back by 20 px; once the drag has begun, the dead zone does
        // not apply again.
        s.h.touch_move(start - Vec2 { 0, dead + 40 });
        EXPECT_EQ(s.scroll.scroll().y, 40);
        s.h.touch_up(start - Vec2 { 0, dead + 40 });
        EXPECT_EQ(s.presses, 0) << "a drag over a button does not press it";
        EXPECT_FALSE(s.scroll.is_dragging());
        // The content moves opposite to the scroll value.
        EXPECT_EQ(s.scroll.content().position(), (Vec2 { 0, -40 }));
    }
}

TEST(ScrollContainer, ATapOnAButtonInsideStillPressesIt)
{
    ScrollStage s;
    s.h.touch_down({ 200, 170 });
    // A small wobble, 5 px across and 10 px up, stays inside the dead zone, so the release counts
    // as a tap.
    s.h.touch_move({ 205, 160 });
    s.h.touch_up({ 205, 160 });
    EXPECT_EQ(s.presses, 1);
    EXPECT_EQ(s.scroll.scroll().y, 0);
}

TEST(ScrollContainer, TheWheelScrollsWithinTheContent)
{
    ScrollStage s;
    auto wheel = [&](Vec2 at, float steps) {
        InputEvent e = InputEvent::mouse(InputType::MOUSE_WHEEL, at, MouseButton::NONE);
        e.delta = { 0, steps };
        s.h.inject(e);
        s.h.step();
    };
    // Negative steps scroll towards the end of the content, and a button under the pointer does
    // not block them.
    wheel({ 200, 170 }, -2); // over the button
    EXPECT_EQ(s.scroll.scroll().y, 2 * ScrollContainer::DEFAULT_WHEEL_STEP);
    wheel({ 300, 350 }, -100);
    EXPECT_EQ(s.scroll.scroll().y, 1000 - 300) << "clamped to the end";
    wheel({ 300, 350 }, 100);
    EXPECT_EQ(s.scroll.scroll().y, 0);
    wheel({ 900, 350 }, -1); // elsewhere
    EXPECT_EQ(s.scroll.scroll().y, 0);
}

TEST(ScrollContainer, AHiddenBarKeepsItsSlotAndAStyledBarDrawsInIt)
{
    ScrollStage s;
    ScrollBarStyle style;
    style.thickness = 20;
    style.margin = 0;
    style.track = { 0, 0, 200, 255 };
    style.grabber = { 0, 220, 0, 255 };
    s.scroll.set_bar_style(style);
    s.scroll.set_scroll({ 0, 350 }); // the grabber halfway down
    EXPECT_EQ(s.scroll.viewport_size(), (Vec2 { 380, 300 }));
    EXPECT_EQ(s.scroll.bar_rect(Orientation::VERTICAL), (Rect { 380, 0, 20, 300 }));
    Rect grabber = s.scroll.grabber_rect(Orientation::VERTICAL);
    // The grabber takes the same share of the bar as the view does of the content: 300 / 1000 of
    // 300 px is 90 px. Halfway it starts at (300 - 90) / 2 = 105, so on screen it covers y from
    // 205 to 295.
    EXPECT_FLOAT_EQ(grabber.h, 300 * 300 / 1000.f);
    EXPECT_FLOAT_EQ(grabber.y, (300 - grabber.h) / 2);

    auto shown = s.h.capture();
    // Screen x 490 is 390 inside the container, within the bar's slot from 380 to 400; x 470 is
    // still content.
    EXPECT_EQ(shown.pixel(490, 105), (Color { 0, 0, 200, 255 })) << "the track";
    EXPECT_EQ(shown.pixel(490, 250), (Color { 0, 220, 0, 255 })) << "the grabber";
    EXPECT_EQ(shown.pixel(470, 250), (Color { 90, 90, 90, 255 })) << "the content";

    s.scroll.set_bar_visible(false);
    EXPECT_EQ(s.scroll.viewport_size(), (Vec2 { 380, 300 })) << "the slot stays";
    auto hidden = s.h.capture();
    // The content must not spread into the freed slot, so the screen's black shows through.
    EXPECT_EQ(hidden.pixel(490, 250), (Color { 0, 0, 0, 255 })) << "nothing in the slot";
    EXPECT_EQ(hidden.pixel(470, 250), (Color { 90, 90, 90, 255 }));
}

TEST(ScrollContainer, DraggingTheGrabberScrollsInProportion)
{
    ScrollStage s;
    Rect grabber = s.scroll.grabber_rect(Orientation::VERTICAL);
    Vec2 at = Vec2 { 100, 100 } + grabber.center();
    // The travel left to the grabber is the bar length without both margins and without the
    // grabber itself. Half of that travel gives half of 700, and dragging far past the end stops
    // at 700.
    float free = (300 - 2 * s.scroll.bar_style().margin) - grabber.h;
    s.h.press(at);
    s.h.move_mouse(at + Vec2 { 0, free / 2 });
    EXPECT_NEAR(s.scroll.scroll().y, 350, 1);
    s.h.move_mouse(at + Vec2 { 0, 2000 });
    EXPECT_EQ(s.scroll.scroll().y, 700);
    s.h.release(at);
}

TEST(ScrollContainer, HorizontalScrollingFollowsTheSameRules)
{
    ScrollStage s;
    s.scroll.set_scroll_axes(true, false);
    // The bar now lies along the bottom and takes 16 of the 300 px. A content height of 284 just
    // fits the view, so there is no vertical scroll, and 1200 - 400 = 800 remains across.
    s.scroll.set_content_size({ 1200, 284 });
    EXPECT_EQ(s.scroll.viewport_size(), (Vec2 { 400, 284 }));
    EXPECT_EQ(s.scroll.max_scroll(), (Vec2 { 800, 0 }));
    s.h.touch_down({ 400, 350 });
    // The finger moves 100 px vertically but just 15 px sideways, and only the sideways part is
    // measured against the dead zone.
    s.h.touch_move({ 400 - 15, 250 }); // mostly vertical movement does not count
    EXPECT_EQ(s.scroll.scroll().x, 0);
    // 124 px sideways less a dead zone of 24 px leaves a scroll of 100; these positions have to
    // change if the default dead zone does.
    s.h.touch_move({ 400 - 124, 350 });
    EXPECT_EQ(s.scroll.scroll().x, 100);
    s.h.touch_up({ 400 - 124, 350 });
}

} // namespace tlw::test
