#include "lab/GripPanel.h"

#include "runtime/Label.h"
#include "runtime/Slider.h"
#include "runtime/SolidRect.h"
#include "tests/lab/LabRig.h"
#include "tests/support/NearColor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;

namespace {

// The tolerance of this screen's colour checks.
constexpr int COLOUR_TOLERANCE = 30;

// A panel on its own in a harness app.
struct PanelRig {
    // Must stay above `panel`, whose initialiser uses it: members are initialised in the order of
    // declaration.
    AppHarness h;
    GripPanel* panel = &h.screen().add<GripPanel>();
};

} // namespace

TEST(GripPanel, GripStateFollowsTheEnterAndReleaseThresholds)
{
    PanelRig rig;
    // The steps run in order on one panel, since the answer between 0.35 and 0.55 depends on the
    // step before. A larger grip of 0.4 keeps the state on after 0.6, while 0.5 leaves it off once
    // 0.35 has released it.
    struct Step {
        Vec2 grip;
        bool on;
    } steps[] = {
        { { 0.1f, 0.1f }, false },
        { { 0.55f, 0.1f }, false }, // not above the enter threshold
        { { 0.6f, 0.1f }, true },
        { { 0.4f, 0.1f }, true }, // above the release threshold
        { { 0.1f, 0.4f }, true }, // the larger hand counts
        { { 0.35f, 0.1f }, false }, // not above 0.35
        { { 0.5f, 0.5f }, false }, // below the enter threshold again
    };
    for (const Step& step : steps) {
        rig.panel->update(step.grip, false);
        EXPECT_EQ(rig.panel->grip_on(), step.on) << step.grip.x << ", " << step.grip.y;
        EXPECT_EQ(rig.panel->state_line().text(), step.on ? "狀態：抓握中 ●" : "狀態：張開 ○");
        EXPECT_EQ(rig.panel->state_line().resolved_theme().text_color, step.on ? GripPanel::GREEN : GripPanel::GREY);
    }
    rig.panel->update({ 0.6f, 0.25f }, false);
    EXPECT_EQ(rig.panel->value_line().text(), "L 0.60   R 0.25    門檻 進0.55/放0.35");
}

TEST(GripPanel, EnterSliderMovesTheGreenLineButNotTheMark)
{
    PanelRig rig;
    Slider& enter = rig.panel->enter_slider();
    EXPECT_EQ(enter.value(), 55);
    EXPECT_EQ(rig.panel->release_slider().value(), 35);
    enter.set_value(70);
    // The slider counts in hundredths, so the emitted 70 becomes a threshold of 0.70.
    enter.value_changed.emit(70);
    EXPECT_DOUBLE_EQ(rig.panel->grip_enter(), 0.70);
    // One hand on either side of 0.70: each bar takes its colour from its own hand, while the grip
    // state takes the larger of the two.
    rig.panel->update({ 0.69f, 0.71f }, false);
    EXPECT_EQ(rig.panel->bar(0).color(), GripPanel::ORANGE);
    EXPECT_EQ(rig.panel->bar(1).color(), GripPanel::GREEN);
    EXPECT_TRUE(rig.panel->grip_on()) << "the right hand is above 0.70";
    rig.panel->update({ 0.6f, 0.1f }, false);
    EXPECT_EQ(rig.panel->bar(0).color(), GripPanel::ORANGE) << "0.6 was green at 0.55";
    rig.panel->update({ 0.9f, 0.1f }, false);
    EXPECT_EQ(rig.panel->bar(0).color(), GripPanel::GREEN);
    for (int hand = 0; hand < 2; ++hand) {
        // The enter threshold is 0.70 by now, yet the mark still has to stand at 0.55. The
        // rectangle's x is its left edge, so half the width is added to get the centre.
        const Rect mark = rig.panel->enter_mark(hand).rect();
        EXPECT_FLOAT_EQ(mark.x + mark.w / 2, GripPanel::TRACK_X + GripPanel::TRACK_WIDTH * 0.55f);
        EXPECT_FLOAT_EQ(mark.w, 2);
        const Rect release = rig.panel->release_mark(hand).rect();
        EXPECT_FLOAT_EQ(release.x + release.w / 2, GripPanel::TRACK_X + GripPanel::TRACK_WIDTH * 0.35f);
    }
    // Only the signal is sent and the slider itself is not moved, so the threshold must come from
    // the signal's argument.
    rig.panel->release_slider().value_changed.emit(80);
    EXPECT_DOUBLE_EQ(rig.panel->grip_release(), 0.80) << "nothing keeps release below enter";
}

TEST(GripPanel, ShowsOnlyWithAGripOrAnExternalProvider)
{
    PanelRig rig;
    EXPECT_FALSE(rig.panel->is_visible());
    // A grip of 0.8 fills 192 of the 240 pixels; 1.5 would need 360 and is cut to 240.
    rig.panel->update({ 0.8f, 1.5f }, false);
    EXPECT_TRUE(rig.panel->is_visible());
    EXPECT_FLOAT_EQ(rig.panel->bar(0).rect().w, 240 * 0.8f);
    EXPECT_FLOAT_EQ(rig.panel->bar(1).rect().w, 240) << "clamped to the track";
    // With no grip and no provider the panel hides and leaves its bars as they were, so the left
    // one still measures 192 pixels.
    rig.panel->update({}, false);
    EXPECT_FALSE(rig.panel->is_visible());
    EXPECT_FLOAT_EQ(rig.panel->bar(0).rect().w, 240 * 0.8f) << "hidden, nothing else changes";

    // The provider flag alone shows the panel, and the same zero grips now do reach the bars and
    // the state line.
    rig.panel->update({}, true);
    EXPECT_TRUE(rig.panel->is_visible());
    EXPECT_FLOAT_EQ(rig.panel->bar(0).rect().w, 0);
    EXPECT_FLOAT_EQ(rig.panel->bar(1).rect().w, 0);
    EXPECT_EQ(rig.panel->state_line().text(), "狀態：張開 ○");
}

TEST(GripPanel, TheActionLabShowsTheSensorsGripsAtItsPlace)
{
    LabRig rig;
    rig.lab.available = { "flying" };
    rig.lab.catalogue = { "flying" };
    rig.start_core();
    ActionLabScreen& screen = rig.open();
    rig.seconds(2); // the sensor reader opens at its next retry
    EXPECT_FALSE(screen.grip_panel().is_visible()) << "nobody, no grips";
    FakePerson person;
    person.id = 3;
    // On a track of 240 pixels these grips end at 192 and 72. The samples below at 40 and 180
    // therefore fall inside the left bar, and those at 40 and 100 inside and beyond the right one.
    person.grip = { 0.8f, 0.3f };
    rig.live.people[0] = person;
    rig.step(3);
    ASSERT_TRUE(screen.grip_panel().is_visible());
    EXPECT_TRUE(screen.grip_panel().grip_on());
    const FrameCapture shot = rig.h.capture();
    const Rect at = GripPanel::RECT;
    const float track_mid = GripPanel::TRACK_HEIGHT / 2;
    // The left bar green up to 0.8 of the track, the right one orange up to 0.3.
    EXPECT_TRUE(near_color(shot.pixel(int(at.x + GripPanel::TRACK_X + 40), int(at.y + GripPanel::ROW_Y[0] + track_mid)),
        GripPanel::GREEN, COLOUR_TOLERANCE));
    EXPECT_TRUE(near_color(shot.pixel(int(at.x + GripPanel::TRACK_X + 180), int(at.y + GripPanel::ROW_Y[0] + track_mid)),
        GripPanel::GREEN, COLOUR_TOLERANCE));
    EXPECT_TRUE(near_color(shot.pixel(int(at.x + GripPanel::TRACK_X + 40), int(at.y + GripPanel::ROW_Y[1] + track_mid)),
        GripPanel::ORANGE, COLOUR_TOLERANCE));
    EXPECT_FALSE(near_color(shot.pixel(int(at.x + GripPanel::TRACK_X + 100), int(at.y + GripPanel::ROW_Y[1] + track_mid)),
        GripPanel::ORANGE, COLOUR_TOLERANCE))
        << "the right bar ends at 0.3 of the track";
    // The yellow mark above the track at 0.55, the panel's dark corner beside it.
    EXPECT_TRUE(near_color(shot.pixel(int(at.x + GripPanel::TRACK_X + 132), int(at.y + GripPanel::ROW_Y[0] - 2)),
        GripPanel::YELLOW, COLOUR_TOLERANCE));
    EXPECT_TRUE(near_color(shot.pixel(int(at.x + 8), int(at.y + at.h - 30)), Color { 24, 28, 38, 255 }, 12));
}
