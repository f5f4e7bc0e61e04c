// The judges on recordings of real people (../shared/data/real-skeletons
// beside the checkout, read in place): each recording fed with the judge of
// its movement counts the repetitions its manifest states; a standing body
// held for 60 s with the recordings' own jitter counts nothing; a judge fed
// another movement counts nothing.
#include "RealRecordings.h"
#include "zysb/judges/JudgesByMovement.h"

#include <cstdlib>

namespace tlw::zysb::test {

namespace {

// Recordings whose first repetition is only partly recorded: the file starts
// with the arm already raised to 118 degrees, so its raise cannot be seen.
const std::map<std::string, int> PARTLY_RECORDED_FIRST_REP = {
    { "irds/p215_g3_shoulder_flexion_leftarm_6reps.csv", 1 },
};

} // namespace

TEST(RealRecordings, EachMovementsJudgeCountsTheStatedRepetitions)
{
    SKIP_WITHOUT_REAL_DATA();
    Record m = real_manifest();
    ASSERT_TRUE(m.is_array());
    int checked = 0;
    for (const Record& entry : m) {
        if (!entry["reps"].is_number())
            continue;
        std::string file = entry["file"];
        std::string judge_name = judges::JudgesByMovement::judge_for(entry["movement"]);
        ASSERT_FALSE(judge_name.empty()) << file << ": " << entry["movement"];
        int expected = entry["reps"].get<int>();
        auto unseen = PARTLY_RECORDED_FIRST_REP.find(file);
        if (unseen != PARTLY_RECORDED_FIRST_REP.end())
            expected -= unseen->second;
        auto counts = judge_recording(load_real(file), { judge_name });
        EXPECT_EQ(counts[judge_name].first, expected) << file << " with " << judge_name;
        EXPECT_EQ(counts[judge_name].second, 0) << file << " with " << judge_name;
        ++checked;
    }
    EXPECT_GE(checked, 13);
}

TEST(RealRecordings, EstimatedCountsOfTheOtherRecordingsAreClose)
{
    SKIP_WITHOUT_REAL_DATA();
    // The manifest's own visual estimates (notes), not ground truth: within one.
    struct Case {
        const char* file;
        int estimate;
    };
    const Case cases[] = {
        { "kimore/patient1_ex1_arm_lifting.csv", 4 },
        { "kimore/patient2_ex1_arm_lifting.csv", 5 },
        { "kimore/patient2_ex5_squat.csv", 4 },
    };
    Record m = real_manifest();
    for (const Case& c : cases) {
        std::string movement;
        for (const Record& entry : m)
            if (entry["file"] == c.file)
                movement = entry["movement"];
        std::string judge_name = judges::JudgesByMovement::judge_for(movement);
        ASSERT_FALSE(judge_name.empty()) << c.file;
        int got = judge_recording(load_real(c.file), { judge_name })[judge_name].first;
        EXPECT_LE(std::abs(got - c.estimate), 1) << c.file << " with " << judge_name << ": " << got;
    }
}

TEST(RealRecordings, AStandingBodyHeldForAMinuteCountsNothing)
{
    SKIP_WITHOUT_REAL_DATA();
    // A real standing frame, with the frame-to-frame jitter of real recordings
    // added: each frame's offset from the mean of its neighbours.
    judges::Recording stand = load_real("irds/p215_g7_side_tap_rightleg_8reps.csv");
    const std::array<judges::V3, 25> base = stand.frames.front();
    std::vector<std::array<judges::V3, 25>> jitter;
    for (const char* file : { "irds/p215_g0_elbow_flexion_rightarm_6reps.csv", "irds/p215_g7_side_tap_rightleg_8reps.csv",
             "kimore/patient2_ex3_trunk_rotation.csv" }) {
        judges::Recording r = load_real(file);
        for (size_t i = 3; i + 3 < r.frames.size(); ++i) {
            std::array<judges::V3, 25> d;
            for (size_t j = 0; j < 25; ++j) {
                judges::V3 mean;
                for (size_t k = i - 3; k <= i + 3; ++k)
                    mean = mean + r.frames[k][j];
                d[j] = r.frames[i][j] - mean * (1.0 / 7.0);
            }
            jitter.push_back(d);
        }
    }
    ASSERT_FALSE(jitter.empty());
    ZytReplayJudges replay;
    for (const std::string& name : replay.catalogue())
        replay.subscribe(name, true);
    std::map<std::string, int> events;
    for (int i = 0; i < 60 * 30; ++i) {
        std::array<judges::V3, 25> frame = base;
        for (size_t j = 0; j < 25; ++j)
            frame[j] = frame[j] + jitter[static_cast<size_t>(i) % jitter.size()][j];
        for (const Record& e : replay.feed(i / 30.0, to_vec(frame)))
            if (e.value("stage", "") == "complete")
                events[e.value("action", "") + " " + e.value("stage", "")]++;
    }
    for (const auto& [what, n] : events)
        ADD_FAILURE() << what << " x" << n;
}

TEST(RealRecordings, AJudgeFedAnotherMovementCountsNothing)
{
    SKIP_WITHOUT_REAL_DATA();
    struct Case {
        const char* judge;
        const char* file;
    };
    const Case cases[] = {
        { "arm_curl_v3", "irds/p215_g7_side_tap_rightleg_8reps.csv" },
        { "arm_curl_v3", "irds/p215_g8_side_tap_leftleg_9reps.csv" },
        { "side_step_v3", "irds/p215_g0_elbow_flexion_rightarm_6reps.csv" },
        { "side_step_v3", "irds/p215_g4_shoulder_abduction_rightarm_10reps.csv" },
        { "overhead_alt_v3", "irds/p215_g7_side_tap_rightleg_8reps.csv" },
        { "lateral_raise_v3", "irds/p215_g0_elbow_flexion_rightarm_6reps.csv" },
        { "squat", "irds/p215_g2_shoulder_flexion_rightarm_10reps.csv" },
        { "squat", "irds/p215_g8_side_tap_leftleg_9reps.csv" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(judge_recording(load_real(c.file), { c.judge })[c.judge].first, 0) << c.judge << " on " << c.file;
}

TEST(RealRecordings, MovementsWithoutAJudgeAreNamed)
{
    EXPECT_EQ(judges::JudgesByMovement::judge_for("elbow flexion and extension (arm curl), right arm"), "arm_curl_v3");
    EXPECT_EQ(judges::JudgesByMovement::judge_for("Side_Tap"), "side_step_v3");
    EXPECT_EQ(judges::JudgesByMovement::judge_for("lifting of the arms (bilateral shoulder flexion)"), "flying_v3");
    EXPECT_EQ(judges::JudgesByMovement::judge_for("trunk rotation with the arms held forward"), "");
}

} // namespace tlw::zysb::test

namespace tlw::zysb::test {

TEST(RealRecordings, FlyingCountsOneHideTheHeadCycleAndNoOneArmRaise)
{
    SKIP_WITHOUT_REAL_DATA();
    // The hide-the-head cycle bends the elbows while the arms are raised; a
    // one-arm forward raise is not a flap of both arms.
    struct Case {
        const char* file;
        int count;
    };
    const Case cases[] = {
        { "keraal/g3_p1t1_ctk_hide_head_seated_correct0.csv", 1 },
        { "keraal/g3_sub01_ctk_hide_head_seated_correct1.csv", 1 },
        { "irds/p215_g2_shoulder_flexion_rightarm_10reps.csv", 0 },
        { "irds/p216_g3_shoulder_flexion_leftarm_rep1.csv", 0 },
    };
    for (const Case& c : cases) {
        auto counts = judge_recording(load_real(c.file), { "flying_v3" });
        EXPECT_EQ(counts["flying_v3"].first, c.count) << c.file;
        EXPECT_EQ(counts["flying_v3"].second, 0) << c.file;
    }
}

} // namespace tlw::zysb::test
