/*
 * Feeds ActionDetector artificial bodies with hand-picked timestamps, so the results depend on no
 * camera or clock. sequences() gives a begin pose, a completion pose and a time window for each
 * exercise, and several tests loop over that one table. They send the begin pose through update(),
 * then the completion, and read stage(), state() and side(). The order matters, because a
 * completion pose counts only after a begin has put the detector in PROGRESS. The later tests
 * cover name lookup, short joint lists, coincident joints and the wheel's geometry.
 */
#include "sensing/ActionDetector.h"

#include "tests/zysb/TestPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

using namespace tlw;
using tlw::zysb::test::TestPose;

namespace {

constexpr int L = TestPose::LEFT;
constexpr int R = TestPose::RIGHT;

using Joints = std::vector<tlw::Vec3>;

// Keeps the order of the pose's joints, since the detector and wheel() address them by index, and
// narrows the coordinates to float.
Joints joints(const TestPose& pose)
{
    Joints out;
    for (const auto& p : pose.joints())
        out.push_back({ float(p.x), float(p.y), float(p.z) });
    return out;
}

Joints standing() { return joints(TestPose {}); }

// Both hands on a wheel of `radius` around (0, height, 2.1) in front of the
// body, turned by `deg` in the upright plane (or, `flat`, in the floor's plane).
Joints wheel(double deg, double radius = 0.2, double height = 1.3, bool flat = false)
{
    // Starting from a standing body means that only the two hand joints differ between wheel
    // poses.
    Joints j = standing();
    const double a = deg * std::numbers::pi / 180.0;
    const float c = float(radius * std::cos(a)), s = float(radius * std::sin(a));
    const float h = float(height);
    // The hands sit opposite each other, so they stay 2 x radius apart at any angle. At 61 degrees
    // and radius 0.2 the sine part is 0.175: upright, the hands are 0.35 m apart in height, while
    // `flat` moves that part into depth and leaves both at the same height.
    j[11] = flat ? tlw::Vec3 { c, h, 2.1f + s } : tlw::Vec3 { c, h + s, 2.1f };
    j[7] = flat ? tlw::Vec3 { -c, h, 2.1f - s } : tlw::Vec3 { -c, h - s, 2.1f };
    return j;
}

// One exercise as TestPose sequences: a begin pose and the completion pose
// for the right side, and for the left where the exercise has one.
struct Sequence {
    const char* kind;
    Joints begin_r;
    Joints complete_r;
    // Both left-side poses are set or both are empty; TheOtherSide checks only this one before it
    // dereferences the pair.
    std::optional<Joints> begin_l;
    std::optional<Joints> complete_l;
    // Tests that expect nothing to start after a cancel or without a begin must skip such a row,
    // because its completion pose can open a new attempt.
    bool completion_begins = false; // the completion pose is itself a begin pose
    // Seconds from the begin within which the completion counts; the Wheel row overrides it with
    // 0.5.
    double window = 1.5;
};

// Some rows are the reverse of others: ArmCurl swaps the begin and completion of Flying, and
// PullIn those of PushOut. A changed pose in one of them usually needs the same change in its
// partner.
std::vector<Sequence> sequences()
{
    const Joints forward_both = joints(TestPose {}.arm(R, 90, 90, 180).arm(L, 90, 90, 180));
    return {
        { "Flying", joints(TestPose {}.arm(R, 180)), joints(TestPose {}.arm(R, 55, 0, 180)),
            joints(TestPose {}.arm(L, 180)), joints(TestPose {}.arm(L, 55, 0, 180)) },
        { "ArmCurl", joints(TestPose {}.arm(R, 55, 0, 180)), joints(TestPose {}.arm(R, 180)),
            joints(TestPose {}.arm(L, 55, 0, 180)), joints(TestPose {}.arm(L, 180)) },
        // Stepping: a knee a little lower begins, the other knee lifted well up completes.
        { "Stepping", joints(TestPose {}.leg(L, 20)), joints(TestPose {}.leg(R, 60)), joints(TestPose {}.leg(R, 20)),
            joints(TestPose {}.leg(L, 60)) },
        { "Squat", standing(), joints(TestPose {}.squat(20)), std::nullopt, std::nullopt },
        { "SquatUp", joints(TestPose {}.squat(25)), standing(), std::nullopt, std::nullopt },
        { "PushOut", joints(TestPose {}.arm(R, 60, 90, 90)), joints(TestPose {}.arm(R, 90, 90, 180)),
            joints(TestPose {}.arm(L, 60, 90, 90)), joints(TestPose {}.arm(L, 90, 90, 180)) },
        { "PullIn", joints(TestPose {}.arm(R, 90, 90, 180)), joints(TestPose {}.arm(R, 60, 90, 90)),
            joints(TestPose {}.arm(L, 90, 90, 180)), joints(TestPose {}.arm(L, 60, 90, 90)) },
        { "Swimming", joints(TestPose {}.arm(R, 90, 90, 180)), joints(TestPose {}.arm(R, 40, -90, 180)),
            joints(TestPose {}.arm(L, 90, 90, 180)), joints(TestPose {}.arm(L, 40, -90, 180)) },
        { "Clam", joints(TestPose {}.arm(R, 90).arm(L, 90)),
            joints(TestPose {}.forearm_sweep(R, -30).forearm_sweep(L, -30)), std::nullopt, std::nullopt },
        // Archer: the right hand drawn back to its side (the left one in the second variant).
        { "Archer", forward_both, joints(TestPose {}.arm(R, 90, 0, 180).arm(L, 90, 90, 180)), forward_both,
            joints(TestPose {}.arm(R, 90, 90, 180).arm(L, 90, 0, 180)) },
        { "Wheel", wheel(0), wheel(61), std::nullopt, std::nullopt, true, 0.5 },
    };
}

// Uses EXPECT rather than ASSERT because a function that returns a value cannot contain a fatal
// assertion. After a failed setup the test goes on, and its messages name the kind.
ActionDetector detector(const char* kind)
{
    ActionDetector d;
    EXPECT_TRUE(d.setup(kind)) << kind;
    return d;
}

} // namespace

TEST(ActionDetector, ABeginThenTheCompletionWithinTheWindowIsTrueOnThatFrameOnly)
{
    for (const auto& s : sequences()) {
        ActionDetector d = detector(s.kind);
        // The begin frame itself reports false; only the completion frame reports true.
        EXPECT_FALSE(d.update(s.begin_r, 10.0)) << s.kind;
        EXPECT_EQ(d.stage(), "PROGRESS") << s.kind;
        EXPECT_EQ(d.side(), "R") << s.kind;
        // Half the window leaves room on both sides of the limit: 10.75 for a window of 1.5 s,
        // 10.25 for the Wheel.
        EXPECT_TRUE(d.update(s.complete_r, 10.0 + s.window * 0.5)) << s.kind;
        EXPECT_EQ(d.stage(), "COMPLETE") << s.kind;
        EXPECT_EQ(d.state(), 2) << s.kind;
        // Holding the completion pose for another frame must not count a second time.
        EXPECT_FALSE(d.update(s.complete_r, 10.0 + s.window * 0.6)) << s.kind;
        // Only COMPLETE is ruled out, because the following stage may differ for a row whose
        // completion pose also begins.
        EXPECT_NE(d.stage(), "COMPLETE") << s.kind;
    }
}

TEST(ActionDetector, ACompletionAfterTheWindowCancelsAndNeverCounts)
{
    for (const auto& s : sequences()) {
        ActionDetector d = detector(s.kind);
        d.update(s.begin_r, 0.0);
        // The begin was at 0.0, so this timestamp is the elapsed time. Equality is already too
        // late, for the Wheel at 0.5 s as for the others at 1.5 s.
        EXPECT_FALSE(d.update(s.complete_r, s.window)) << s.kind; // the window is open below 1.5 s only
        EXPECT_EQ(d.stage(), "CANCEL") << s.kind;
        EXPECT_EQ(d.state(), 0) << s.kind;
        if (s.completion_begins)
            continue;
        // Another 1.5 s of the held completion pose shows that the cancelled attempt does not come
        // back to life.
        for (int i = 1; i <= 30; ++i)
            EXPECT_FALSE(d.update(s.complete_r, s.window + i * 0.05)) << s.kind;
    }
}

TEST(ActionDetector, TheOtherSide)
{
    for (const auto& s : sequences()) {
        if (!s.begin_l)
            continue;
        ActionDetector d = detector(s.kind);
        EXPECT_FALSE(d.update(*s.begin_l, 0.0)) << s.kind;
        EXPECT_EQ(d.stage(), "PROGRESS") << s.kind;
        // Both Archer variants begin with the same pose, both arms forward, so the begin cannot
        // tell the sides apart and reports R. Either arm may then complete it, which is why the
        // cross-side check below leaves Archer out.
        const bool two_sided = std::string(s.kind) == "Archer";
        EXPECT_EQ(d.side(), two_sided ? "R" : "L") << s.kind;
        EXPECT_TRUE(d.update(*s.complete_l, 0.5)) << s.kind;
        // The right side's completion does not finish a left begin.
        if (!two_sided) {
            // A fresh detector is needed, since `d` has already completed its repetition.
            ActionDetector other = detector(s.kind);
            other.update(*s.begin_l, 0.0);
            EXPECT_FALSE(other.update(s.complete_r, 0.5)) << s.kind;
        }
    }
}

TEST(ActionDetector, ACompletionPoseWithoutABeginDoesNothing)
{
    for (const auto& s : sequences()) {
        if (s.completion_begins)
            continue;
        ActionDetector d = detector(s.kind);
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(d.update(s.complete_r, i * 0.1)) << s.kind;
        // Without a begin there is nothing to cancel, so the stage stays WAIT rather than turning
        // to CANCEL.
        EXPECT_EQ(d.stage(), "WAIT") << s.kind;
        EXPECT_EQ(d.state(), 0) << s.kind;
    }
}

TEST(ActionDetector, BackToBackRepetitions)
{
    for (const auto& s : sequences()) {
        ActionDetector d = detector(s.kind);
        int count = 0;
        double t = 0.0;
        for (int rep = 0; rep < 3; ++rep) {
            // The bool result adds 0 or 1, and `t += 0.1` passes the advanced time. Begins and
            // completions therefore lie 0.1 s apart, well inside each window, and three
            // repetitions must give exactly 3 even though no idle frame separates them.
            count += d.update(s.begin_r, t += 0.1);
            count += d.update(s.complete_r, t += 0.1);
        }
        EXPECT_EQ(count, 3) << s.kind;
    }
    // After a completion the next call may begin at once when the begin pose holds.
    ActionDetector d = detector("Squat");
    d.update(standing(), 0.0);
    EXPECT_TRUE(d.update(joints(TestPose {}.squat(20)), 0.2));
    EXPECT_FALSE(d.update(standing(), 0.3));
    EXPECT_EQ(d.stage(), "PROGRESS");
    // The start time belongs to the new begin at 0.3, not to the first one at 0.0; a stale start
    // would shorten the second window.
    EXPECT_DOUBLE_EQ(d.t0(), 0.3);
}

TEST(ActionDetector, NamesTable)
{
    // Capitals do not matter in a name but an underscore does: "ARMCURL" is accepted and
    // "arm_curl" is not. A rejected name leaves kind() empty and diff() at 0.
    const struct {
        const char* name;
        bool accepted;
        const char* kind;
        double diff;
    } cases[] = {
        { "ArmCurl", true, "ArmCurl", 0.05 },
        { "armcurl", true, "ArmCurl", 0.05 },
        { "ARMCURL", true, "ArmCurl", 0.05 },
        { "squatup", true, "SquatUp", 45.0 },
        { "PushOut", true, "PushOut", 70.0 },
        { "pullin", true, "PullIn", 80.0 },
        { "Stepping", true, "Stepping", 0.15 },
        { "Squat", true, "Squat", 30.0 },
        { "arm_curl", false, "", 0.0 },
        { "Touch", false, "", 0.0 },
        { "", false, "", 0.0 },
    };
    const auto seqs = sequences();
    for (const auto& c : cases) {
        ActionDetector d;
        EXPECT_EQ(d.setup(c.name), c.accepted) << c.name;
        EXPECT_EQ(d.kind(), c.kind) << c.name;
        EXPECT_DOUBLE_EQ(d.diff(), c.diff) << c.name;
        if (c.accepted)
            continue;
        // Never true, whatever it is fed.
        double t = 0.0;
        // Runs through the right-side poses of the whole table, so a rejected name cannot fall
        // back to some exercise by accident.
        for (const auto& s : seqs) {
            EXPECT_FALSE(d.update(s.begin_r, t += 0.1)) << c.name;
            EXPECT_FALSE(d.update(s.complete_r, t += 0.1)) << c.name;
        }
        EXPECT_EQ(d.stage(), "WAIT") << c.name;
    }
}

TEST(ActionDetector, TwentyJointsChangeNothing)
{
    // The detector needs at least 21 joints. A shorter list is ignored like a dropped frame: it
    // neither begins an exercise nor cancels one that is in progress.
    ActionDetector d = detector("Squat");
    Joints short_body = standing();
    short_body.resize(20);
    EXPECT_FALSE(d.update(short_body, 0.0));
    EXPECT_EQ(d.stage(), "WAIT");
    d.update(standing(), 0.0);
    Joints bent = joints(TestPose {}.squat(20));
    bent.resize(20);
    // This pose would complete the squat if it had enough joints; the begin at 0.0 has to survive
    // it.
    EXPECT_FALSE(d.update(bent, 0.2));
    EXPECT_EQ(d.stage(), "PROGRESS");
    EXPECT_EQ(d.state(), 1);
    Joints twenty_one = joints(TestPose {}.squat(20));
    // Exactly 21 joints suffice, and at 0.3 s the window of the earlier begin is still open.
    twenty_one.resize(21);
    EXPECT_TRUE(d.update(twenty_one, 0.3));
}

TEST(ActionDetector, CoincidentJoints)
{
    // With all joints on one point each limb vector has length zero, so no real angle exists.
    const Joints same(25, tlw::Vec3 { 0.1f, 1.0f, 2.0f });
    // An angle with a zero-length vector is defined as 180 degrees, a straight limb. That is why
    // the collapsed body below begins a Squat, as a standing one does, but not SquatUp or PushOut,
    // which begin bent.
    EXPECT_DOUBLE_EQ(ActionDetector::angle_deg({}, { 1, 0, 0 }), 180.0);
    ActionDetector squat = detector("Squat");
    squat.update(same, 0.0);
    EXPECT_EQ(squat.stage(), "PROGRESS");
    for (const char* kind : { "SquatUp", "PushOut" }) {
        ActionDetector d = detector(kind);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(d.update(same, i * 0.1)) << kind;
        EXPECT_EQ(d.stage(), "WAIT") << kind;
    }
}

TEST(ActionDetector, WheelTurns)
{
    // The rows bracket each limit from both sides: 59 against 61 degrees, and a separation that
    // shrinks by 0.21 m (0.40 to 0.19) against 0.19 m (0.40 to 0.21). For the height band, the
    // lower hand at 61 degrees is at 1.3 - 0.175 = 1.125 m and passes, while from height 1.2 it is
    // at 1.025 m and fails.
    const struct {
        const char* what;
        Joints end;
        double at;
        bool completes;
    } cases[] = {
        { "61 degrees within 0.5 s, 0.4 m apart", wheel(61), 0.4, true },
        { "61 degrees the other way", wheel(-61), 0.4, true },
        { "59 degrees", wheel(59), 0.4, false },
        { "turned in the floor's plane: no height change counts 0", wheel(90, 0.2, 1.3, true), 0.4, false },
        { "the separation shrinks by 0.21 m", wheel(61, 0.095), 0.4, false },
        { "the separation shrinks by 0.19 m", wheel(61, 0.105), 0.4, true },
        { "a hand below the band", wheel(61, 0.2, 1.2), 0.4, false },
        { "after the window", wheel(61), 0.5, false },
    };
    for (const auto& c : cases) {
        ActionDetector d = detector("Wheel");
        EXPECT_FALSE(d.update(wheel(0), 0.0)) << c.what;
        // A row proves nothing unless the turn has begun, hence the fatal check.
        ASSERT_EQ(d.stage(), "PROGRESS") << c.what;
        // The detector remembers the hands' separation at the begin, 2 x 0.2 m, to judge later how
        // much it shrank.
        EXPECT_NEAR(d.tag_f(), 0.4, 1e-6) << c.what;
        EXPECT_EQ(d.update(c.end, c.at), c.completes) << c.what;
    }
    // A completion takes the new vector as the reference for the next turn.
    ActionDetector d = detector("Wheel");
    d.update(wheel(0), 0.0);
    ASSERT_TRUE(d.update(wheel(61), 0.2));
    // The stored vector runs from joint 7 to joint 11, so its height part at 61 degrees is about
    // 0.35 m.
    EXPECT_NEAR(d.tag_vec().y, wheel(61)[11].y - wheel(61)[7].y, 1e-6);
    // Hands too close or too far never begin.
    for (double radius : { 0.04, 0.36 }) {
        // These radii put the hands 0.08 m and 0.72 m apart, on either side of the 0.4 m that
        // begins a turn above.
        ActionDetector e = detector("Wheel");
        e.update(wheel(0, radius), 0.0);
        EXPECT_EQ(e.stage(), "WAIT") << radius;
    }
}
