/*
 * Drives a FramingView with scripted framing records, people and raise events, and compares what
 * it emits and where it places things. ViewRig puts the view on a screen and gathers its signals
 * in vectors, so a test can check both the values and how often they came. Records steer the zone,
 * prompts, glows and silhouette; people steer the figure and the place of the badge; a raise
 * counts only after arming through set_listen_raise. Records and people are taken up when the
 * harness steps, so the tests step before reading their effect.
 */
#include "cardio/FramingView.h"

#include "sensing/SkeletonView.h"
#include "tests/cardio/SensingRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;

namespace {

using json = nlohmann::json;

// The defaults leave the geometry fixed, so a test that varies only zone, sequence or prompt does
// not move the target.
json framing(const std::string& zone, long long seq, const std::string& prompt = "none", double cx = 0.5)
{
    return { { "target_cx", cx }, { "target_foot_y", 0.1 }, { "target_height", 0.72 }, { "zone_name", zone },
        { "prompt_name", prompt }, { "prompt_seq", seq } };
}

// The connected lambdas hold this, so a rig has to stay where it was built; the tests create a new
// one per case, which also empties the vectors.
struct ViewRig : SensingRig {
    FramingView* view = nullptr;
    std::vector<std::string> zones;
    std::vector<std::string> prompts;
    std::vector<Vec2> raises;

    ViewRig()
    {
        view = &h.screen().add<FramingView>();
        view->zone_changed.connect([this](const std::string& z) { zones.push_back(z); });
        view->prompt.connect([this](const std::string& p) { prompts.push_back(p); });
        view->raised.connect([this](Vec2 at) { raises.push_back(at); });
    }
    // The record stays in place after the call, so with several frames the view meets the same
    // record repeatedly and must not emit again.
    void show(const json& r, int frames = 1)
    {
        record = r;
        h.step(frames);
    }
};

} // namespace

TEST(FramingView, ZonesAndPromptsFollowTheCoresRecord)
{
    struct Step {
        json record;
        FramingView::Mode mode;
        std::vector<std::string> zones; // emitted so far
        std::vector<std::string> prompts;
        bool left_glow;
        bool right_glow;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    using M = FramingView::Mode;
    // A prompt is told apart by its sequence number and not by its name. The first number seen is
    // only a starting point: sequences 1, 2, 3, 3 with the prompt "ok" emit two prompts, for 2 and
    // for the first 3. Zones have no such start, since the view begins at "none" and a first
    // "left" already differs from it.
    const Case cases[] = {
        { "the first record emits no prompt and no zone change for none",
            { { framing("none", 5, "ok"), M::SHADOW, {}, {}, false, false } } },
        { "a first zone other than none is a change",
            { { framing("left", 5, "left"), M::SHADOW, { "left" }, {}, true, false } } },
        { "the same prompt under a new sequence comes again",
            { { framing("ok", 1, "ok"), M::SHADOW, { "ok" }, {}, false, false },
                { framing("ok", 2, "ok"), M::SHADOW, { "ok" }, { "ok" }, false, false },
                { framing("ok", 3, "ok"), M::SHADOW, { "ok" }, { "ok", "ok" }, false, false },
                { framing("ok", 3, "ok"), M::SHADOW, { "ok" }, { "ok", "ok" }, false, false } } },
        { "a zone change in figure mode lights nothing, back in shadow nothing until the next change",
            { { framing("ok", 1), M::FIGURE, { "ok" }, {}, false, false },
                { framing("left", 1), M::FIGURE, { "ok", "left" }, {}, false, false },
                { framing("left", 1), M::SHADOW, { "ok", "left" }, {}, false, false },
                { framing("right", 1), M::SHADOW, { "ok", "left", "right" }, {}, false, true },
                { framing("too_far", 2, "too_far"), M::SHADOW, { "ok", "left", "right", "too_far" }, { "too_far" },
                    false, false } } },
        { "leaving shadow hides a lit glow",
            { { framing("left", 1), M::SHADOW, { "left" }, {}, true, false },
                { framing("left", 1), M::FIGURE, { "left" }, {}, false, false } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewRig rig;
        // The steps of a case share one rig, so the expected zones and prompts grow from step to
        // step instead of starting afresh.
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            // The mode is set before the record is shown, because a glow is lit by a zone change
            // that arrives in shadow mode; the same change seen in figure mode is reported but
            // leaves the glow dark.
            rig.view->set_mode(s.mode);
            rig.show(s.record);
            EXPECT_EQ(rig.zones, s.zones);
            EXPECT_EQ(rig.prompts, s.prompts);
            EXPECT_EQ(rig.view->left_glow_visible(), s.left_glow);
            EXPECT_EQ(rig.view->right_glow_visible(), s.right_glow);
        }
    }
}

TEST(FramingView, AnEmptyRecordChangesNothing)
{
    ViewRig rig;
    rig.show(framing("left", 4, "left"));
    // Three frames without any fields must keep the last zone and framing; falling back to "none"
    // would add a second entry to zones.
    rig.show(json::object(), 3);
    EXPECT_EQ(rig.view->zone(), "left");
    EXPECT_EQ(rig.view->framing()["prompt_seq"], 4);
    EXPECT_EQ(rig.zones, (std::vector<std::string> { "left" }));
    EXPECT_TRUE(rig.view->is_ok() == false);
}

TEST(FramingView, OneRaisePerArming)
{
    struct Event {
        const char* judge;
        int stage;
    };
    struct Case {
        const char* name;
        bool listen_before; // listen_raise while the first events come
        std::vector<Event> before;
        std::vector<Event> after_arming;
        size_t raises;
    };
    // Stage 2 of "answer_raise" is the completion that counts. The raises column is the total over
    // both event lists, so the last case expects one from before the second arming and one from
    // after it.
    const Case cases[] = {
        { "two completions after one arming give one", true, { { "answer_raise", 2 }, { "answer_raise", 2 } }, {}, 1 },
        { "a completion while off is dropped and not remembered", false, { { "answer_raise", 2 } }, {}, 0 },
        { "progress and cancel never count", true, { { "answer_raise", 1 }, { "answer_raise", 3 } }, {}, 0 },
        { "another judge never counts", true, { { "arm_curl", 2 } }, {}, 0 },
        { "re-arming allows the next one", true, { { "answer_raise", 2 } }, { { "answer_raise", 2 } }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewRig rig;
        rig.view->set_mode(FramingView::Mode::FIGURE);
        rig.view->set_listen_raise(c.listen_before);
        for (const Event& e : c.before)
            rig.raise(e.judge, e.stage);
        // This arms again even where listening was already on, which is what allows a second raise
        // in the last case.
        rig.view->set_listen_raise(true);
        // The step gives a raise that was wrongly kept from the time before arming a frame in
        // which to show up.
        rig.h.step();
        for (const Event& e : c.after_arming)
            rig.raise(e.judge, e.stage);
        EXPECT_EQ(rig.raises.size(), c.raises);
        // Arming again does not hide the badge: in the first case it is still visible here,
        // although no raise follows the second arming.
        EXPECT_EQ(rig.view->check_badge().is_visible(), c.raises > 0);
    }
}

TEST(FramingView, TheDefaultGeometryStandsTheTargetInTheMiddle)
{
    ViewRig rig;
    rig.h.step();
    EXPECT_FLOAT_EQ(rig.view->target_centre_x(), 960);
    // The view box starts at (360, 80) and shows the 1920 x 1080 picture at 0.625, which makes it
    // 1200 x 675. A foot height of 0.1 counts from the bottom, so it lies at 80 + 0.9 * 675 =
    // 687.5.
    EXPECT_FLOAT_EQ(rig.view->target_foot_y(), 687.5f);
    EXPECT_FLOAT_EQ(rig.view->silhouette_scale(), 1.35f);
    rig.show(framing("ok", 1, "none", 0.25));
    // 360 + 0.25 * 1200 = 660.
    EXPECT_FLOAT_EQ(rig.view->target_centre_x(), 660);
}

TEST(FramingView, TheSilhouetteIsBuiltOncePerGeometryChange)
{
    ViewRig rig;
    rig.show(framing("ok", 1), 5);
    // Five frames with the same record build once, so the silhouette is not rebuilt per frame.
    EXPECT_EQ(rig.view->silhouette_builds(), 1);
    rig.show(framing("left", 2, "left"), 5);
    EXPECT_EQ(rig.view->silhouette_builds(), 1) << "zone and prompt are not geometry";
    rig.show(framing("left", 2, "left", 0.4), 5);
    EXPECT_EQ(rig.view->silhouette_builds(), 2);
    // A difference of 1e-10 must not count as movement, or tiny noise in the record would cause a
    // rebuild.
    rig.show(framing("left", 2, "left", 0.4000000001), 5);
    EXPECT_EQ(rig.view->silhouette_builds(), 2) << "approximately equal";
    // Six centres from 0.30 to 0.35, one frame apiece, differ by enough to rebuild every time: 2 +
    // 6 = 8.
    for (int i = 0; i < 6; ++i)
        rig.show(framing("ok", 2, "none", 0.3 + 0.01 * i));
    EXPECT_EQ(rig.view->silhouette_builds(), 8);
}

TEST(FramingView, TheFigureFollowsTheLowestTrackedSlot)
{
    ViewRig rig;
    // Slots 0 and 1 are filled but given state 0, so the view has to pass over them and settle on
    // slot 2, not simply on the first slot with joints.
    rig.person(0, 0, standing(0.3f, 0.3f, -0.2f));
    rig.person(1, 0, standing(0.3f, 0.3f, -0.1f));
    rig.person(2, 2, standing(0.6f, 0.4f, 0.1f));
    rig.h.step(2);
    EXPECT_EQ(rig.view->primary_slot(), 2);
    const auto joints = rig.sensor->get_joints(2);
    ASSERT_EQ(rig.view->last_points().size(), 25u);
    for (size_t j = 0; j < 25; ++j) {
        // The figure is mirrored in x and turned from y up to y down: a joint at (0.3, 0.8) lands
        // at (1344, 216).
        EXPECT_FLOAT_EQ(rig.view->last_points()[j].x, 1920 - 1920 * joints[j].x);
        EXPECT_FLOAT_EQ(rig.view->last_points()[j].y, (1 - joints[j].y) * 1080);
    }
    EXPECT_EQ(rig.view->figure().points().size(), 25u);
    // With nobody left the old points must go too, otherwise a later raise would be placed at the
    // wrist of someone who has gone.
    rig.live.people.clear();
    rig.live.publish();
    rig.h.step(2);
    EXPECT_EQ(rig.view->primary_slot(), -1);
    EXPECT_TRUE(rig.view->last_points().empty());
}

TEST(FramingView, TheBadgeGoesToTheHigherWristAndToTheRightOneOnATie)
{
    struct Case {
        const char* name;
        float left_y, right_y; // normalised, y up
        int wrist;
    };
    const Case cases[] = {
        { "left higher", 0.8f, 0.4f, 6 },
        { "right higher", 0.4f, 0.8f, 10 },
        { "equal heights", 0.6f, 0.6f, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewRig rig;
        rig.view->set_mode(FramingView::Mode::FIGURE);
        rig.person(0, 2, standing(c.left_y, c.right_y));
        // The person must have reached the view before the raise, because the place of the raise
        // is taken from the wrist points it holds.
        rig.h.step(2);
        rig.view->set_listen_raise(true);
        rig.raise();
        ASSERT_EQ(rig.raises.size(), 1u);
        const Vec2 w = rig.view->last_points()[size_t(c.wrist)];
        // Carries the wrist from the full picture into the view box: a wrist at height 0.8 has y =
        // 216 and ends at 80 + 0.625 * 216 = 215.
        const Vec2 expected { 360 + 0.625f * w.x, 80 + 0.625f * w.y };
        EXPECT_FLOAT_EQ(rig.raises[0].x, expected.x);
        EXPECT_FLOAT_EQ(rig.raises[0].y, expected.y);
        rig.h.step();
        // The badge stands beside the wrist, 14 to the right and 70 above, while the signal
        // carries the wrist point itself.
        EXPECT_FLOAT_EQ(rig.view->check_badge().position().x, expected.x + 14);
        EXPECT_FLOAT_EQ(rig.view->check_badge().position().y, expected.y - 70);
    }
}

TEST(FramingView, ARaiseWithNobodyInSightIsAtTheViewBoxCentre)
{
    ViewRig rig;
    rig.view->set_mode(FramingView::Mode::FIGURE);
    rig.h.step();
    const Vec2 before = rig.view->check_badge().position();
    rig.view->set_listen_raise(true);
    rig.raise();
    ASSERT_EQ(rig.raises.size(), 1u);
    // The middle of the picture, (960, 540), carried into the view box: 360 + 600 = 960 and 80 +
    // 337.5 = 417.5.
    EXPECT_FLOAT_EQ(rig.raises[0].x, 960);
    EXPECT_FLOAT_EQ(rig.raises[0].y, 417.5f);
    rig.h.step();
    EXPECT_TRUE(rig.view->check_badge().is_visible());
    EXPECT_EQ(rig.view->check_badge().position(), before) << "the badge stays where it last stood";
}

TEST(FramingView, AHostileRecordNeitherCrashesNorOverflows)
{
    // The first record holds numbers that fit a double but overflow a float or an integer, the
    // second has wrong types in its fields, and the third has values outside the picture and a
    // height of zero.
    const json records[] = {
        { { "target_cx", 1e300 }, { "target_foot_y", -1e300 }, { "target_height", 1e300 }, { "zone_name", "ok" },
            { "prompt_seq", 1e300 } },
        { { "target_cx", "left" }, { "target_foot_y", nullptr }, { "target_height", json::array() },
            { "zone_name", 7 }, { "prompt_name", json::object() }, { "prompt_seq", "x" } },
        { { "target_cx", -3.0 }, { "target_foot_y", 4.0 }, { "target_height", 0.0 }, { "prompt_seq", -9e18 } },
    };
    ViewRig rig;
    for (const json& r : records) {
        SCOPED_TRACE(r.dump());
        rig.show(r, 2);
        EXPECT_TRUE(std::isfinite(rig.view->target_centre_x()));
        EXPECT_TRUE(std::isfinite(rig.view->target_foot_y()));
        EXPECT_TRUE(std::isfinite(rig.view->target_height()));
    }
    EXPECT_EQ(rig.view->zone(), "none") << "a zone that is not a text reads as none";
    // Two frames per record but one build per record, so even these values settle into a geometry
    // that compares equal to itself on the next frame; a NaN would not.
    EXPECT_EQ(rig.view->silhouette_builds(), 3);
}
