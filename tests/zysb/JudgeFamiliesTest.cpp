// The judge families on a synthetic body: each judge counts its movement
// once per repetition, waits for its entry, cancels after its window, keeps
// its guards, follows its parameters, and judges in the image plane or per
// person where it should.
#include "JudgeRun.h"
#include "zysb/judges/JudgeCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace tlw::zysb::test {

namespace {

constexpr int L = TestPose::LEFT;
constexpr int R = TestPose::RIGHT;

double lerp(double a, double b, double k) { return a + (b - a) * k; }

struct FamilyCase {
    const char* judge;
    PoseAt pose;
};

// One movement per family and measure kind; every case is done three times.
const FamilyCase FAMILY_CASES[] = {
    { "raise_right", [](double k) { return TestPose().arm(R, lerp(8, 180, k)); } },
    { "flying", [](double k) { return TestPose().arm(L, lerp(8, 110, k)).arm(R, lerp(8, 110, k)); } },
    { "answer_raise", [](double k) { return TestPose().arm(L, lerp(8, 170, k)); } },
    { "arm_curl_v2", [](double k) { return TestPose().arm(R, 8, 0, lerp(175, 45, k)); } },
    { "flying_v2", [](double k) { return TestPose().arm(R, lerp(100, 10, k)); } },
    { "arm_curl_v3", [](double k) { return TestPose().arm(L, 8, 0, lerp(175, 60, k)); } },
    { "lateral_raise_v3", [](double k) { return TestPose().arm(R, lerp(8, 100, k)); } },
    { "overhead_alt_v3", [](double k) { return TestPose().arm(R, lerp(8, 150, k), 90); } },
    // Both arms together: one flap, one count.
    { "flying_v3", [](double k) { return TestPose().arm(L, lerp(120, 8, k)).arm(R, lerp(120, 8, k)); } },
    { "clam_v3", [](double k) { return TestPose().arm(L, 90, lerp(0, 90, k)).arm(R, 90, lerp(0, 90, k)); } },
    { "swimming_v3", [](double k) { return TestPose().arm(L, 90, lerp(90, 0, k)).arm(R, 90, lerp(90, 0, k)); } },
    { "push_out_v3", [](double k) { return TestPose().arm(R, 80, 90, lerp(70, 175, k)); } },
    { "pull_in_v3", [](double k) { return TestPose().arm(R, 80, 90, lerp(175, 70, k)); } },
    { "forearm_roll_right_v3", [](double k) { return TestPose().forearm_sweep(R, lerp(0, 60, k)); } },
    { "stepping_v3", [](double k) { return TestPose().leg(R, lerp(0, 60, k), lerp(178, 100, k)); } },
    { "knee_raise_v3", [](double k) { return TestPose().leg(L, lerp(0, 90, k), lerp(178, 90, k)); } },
    { "squat", [](double k) { return TestPose().squat(lerp(0, 65, k)); } },
    { "squat_up_hk_v3", [](double k) { return TestPose().squat(lerp(65, 0, k)); } },
    { "side_step_v3", [](double k) { return TestPose().leg(R, 0, 178, lerp(0, 25, k)); } },
    // A camera tilted by 20 degrees leans every body; the judges use the body's own vertical.
    { "arm_curl_v3", [](double k) { return TestPose().camera_tilt(20).arm(R, 8, 0, lerp(175, 60, k)); } },
    { "raise_right", [](double k) { return TestPose().camera_tilt(-20).arm(R, lerp(8, 180, k)); } },
};

Counts run_reps(const std::string& judge, const PoseAt& pose, int reps, double reach = 1.0, bool use_3d = true)
{
    ZytReplayJudges replay;
    EXPECT_TRUE(replay.subscribe(judge, use_3d)) << judge;
    JudgeRun run(replay);
    run.reps(pose, reps, reach);
    return run.counts(judge);
}

} // namespace

TEST(JudgeFamilies, EachJudgeCountsEveryRepetitionOnce)
{
    for (const FamilyCase& c : FAMILY_CASES) {
        Counts counts = run_reps(c.judge, c.pose, 3);
        EXPECT_EQ(counts.complete, 3) << c.judge;
        EXPECT_EQ(counts.cancel, 0) << c.judge;
    }
}

TEST(JudgeFamilies, EveryJudgeThatNeedsNoLegsCountsASeatedPlayer)
{
    // Seated: hips and knees bent to 90 degrees, the legs' joints below the
    // hips misplaced from frame to frame as a wheelchair hides them.
    int checked = 0;
    for (const FamilyCase& c : FAMILY_CASES) {
        const judges::JudgeRule* rule = judges::JudgeCatalogue::standard().find(c.judge);
        ASSERT_NE(rule, nullptr) << c.judge;
        if (rule->needs_legs)
            continue;
        PoseAt seated = [&c](double k) {
            std::array<double, 25> dz {};
            for (int j : { 13, 14, 15, 17, 18, 19 })
                dz[static_cast<size_t>(j)] = 0.3 * std::sin(k * 97.0 + j * 1.7);
            return c.pose(k).leg(L, 90, 90).leg(R, 90, 90).depth_offsets(dz);
        };
        Counts counts = run_reps(c.judge, seated, 3);
        EXPECT_EQ(counts.complete, 3) << c.judge;
        EXPECT_EQ(counts.cancel, 0) << c.judge;
        ++checked;
    }
    EXPECT_GE(checked, 12);
}

TEST(JudgeFamilies, StandingStillEntersButCountsNothing)
{
    for (const FamilyCase& c : FAMILY_CASES) {
        ZytReplayJudges replay;
        replay.subscribe(c.judge, true);
        JudgeRun run(replay);
        run.hold(c.pose(0.0), 10.0);
        EXPECT_EQ(run.counts(c.judge).complete, 0) << c.judge;
        EXPECT_EQ(run.counts(c.judge).cancel, 0) << c.judge;
        EXPECT_EQ(run.counts(c.judge).entry, 1) << c.judge << ": the rest posture is the entry";
    }
}

TEST(JudgeFamilies, AHalfDoneRepetitionIsCancelledAfterItsWindow)
{
    struct Case {
        const char* judge;
        PoseAt pose;
        double reach;
        double hold_sec;
    };
    const Case cases[] = {
        { "arm_curl_v3", [](double k) { return TestPose().arm(R, 8, 0, lerp(175, 60, k)); }, 0.4, 6.0 },
        { "raise_right", [](double k) { return TestPose().arm(R, lerp(8, 180, k)); }, 0.5, 4.0 },
        { "arm_curl_v2", [](double k) { return TestPose().arm(R, 8, 0, lerp(175, 45, k)); }, 0.45, 6.0 },
    };
    for (const Case& c : cases) {
        ZytReplayJudges replay;
        replay.subscribe(c.judge, true);
        JudgeRun run(replay);
        run.hold(c.pose(0.0), 1.0).move(c.pose, 0.0, c.reach, 0.7).hold(c.pose(c.reach), c.hold_sec);
        EXPECT_EQ(run.counts(c.judge).cancel, 1) << c.judge;
        EXPECT_EQ(run.counts(c.judge).complete, 0) << c.judge;
        // Back to rest and a full repetition: counted as usual.
        run.move(c.pose, c.reach, 0.0, 0.7).hold(c.pose(0.0), 0.6).move(c.pose, 0.0, 1.0, 0.7).hold(c.pose(1.0), 0.5);
        EXPECT_EQ(run.counts(c.judge).complete, 1) << c.judge;
    }
}

TEST(JudgeFamilies, GuardsBlockTheWrongMovement)
{
    struct Case {
        const char* judge;
        PoseAt pose;
        int expected;
    };
    const Case cases[] = {
        // The other arm must hang.
        { "raise_right_v3", [](double k) { return TestPose().arm(L, 90).arm(R, lerp(8, 150, k)); }, 0 },
        { "raise_right_v3", [](double k) { return TestPose().arm(R, lerp(8, 150, k)); }, 2 },
        // A sideways raise, not a forward one.
        { "lateral_raise_v3", [](double k) { return TestPose().arm(R, lerp(8, 100, k), 90); }, 0 },
        // The bow arm stays straight; when it bends along it is a pull, not a draw.
        { "archer_v3", [](double k) { return TestPose().arm(L, 90, 90).arm(R, 90, 90, lerp(175, 80, k)); }, 2 },
        { "archer_v3",
            [](double k) { return TestPose().arm(L, 90, 90, lerp(175, 90, k)).arm(R, 90, 90, lerp(175, 80, k)); }, 0 },
        // The other leg stays on the ground.
        { "stepping_v3",
            [](double k) { return TestPose().leg(L, lerp(0, 40, k), 150).leg(R, lerp(0, 60, k), lerp(178, 100, k)); }, 0 },
        // Raising the whole arm forward is not a curl: the upper arm must hang.
        { "arm_curl_v3", [](double k) { return TestPose().arm(R, 90, 90, lerp(175, 60, k)); }, 0 },
        // A flap lowers both arms: one arm, or a squat with both arms held
        // forward, is no flap.
        { "flying_v3", [](double k) { return TestPose().arm(R, lerp(150, 8, k), 90); }, 0 },
        { "flying_v3", [](double k) { return TestPose().arm(L, 90, 90).arm(R, 90, 90).squat(lerp(0, 65, k)); }, 0 },
        { "flying_v3",
            [](double k) { return TestPose().arm(L, 90, 90).arm(R, 90, 90).squat(lerp(0, 65, k)).lean(lerp(0, 30, k)); },
            0 },
        { "flying_v3", [](double k) { return TestPose().arm(L, lerp(150, 8, k), 90).arm(R, lerp(150, 8, k), 90); }, 2 },
        // A forward raise is no sideways raise, also once overhead.
        { "lateral_raise_v3", [](double k) { return TestPose().arm(R, lerp(8, 165, k), 90); }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_reps(c.judge, c.pose, 2).complete, c.expected) << c.judge;
}

TEST(JudgeFamilies, AStronglyLeaningTrunkVoidsTheRepetition)
{
    ZytReplayJudges replay;
    replay.subscribe("arm_curl_v3", true);
    JudgeRun run(replay);
    auto pose = [](double k) { return TestPose().lean(70).arm(R, 8, 0, lerp(175, 60, k)); };
    run.hold(TestPose(), 2.0).hold(pose(0.0), 0.4).move(pose, 0.0, 1.0, 0.5);
    EXPECT_EQ(run.counts("arm_curl_v3").complete, 0);
    EXPECT_EQ(run.counts("arm_curl_v3").posture_voids, 1);
}

TEST(JudgeFamilies, ParametersMoveTheThresholds)
{
    auto curl = [](double k) { return TestPose().arm(R, 8, 0, lerp(175, 100, k)); }; // 75 degrees of travel
    struct Case {
        const char* judge;
        const char* param;
        double value;
        PoseAt pose;
        int expected;
    };
    const Case cases[] = {
        { "arm_curl_v3", "difficulty", 50, curl, 2 },
        { "arm_curl_v3", "difficulty", 90, curl, 0 },
        { "arm_curl_v3", "enter", 150, [](double k) { return TestPose().arm(R, 8, 0, lerp(130, 40, k)); }, 0 },
        { "arm_curl_v3", "enter", 120, [](double k) { return TestPose().arm(R, 8, 0, lerp(130, 40, k)); }, 2 },
        { "arm_curl_v3", "hang_max_deg", 15, [](double k) { return TestPose().arm(R, 25, 90, lerp(175, 60, k)); }, 0 },
        { "raise_right", "difficulty", 0.3, [](double k) { return TestPose().arm(R, lerp(8, 150, k)); }, 0 },
        { "raise_right", "difficulty", 0.0, [](double k) { return TestPose().arm(R, lerp(8, 150, k)); }, 2 },
        { "side_step_v3", "difficulty", 20, [](double k) { return TestPose().leg(R, 0, 178, lerp(0, 15, k)); }, 0 },
        { "side_step_v3", "difficulty", 8, [](double k) { return TestPose().leg(R, 0, 178, lerp(0, 15, k)); }, 2 },
    };
    for (const Case& c : cases) {
        ZytReplayJudges replay;
        replay.subscribe(c.judge, true);
        ASSERT_TRUE(replay.set_param(c.judge, c.param, c.value));
        JudgeRun run(replay);
        run.reps(c.pose, 2);
        EXPECT_EQ(run.counts(c.judge).complete, c.expected) << c.judge << " " << c.param << "=" << c.value;
        (void)0;
    }
}

TEST(JudgeFamilies, ImagePlaneJudgesIgnoreDepth)
{
    // A push out to the side is seen in the image plane; depth noise of a
    // decimetre on every joint changes nothing for the "_2d" judge.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-0.12, 0.12);
    auto push = [](double k) { return TestPose().arm(R, 80, 0, lerp(70, 175, k)); };
    auto noisy = [&](double k) {
        std::array<double, 25> dz;
        for (double& d : dz)
            d = noise(rng);
        return push(k).depth_offsets(dz);
    };
    EXPECT_EQ(run_reps("push_out_2d", push, 3).complete, 3);
    EXPECT_EQ(run_reps("push_out_2d", noisy, 3).complete, 3);
    // A lab lane switched to the image plane behaves like the substitute.
    EXPECT_EQ(run_reps("push_out_v2", noisy, 3, 1.0, false).complete, 3);
}

TEST(JudgeFamilies, TurningJudgesCountEveryStep)
{
    // Both hands on a wheel in front of the chest, turned through 200 degrees and back.
    auto wheel = [](double deg) {
        std::vector<Vec3> j = TestPose().arm(L, 70, 90, 120).arm(R, 70, 90, 120).vec();
        double a = deg * judges::PI / 180.0;
        Vec3 centre { 0.0f, 1.45f, 2.1f };
        float r = 0.2f;
        j[10] = { centre.x + r * static_cast<float>(std::cos(a)), centre.y + r * static_cast<float>(std::sin(a)), centre.z };
        j[6] = { centre.x - r * static_cast<float>(std::cos(a)), centre.y - r * static_cast<float>(std::sin(a)), centre.z };
        return j;
    };
    ZytReplayJudges replay;
    replay.subscribe("wheel_v2", true);
    int complete = 0;
    double t = 0.0;
    auto feed = [&](double deg) {
        for (const Record& e : replay.feed(t, wheel(deg)))
            complete += e.value("stage", "") == "complete";
        t += 1.0 / 30.0;
    };
    for (int i = 0; i < 30; ++i)
        feed(0.0);
    for (int i = 0; i <= 105; ++i)
        feed(i * 2.0);
    EXPECT_EQ(complete, 3); // 210 degrees: three steps of 60
    for (int i = 105; i >= -5; --i)
        feed(i * 2.0);
    for (int i = 0; i < 15; ++i)
        feed(-10.0);
    EXPECT_EQ(complete, 6);
}

TEST(JudgeFamilies, AlternatingJudgesWaitForTheOtherSide)
{
    auto raise = [](int side) {
        return [side](double k) { return TestPose().arm(side, lerp(8, 150, k)); };
    };
    ZytReplayJudges replay;
    replay.subscribe("overhead_alt_v2", true);
    JudgeRun run(replay);
    run.reps(raise(R), 2).reps(raise(L), 1).reps(raise(R), 1);
    EXPECT_EQ(run.counts("overhead_alt_v2").complete, 3); // the second right raise waits for the left
}

TEST(JudgeFamilies, LeavingTheViewForgetsTheRepetition)
{
    ZytReplayJudges replay;
    replay.subscribe("arm_curl_v3", true);
    JudgeRun run(replay);
    auto curl = [](double k) { return TestPose().arm(R, 8, 0, lerp(175, 60, k)); };
    // 40 of the 50 degrees, out of view, back in with the elbow at 120:
    // without a fresh start that would make 55 degrees and a count.
    run.hold(curl(0.0), 1.0).move(curl, 0.0, 0.35, 0.5).absent(2.0).hold(curl(0.48), 1.0);
    EXPECT_EQ(run.counts("arm_curl_v3").complete, 0);
    EXPECT_EQ(run.counts("arm_curl_v3").entry, 2);
    run.move(curl, 0.48, 0.0, 0.5).hold(curl(0.0), 0.5).move(curl, 0.0, 1.0, 0.7).hold(curl(1.0), 0.3);
    EXPECT_EQ(run.counts("arm_curl_v3").complete, 1);
}

TEST(JudgeFamilies, ProbeRowsOfAWholeBodyJudgeShowTheLimbTheyJudge)
{
    // flying needs both wrists below the pelvis to enter and follows the
    // lagging wrist: a row names the limb whose value it shows, and a
    // condition on both limbs passes only when both meet it.
    struct Case {
        TestPose pose;
        const char* main_key;
        const char* entry_key;
        bool entry_pass;
    };
    const Case cases[] = {
        { TestPose().arm(L, 170), "rhand_vs_shoulder", "lhand_vs_hip", false },
        { TestPose().arm(R, 170), "lhand_vs_shoulder", "rhand_vs_hip", false },
        { TestPose(), "rhand_vs_shoulder", "rhand_vs_hip", true },
    };
    for (const Case& c : cases) {
        ZytReplayJudges replay;
        ASSERT_TRUE(replay.subscribe("flying", true));
        // A person is judged from the third frame on.
        for (int i = 0; i < 3; ++i)
            replay.feed(i / 30.0, c.pose.vec());
        Record probe = replay.probe("flying", 2 / 30.0, c.pose.vec());
        ASSERT_GE(probe["metrics"].size(), 2u);
        EXPECT_EQ(probe["metrics"][0]["key"], c.main_key);
        EXPECT_EQ(probe["metrics"][1]["key"], c.entry_key) << c.main_key;
        EXPECT_EQ(probe["metrics"][1]["pass"], c.entry_pass) << c.main_key;
        EXPECT_EQ(probe["state"], c.entry_pass ? 1 : 0) << c.main_key;
    }
}

TEST(JudgeFamilies, ProbeRowsOfAConditionWithARoleOfItsOwnCarryThatRolesKey)
{
    // Shown side: the left limb (nothing latched), so the other limb is the right.
    struct Case {
        const char* judge;
        std::vector<const char*> keys;
    };
    const Case cases[] = {
        { "arm_curl_v2", { "elbow_angle_l", "arm_hang_l", "shoulder_comp" } },
        { "arm_curl_v3", { "elbow_angle_l", "peak_deg", "travel_deg", "shoulder_comp", "trunk_lean" } },
        { "stepping_v3", { "thigh_angle_l", "other_leg_deg" } },
        { "knee_raise_v3", { "other_leg_deg" } },
        { "archer_v3", { "bow_arm_deg", "bow_arm_r" } },
        { "archer_v2", { "bow_elbow_r", "bow_arm_r" } },
        { "heart_hands", { "hands_gap" } },
        { "lateral_raise_v3", { "arm_band" } },
        { "arm_swing", { "other_hand_low" } },
        { "punch_alt_v3", { "lhand_chamber_sw" } },
        { "swimming_v3", { "inter_arm" } },
        { "forearm_roll_left_v3", { "rot_l" } },
    };
    for (const Case& c : cases) {
        ZytReplayJudges replay;
        ASSERT_TRUE(replay.subscribe(c.judge, true)) << c.judge;
        const TestPose pose;
        replay.feed(0.0, pose.vec());
        std::vector<std::string> keys;
        const Record probe = replay.probe(c.judge, 0.0, pose.vec());
        for (const Record& row : probe["metrics"])
            keys.push_back(row["key"].get<std::string>());
        for (const char* key : c.keys)
            EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << c.judge << ": " << key;
    }
}

} // namespace tlw::zysb::test

namespace tlw::zysb::test {

TEST(JudgeFamilies, AFailingGuardOrABounceAfterTheCountNeverReArmsAJudge)
{
    // Judges whose count falls inside their entry zone: after the count the
    // limb, still inside the zone, fails a guard (or an entry condition) for
    // five frames, then turns back by more than half the travel, and only
    // then finishes the movement. One count; a second full repetition then
    // counts as usual.
    struct Case {
        const char* judge;
        std::function<TestPose(double k, bool odd)> pose; // odd: the guard fails
        double odd_at;    // k after the count, still inside the zone
        double bounce_to; // k the limb turns back to
    };
    const Case cases[] = {
        // Lowering both arms from 150; the elbows bend to 30 for five frames.
        { "flying_v3",
            [](double k, bool odd) {
                double elbow = odd ? 30.0 : 178.0;
                return TestPose().arm(L, lerp(150, 8, k), 0, elbow).arm(R, lerp(150, 8, k), 0, elbow);
            },
            0.4, 0.2 },
        // Bending the elbow from 175; the upper arm lifts to 70 for five frames.
        { "arm_curl_v3", [](double k, bool odd) { return TestPose().arm(R, odd ? 70.0 : 8.0, 0, lerp(175, 50, k)); },
            0.55, 0.3 },
        // The v2 judges count outside their entry zone: the same bounce after
        // the count stays short of the entry angle.
        { "arm_curl_v2", [](double k, bool odd) { return TestPose().arm(R, odd ? 70.0 : 8.0, 0, lerp(175, 45, k)); },
            0.9, 0.55 },
        { "flying_v2",
            [](double k, bool odd) { return TestPose().arm(R, lerp(100, 10, k), 0, odd ? 30.0 : 178.0); }, 0.9, 0.5 },
    };
    for (const Case& c : cases) {
        ZytReplayJudges replay;
        replay.subscribe(c.judge, true);
        JudgeRun run(replay);
        auto plain = [&](double k) { return c.pose(k, false); };
        run.hold(plain(0.0), 1.0).move(plain, 0.0, c.odd_at, 0.5).hold(c.pose(c.odd_at, true), 5 / 30.0);
        run.move(plain, c.odd_at, c.odd_at + 0.1, 0.2).move(plain, c.odd_at + 0.1, c.bounce_to, 0.3);
        run.move(plain, c.bounce_to, 1.0, 0.6).hold(plain(1.0), 0.5);
        EXPECT_EQ(run.counts(c.judge).complete, 1) << c.judge;
        run.move(plain, 1.0, 0.0, 0.8).hold(plain(0.0), 0.6).move(plain, 0.0, 1.0, 0.8).hold(plain(1.0), 0.5);
        EXPECT_EQ(run.counts(c.judge).complete, 2) << c.judge;
        EXPECT_EQ(run.counts(c.judge).cancel, 0) << c.judge;
    }
}

} // namespace tlw::zysb::test

namespace tlw::zysb::test {

TEST(JudgeFamilies, APatientsSmallSlowRepetitionsCountAtFactorySettings)
{
    // A patient's raise or curl: about 55 degrees of travel from a limb that
    // does not hang or straighten fully, 2 s out and 2 s back (arm_curl_v2's
    // absolute angle stays where a relaxed elbow's reading cannot reach it). Three of them
    // count at the factory values; a twitch of a third of it counts nothing,
    // and a therapist who raises the bar stops the small ones counting.
    struct Case {
        const char* judge;
        PoseAt pose;
        const char* param; // raised by the therapist
        double raised;
    };
    const Case cases[] = {
        { "raise_right_v3", [](double k) { return TestPose().arm(R, lerp(15, 70, k), 90); }, "difficulty", 80 },
        { "raise_left_v3", [](double k) { return TestPose().arm(L, lerp(15, 70, k)); }, "difficulty", 80 },
        { "overhead_alt_v3", [](double k) { return TestPose().arm(R, lerp(15, 70, k), 90); }, "difficulty", 80 },
        { "lateral_raise_v3", [](double k) { return TestPose().arm(R, lerp(15, 70, k)); }, "difficulty", 80 },
        { "raise_right_v2", [](double k) { return TestPose().arm(R, lerp(15, 72, k), 90); }, "difficulty", 120 },
        { "raise_left_v2", [](double k) { return TestPose().arm(L, lerp(15, 72, k)); }, "difficulty", 120 },
        { "flying_v3", [](double k) { return TestPose().arm(L, lerp(15, 72, k)).arm(R, lerp(15, 72, k)); },
            "enter", 80 },
        { "flying_v2", [](double k) { return TestPose().arm(R, lerp(15, 72, k)); }, "enter", 80 },
        { "arm_curl_v3", [](double k) { return TestPose().arm(R, 10, 0, lerp(165, 110, k)); }, "difficulty", 80 },
    };
    auto slow_reps = [](const Case& c, double reach, const char* param, double value) {
        ZytReplayJudges replay;
        EXPECT_TRUE(replay.subscribe(c.judge, true)) << c.judge;
        if (param) {
            EXPECT_TRUE(replay.set_param(c.judge, param, value)) << c.judge << " " << param;
        }
        JudgeRun run(replay);
        run.hold(c.pose(0.0), 1.0);
        for (int r = 0; r < 3; ++r)
            run.move(c.pose, 0.0, reach, 2.0).hold(c.pose(reach), 0.5).move(c.pose, reach, 0.0, 2.0).hold(c.pose(0.0), 1.0);
        return run.counts(c.judge);
    };
    for (const Case& c : cases) {
        Counts factory = slow_reps(c, 1.0, nullptr, 0.0);
        EXPECT_EQ(factory.complete, 3) << c.judge;
        EXPECT_EQ(factory.cancel, 0) << c.judge;
        EXPECT_EQ(slow_reps(c, 0.33, nullptr, 0.0).complete, 0) << c.judge << ", a twitch";
        EXPECT_EQ(slow_reps(c, 1.0, c.param, c.raised).complete, 0) << c.judge << " with " << c.param << " " << c.raised;
    }
}

} // namespace tlw::zysb::test

namespace tlw::zysb::test {

TEST(JudgeFamilies, AJointTheCameraMisplacesForAMomentCountsNothing)
{
    // The right elbow (with the forearm, or the whole arm) read 0.25 to
    // 0.5 m off for a fifth of a second, then back: the angles jump as far
    // as a curl or a raise, faster than any arm moves. No count; the same
    // change made at a person's speed counts.
    struct Case {
        const char* judge;
        std::array<int, 4> joints; // misplaced
        double dz;
    };
    const Case cases[] = {
        { "arm_curl_v3", { 9, 9, 9, 9 }, 0.25 },
        { "raise_right_v3", { 9, 10, 11, 11 }, -0.5 },
    };
    for (const Case& c : cases) {
        std::array<double, 25> dz {};
        for (int j : c.joints)
            dz[static_cast<size_t>(j)] = c.dz;
        const TestPose still = TestPose().arm(R, 8, 0, 175);
        const TestPose off = TestPose().arm(R, 8, 0, 175).depth_offsets(dz);
        {
            ZytReplayJudges replay;
            replay.subscribe(c.judge, true);
            JudgeRun run(replay);
            run.hold(still, 1.0).hold(off, 0.2).hold(still, 1.0).hold(off, 0.2).hold(still, 1.0);
            EXPECT_EQ(run.counts(c.judge).complete, 0) << c.judge;
            EXPECT_EQ(run.counts(c.judge).cancel, 0) << c.judge;
        }
        ZytReplayJudges replay;
        replay.subscribe(c.judge, true);
        JudgeRun run(replay);
        auto slide = [&](double k) {
            std::array<double, 25> part {};
            for (int j : c.joints)
                part[static_cast<size_t>(j)] = c.dz * k;
            return TestPose().arm(R, 8, 0, 175).depth_offsets(part);
        };
        run.hold(still, 1.0).move(slide, 0.0, 1.0, 0.6).hold(off, 0.4).move(slide, 1.0, 0.0, 0.6).hold(still, 1.0);
        EXPECT_EQ(run.counts(c.judge).complete, 1) << c.judge << " at a person's speed";
    }
}

} // namespace tlw::zysb::test
