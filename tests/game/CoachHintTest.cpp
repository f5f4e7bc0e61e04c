/*
 * Drives the coach hint frame by frame through HintRig: note_event reports a judge's swing,
 * note_points a tracked frame and note_untracked a lost body. Three steady near misses raise a
 * hint, which rings a joint, may show an arrow, plays a cue and speaks through the dialog box. It
 * ends by a completion, by its hold time or by losing the body, and a 12 s cooldown after a hide
 * holds off the next one. Time reaches the hint as the FRAME handed over with the points, so the
 * tests count frames.
 */
#include "game/CoachHint.h"

#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/ShadedImage.h"
#include "shell/DialogSystem.h"
#include "tests/game/GameFrame.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tlw {
namespace {

using test::AppHarness;

using test::FRAME;

// A standing body in game pixels (mirrored view), the limbs apart.
std::vector<Vec2> standing_points()
{
    // Points without an entry below stay at the screen centre (960, 540). The joints ringed in the
    // tests, 9, 11 and 17, have places of their own.
    std::vector<Vec2> p(25, Vec2 { 960, 540 });
    p[4] = { 820, 400 };   // ShoulderL
    p[5] = { 800, 550 };   // ElbowL
    p[7] = { 790, 680 };   // HandL
    p[8] = { 1100, 400 };  // ShoulderR
    p[9] = { 1120, 550 };  // ElbowR
    p[11] = { 1130, 680 }; // HandR
    p[12] = { 900, 700 };  // HipL
    p[13] = { 890, 850 };  // KneeL
    p[16] = { 1020, 700 }; // HipR
    p[17] = { 1030, 850 }; // KneeR
    return p;
}

struct HintRig {
    explicit HintRig(const std::string& judge = "arm_curl_v3")
    {
        hint = &h.screen().add<CoachHint>();
        // The judge's name comes before the frames and swings, because near misses reported under
        // another name raise no hint.
        hint->action_name = judge;
        h.step();
        frames(3);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            hint->note_points(points, FRAME);
    }
    void untracked_frame() { hint->note_untracked(FRAME); }
    // One near miss, then six frames of points.
    void swing(double progress, double joint = 11, const std::string& name = "")
    {
        // The 1 marks a near miss; a completion is sent as 2. An empty name stands for the hint's
        // own judge, and the six frames last 6 / 30 = 0.2 s.
        hint->note_event(name.empty() ? hint->action_name : name, 1, progress, joint);
        frames(6);
    }
    bool arrow_visible() const { return hint->arrow() != nullptr && hint->arrow()->is_visible(); }
    void steady_swings()
    {
        for (double p : { 0.72, 0.7, 0.74 })
            swing(p);
    }

    // Owns the screen and with it the hint, so the raw pointer below is good while the rig lives.
    // The points are filled before the constructor's body runs, which already uses them in frames.
    AppHarness h;
    CoachHint* hint = nullptr;
    std::vector<Vec2> points = standing_points();
};

TEST(CoachHint, OnlyThreeSteadyNearMissesOfItsOwnJudgeRaiseTheHint)
{
    struct Case {
        const char* name;
        std::vector<double> progress;
        double joint;
        const char* judge;
        bool hints_on;
        bool shows;
    };
    // Apart from the steady row, each row breaks one condition. In the spread row 0.95 - 0.55 =
    // 0.4 is too wide, against 0.04 in the steady row. Peaks around 0.35 are steady but too low,
    // and a joint of -1 leaves nothing to ring even after six swings.
    const Case cases[] = {
        { "steady swings", { 0.72, 0.7, 0.74 }, 11, "", true, true },
        { "only two swings", { 0.72, 0.7 }, 11, "", true, false },
        { "a spread of 0.4", { 0.55, 0.95, 0.6 }, 11, "", true, false },
        { "swings below the least peak", { 0.35, 0.34, 0.36 }, 11, "", true, false },
        { "another judge's swings", { 0.72, 0.7, 0.74 }, 11, "flying_v3", true, false },
        { "progress without a joint", { 0.8, 0.8, 0.8, 0.8, 0.8, 0.8 }, -1, "", true, false },
        { "hints switched off", { 0.72, 0.7, 0.74 }, 11, "", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintRig rig;
        rig.hint->hints_on = c.hints_on;
        for (double p : c.progress)
            rig.swing(p, c.joint, c.judge);
        EXPECT_EQ(rig.hint->showing, c.shows);
        EXPECT_EQ(rig.hint->assists, c.shows ? 1 : 0);
        EXPECT_EQ(rig.hint->cue_plays(), c.shows ? 1 : 0) << "the cue sounds only with a hint";
        EXPECT_EQ(rig.hint->joint(), c.shows ? 11 : -1);
        EXPECT_EQ(rig.hint->dialog() != nullptr && rig.hint->dialog()->is_running(), c.shows);
    }
}

TEST(CoachHint, TheHintSaysTheJudgesPhraseThroughTheDialogBox)
{
    HintRig rig;
    rig.steady_swings();
    ASSERT_NE(rig.hint->dialog(), nullptr);
    EXPECT_EQ(rig.hint->dialog()->get_theme_id(), "default");
    EXPECT_TRUE(rig.hint->dialog()->portrait_enabled());
    EXPECT_EQ(CoachHint::phrase_key("arm_curl_v3"), "coach/hint_arm_curl_v3");
    EXPECT_EQ(CoachHint::phrase_key("stepping_v3"), "coach/hint_stepping_v3");
    EXPECT_EQ(CoachHint::phrase_key("squat"), "coach/hint_default");
}

TEST(CoachHint, ACompletionDismissesAndTheRingFadesOut)
{
    HintRig rig;
    rig.steady_swings();
    ASSERT_TRUE(rig.hint->showing);
    // A frame lasts 1/30 s, so six frames are 0.2 s of the 0.3 s rise, an alpha of about 0.67.
    EXPECT_NEAR(rig.hint->alpha(), 6 * FRAME / 0.3, 1e-5) << "rising";
    rig.frames(3);
    EXPECT_FLOAT_EQ(rig.hint->alpha(), 1.0f) << "risen within 0.3 s";
    rig.hint->note_event("arm_curl_v3", 2, 1.0, 0);
    EXPECT_FALSE(rig.hint->showing);
    EXPECT_FALSE(rig.hint->dialog()->is_running());
    // showing drops at once, but the joint is kept while the ring fades: six frames are 0.2 s of
    // the 0.4 s, and eight more make 0.47 s.
    rig.frames(6);
    EXPECT_GT(rig.hint->alpha(), 0.0f) << "fading";
    EXPECT_EQ(rig.hint->joint(), 11);
    rig.frames(8);
    EXPECT_EQ(rig.hint->joint(), -1) << "gone after the 0.4 s fade";
    // The completion emptied the swing list: one more swing is not a third.
    rig.h.step();
    // The 12 s cooldown is waited out first, so that it cannot be what holds the hint back.
    rig.frames(12 * 30);
    rig.swing(0.72);
    EXPECT_FALSE(rig.hint->showing);
}

TEST(CoachHint, AfterItsHoldTheHintEndsByItself)
{
    HintRig rig;
    rig.steady_swings();
    ASSERT_TRUE(rig.hint->showing);
    // 200 frames are about 6.7 s, longer than the hold and the fade together, and no completion is
    // sent.
    rig.frames(200);
    EXPECT_FALSE(rig.hint->showing);
    EXPECT_EQ(rig.hint->joint(), -1);
    EXPECT_EQ(rig.hint->assists, 1);
}

TEST(CoachHint, LosingTheBodyHidesAtOnceAndTheCooldownHoldsOffNewHints)
{
    HintRig rig;
    rig.steady_swings();
    ASSERT_TRUE(rig.hint->showing);
    // Unlike a completion, a lost body skips the fade: alpha is 0 right after the untracked frame.
    rig.untracked_frame();
    EXPECT_FALSE(rig.hint->showing);
    EXPECT_EQ(rig.hint->alpha(), 0.0f);
    EXPECT_EQ(rig.hint->joint(), -1);
    EXPECT_FALSE(rig.arrow_visible());
    // Swings between untracked frames: no points to ring.
    for (double p : { 0.72, 0.7, 0.74 }) {
        rig.hint->note_event("arm_curl_v3", 1, p, 11);
        rig.untracked_frame();
    }
    EXPECT_FALSE(rig.hint->showing);
    // Tracked again, but within 12 s of the hide: still none.
    rig.frames(30);
    rig.steady_swings();
    EXPECT_FALSE(rig.hint->showing);
    EXPECT_EQ(rig.hint->assists, 1);
    // Past the cooldown the same swings raise a second hint.
    rig.frames(12 * 30);
    rig.steady_swings();
    EXPECT_TRUE(rig.hint->showing);
    EXPECT_EQ(rig.hint->assists, 2);
}

TEST(CoachHint, EachJudgeRingsItsJointFromItsLimbAndPointsItsWay)
{
    struct Case {
        const char* judge;
        int joint;
        int root;
        float arrow_dy; // 0: no arrow
    };
    // The root is the joint where the ringed limb segment starts, such as elbow 9 for hand 11 or
    // hip 16 for knee 17. An arrow_dy of -171 puts the arrow above the ring, turned by -pi / 2,
    // and 171 puts it below, turned by pi / 2.
    const Case cases[] = {
        { "arm_curl_v3", 11, 9, -171 },
        { "flying_v3", 9, 8, 171 },
        { "push_out_v3", 11, 9, 0 },
        { "stepping_v3", 17, 16, -171 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.judge);
        HintRig rig(c.judge);
        for (double p : { 0.72, 0.7, 0.74 })
            rig.swing(p, c.joint);
        ASSERT_TRUE(rig.hint->showing);
        EXPECT_EQ(rig.hint->joint(), c.joint);
        EXPECT_EQ(CoachHint::segment_root(c.joint), c.root);
        const Vec2 ring = rig.hint->ring_position();
        EXPECT_NEAR(ring.x, rig.points[static_cast<size_t>(c.joint)].x, 0.01);
        EXPECT_NEAR(ring.y, rig.points[static_cast<size_t>(c.joint)].y, 0.01);
        ASSERT_NE(rig.hint->arrow(), nullptr) << "the packaged arrow picture";
        EXPECT_EQ(rig.arrow_visible(), c.arrow_dy != 0);
        if (c.arrow_dy != 0) {
            EXPECT_NEAR(rig.hint->arrow_centre().x, ring.x, 0.01);
            EXPECT_NEAR(rig.hint->arrow_centre().y, ring.y + c.arrow_dy, 0.01);
            EXPECT_NEAR(rig.hint->arrow()->rotation(), (c.arrow_dy < 0 ? -1 : 1) * std::numbers::pi / 2, 1e-5);
        }
    }
    EXPECT_EQ(CoachHint::segment_root(3), -1);
}

TEST(CoachHint, TheRingFollowsAMovingJoint)
{
    HintRig rig;
    rig.steady_swings();
    rig.points[11] = { 1230, 680 };
    rig.frames(1);
    // 9 per second times 1/30 s is 0.3, so one frame takes the ring 30 of the 100 px. After 30
    // more frames the gap is 70 * 0.7^30, far below 0.5 px.
    EXPECT_NEAR(rig.hint->ring_position().x, 1130 + 100 * 0.3, 0.01) << "9 per second of the gap";
    rig.frames(30);
    EXPECT_NEAR(rig.hint->ring_position().x, 1230, 0.5);
}

TEST(CoachHint, TheShineWeighsOnlyColouredPixelsNearTheBand)
{
    EXPECT_FLOAT_EQ(CoachHint::saturation({ 0, 0, 0, 255 }), 0.0f);
    EXPECT_FLOAT_EQ(CoachHint::saturation({ 200, 200, 200, 255 }), 0.0f);
    // Saturation is the spread of the channels over the largest one, (250 - 40) / 250 = 0.84.
    // Black has no largest channel to divide by and gives 0.
    EXPECT_NEAR(CoachHint::saturation({ 250, 150, 40, 255 }), 0.84, 0.01);
    EXPECT_NEAR(CoachHint::shine_weight(0.5f, 0.5f, 1.0f), 0.62, 1e-6);
    // 0.76 lies 0.26 from 0.5, the distance at which the weight has fallen to 1/e of its peak of
    // 0.62.
    EXPECT_NEAR(CoachHint::shine_weight(0.76f, 0.5f, 1.0f), 0.62 * std::exp(-1.0), 1e-6);
    EXPECT_FLOAT_EQ(CoachHint::shine_weight(0.5f, 0.5f, 0.18f), 0.0f);
    EXPECT_NEAR(CoachHint::shine_weight(0.5f, 0.5f, 0.29f), 0.31, 1e-6) << "half way up the smooth step";
    EXPECT_LT(CoachHint::shine_weight(0.0f, 1.3f, 1.0f), 1e-10);
    // The saturation here is (255 - 226) / 255 = 0.11, below the 0.18 at which the weight is still
    // 0.
    const Color cream = CoachHint::shine_pixel({ 255, 246, 226, 200 }, 0.5f, 0.5f);
    EXPECT_EQ(cream, (Color { 255, 246, 226, 200 })) << "the pale rim does not shine";
    const Color lit = CoachHint::shine_pixel({ 250, 150, 40, 200 }, 0.5f, 0.5f);
    EXPECT_GT(lit.g, 150);
    EXPECT_EQ(lit.a, 200);
}

TEST(CoachHint, ThePackagedCuePlaysBelowFullVolume)
{
    HintRig rig;
    ASSERT_NE(rig.hint->cue(), nullptr) << "sounds/poka01.mp3 beside the executable";
    EXPECT_NE(rig.hint->cue()->stream(), nullptr);
    EXPECT_LT(rig.hint->cue()->volume_db(), 0.0);
    EXPECT_DOUBLE_EQ(rig.hint->cue()->volume_db(), CoachHint::CUE_DB);
}

TEST(CoachHint, ScreenshotShowsTheRingOnTheJointAndTheArrowAboveIt)
{
    HintRig rig;
    rig.h.step();
    const FrameCapture plain = rig.h.capture();
    rig.steady_swings();
    ASSERT_TRUE(rig.hint->showing);
    // The six frames of the last swing plus these four are 0.33 s, past the 0.3 s rise. A
    // half-risen ring would blend with the scene and miss the colours below.
    rig.frames(4); // fully risen
    rig.h.step();
    const FrameCapture frame = rig.h.capture();
    const Vec2 hand = rig.points[11];
    // The inner ring's orange on the circle, right and left of the hand.
    for (float dx : { 70.0f, -70.0f }) {
        const Color c = frame.pixel(static_cast<int>(hand.x + dx), static_cast<int>(hand.y));
        EXPECT_NEAR(c.r, 242, 12);
        EXPECT_NEAR(c.g, 161, 12);
        EXPECT_NEAR(c.b, 61, 12);
    }
    // The arrow's warm pixels 171 px above the ring's centre.
    const Color arrow = frame.pixel(static_cast<int>(hand.x), static_cast<int>(hand.y - 171));
    EXPECT_GT(arrow.r, 200);
    EXPECT_LT(arrow.b, 160);
    EXPECT_GT(arrow.r - arrow.b, 60);
    // The ring's middle is open, and the scene elsewhere is untouched.
    for (Vec2 at : { Vec2 { 300, 300 }, Vec2 { 1600, 200 }, Vec2 { 400, 700 } })
        EXPECT_EQ(frame.pixel(static_cast<int>(at.x), static_cast<int>(at.y)),
            plain.pixel(static_cast<int>(at.x), static_cast<int>(at.y)));
}

} // namespace
} // namespace tlw
