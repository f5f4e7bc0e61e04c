// The live core's judge operations: the catalogue, subscriptions from the
// host and the lab, events per person slot, parameters, statistics, probes
// and the fingerprint.
#include "TestPose.h"
#include "zysb/CoreJudges.h"
#include "zysb/ZytReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tlw::zysb::test {

namespace {

constexpr int R = TestPose::RIGHT;

// Builds a tracked person from a posed skeleton. Only the slot, the id and the world joints are
// set, so the judges see nothing else but defaults.
TrackedPerson person(int slot, int id, const TestPose& pose)
{
    TrackedPerson p;
    p.slot = slot;
    p.person_id = id;
    std::array<V3, 25> j = pose.joints();
    for (size_t i = 0; i < j.size(); ++i)
        p.world[i] = { static_cast<float>(j[i].x), static_cast<float>(j[i].y), static_cast<float>(j[i].z) };
    return p;
}

// `k` runs from 0, the arm almost straight at 175, to 1, bent to 60: a full curl travels 115
// degrees. `x` shifts the person sideways, so that two can stand side by side.
TestPose curl_at(double k, double x = 0.0) { return TestPose().at(x, 2.5).arm(R, 8, 0, 175 - 115 * k); }

// Feeds `sec` seconds at 30 fps; the people of each frame come from `at(t)`.
std::vector<ActionEvent> play(CoreJudges& judges, double& t, double sec,
    const std::function<std::vector<TrackedPerson>(double)>& at)
{
    std::vector<ActionEvent> all;
    // `t` belongs to the caller and runs on across calls, so a second play continues the same
    // timeline; a judge never sees time jump back. 6 s make 180 frames.
    for (int i = 0; i < static_cast<int>(sec * 30); ++i) {
        for (ActionEvent& e : judges.feed(t, at(t)))
            all.push_back(e);
        t += 1.0 / 30.0;
    }
    return all;
}

// A curl cycle of 2 s: bend 0.7 s, hold, straighten, rest.
double curl_phase(double t)
{
    // Rest until 0.4 s, bend until 1.1, hold until 1.3, then straighten until 2.0. At 0.75 s and
    // again at 1.65 s the curl is half done.
    double c = std::fmod(t, 2.0);
    if (c < 0.4)
        return 0.0;
    if (c < 1.1)
        return (c - 0.4) / 0.7;
    if (c < 1.3)
        return 1.0;
    // The max keeps rounding near the end of the cycle from giving a bend below 0.
    return std::max(0.0, 1.0 - (c - 1.3) / 0.7);
}

// An event's person_id is compared with the slot, not with the tracked person's id: the people
// with ids 11 and 12 below are counted under 0 and 1.
int count(const std::vector<ActionEvent>& events, int slot, int stage, const std::string& name = "arm_curl_v3")
{
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ActionEvent& e) {
        return e.person_id == slot && e.stage == stage && e.name == name;
    }));
}

} // namespace

TEST(CoreJudges, TheCatalogueHoldsEveryJudgeOfTheLabAndOfActionTuning)
{
    CoreJudges judges;
    std::vector<std::string> names = judges.catalogue_actions();
    // With nothing switched off, what is available equals the catalogue, order included.
    EXPECT_EQ(judges.available_actions(), names);
    const char* required[] = { "flying", "arm_curl", "clam", "wheel", "raise_left", "raise_right", "push_out",
        "pull_in", "archer", "swimming", "push_out_2d", "pull_in_2d", "archer_2d", "swimming_2d", "forearm_roll_left",
        "forearm_roll_right", "heart_hands", "punch_alt", "overhead_alt", "arm_swing", "squat", "squat_up", "stepping",
        "knee_raise_v3", "squat_up_hk_v3", "side_step_v3", "lateral_raise_v3", "arm_circle_v3", "answer_raise",
        "flying_v2", "raise_left_v2", "raise_right_v2", "arm_curl_v2", "clam_v2", "wheel_v2", "push_out_v2",
        "pull_in_v2", "archer_v2", "swimming_v2", "stepping_v2", "squat_up_v2", "heart_hands_v2", "punch_alt_v2",
        "overhead_alt_v2", "arm_swing_v2", "flying_v3", "arm_curl_v3", "raise_left_v3", "raise_right_v3",
        "overhead_alt_v3", "clam_v3", "swimming_v3", "push_out_v3", "pull_in_v3", "archer_v3", "punch_alt_v3",
        "stepping_v3", "forearm_roll_left_v3", "forearm_roll_right_v3" };
    for (const char* name : required)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // The loop shows that no required name is missing, and the equal size that none is extra. A
    // judge added to the catalogue therefore needs its name in the list above.
    EXPECT_EQ(names.size(), std::size(required));
    EXPECT_TRUE(judges.action_info("squat")["needs_legs"].get<bool>());
    EXPECT_TRUE(judges.action_info("side_step_v3")["needs_legs"].get<bool>());
    EXPECT_FALSE(judges.action_info("flying_v3")["needs_legs"].get<bool>());
    // An empty or unknown name yields an empty record and a refused subscription, not an
    // exception.
    EXPECT_TRUE(judges.action_info("").empty());
    EXPECT_TRUE(judges.action_info("no_such_judge").empty());
    EXPECT_FALSE(judges.subscribe("no_such_judge"));
}

// Both slots are fed in the same frames to one judge, so any state shared between people would
// show up as a repetition in the slot that stands still.
TEST(CoreJudges, TwoPeopleAreJudgedApart)
{
    CoreJudges judges;
    ASSERT_TRUE(judges.subscribe("arm_curl_v3"));
    double t = 0.0;
    // Slot 0 curls, slot 1 stands still; then slot 1 curls too, half a cycle later.
    auto events = play(judges, t, 6.0, [](double time) {
        return std::vector<TrackedPerson> { person(0, 11, curl_at(curl_phase(time))), person(1, 12, curl_at(0.0, 1.0)) };
    });
    // 6 s hold three cycles of 2 s, hence three completions.
    EXPECT_EQ(count(events, 0, STAGE_COMPLETE), 3);
    EXPECT_EQ(count(events, 1, STAGE_COMPLETE), 0);
    // `t` is now 6.0, a whole number of cycles, so slot 0 goes on from its rest pose without a
    // jump.
    events = play(judges, t, 6.0, [](double time) {
        return std::vector<TrackedPerson> { person(0, 11, curl_at(curl_phase(time))),
            person(1, 12, curl_at(curl_phase(time + 0.2), 1.0)) };
    });
    EXPECT_EQ(count(events, 0, STAGE_COMPLETE), 3);
    EXPECT_EQ(count(events, 1, STAGE_COMPLETE), 3);
    // Progress events point a coach hint at the moving wrist.
    for (const ActionEvent& e : events) {
        // Progress events at 0 match neither branch and go unchecked; events of other stages must
        // carry a negative value, which means no hint.
        if (e.stage == STAGE_PROGRESS && e.progress > 0.0f) {
            EXPECT_EQ(e.value, 10.0f);
            EXPECT_GE(e.progress, 0.0f);
            EXPECT_LE(e.progress, 1.0f);
        } else if (e.stage != STAGE_PROGRESS) {
            EXPECT_LT(e.value, 0.0f);
        }
    }
    // The statistics belong to the judge, not to a slot: 3 curls of slot 0 in the first run, then
    // 3 from each slot in the second.
    EXPECT_EQ(judges.rep_stats("arm_curl_v3")["reps"].get<int>(), 9);
}

// The slot stays 0 while the person id changes from 1 to 2, and that change alone has to clear
// what the judge remembers.
TEST(CoreJudges, ANewPersonInASlotStartsAfresh)
{
    CoreJudges judges;
    judges.subscribe("arm_curl_v3");
    double t = 0.0;
    play(judges, t, 1.0, [](double) { return std::vector<TrackedPerson> { person(0, 1, curl_at(0.0)) }; });
    // 0.35 of 115 is about 40 degrees of bending, short of the 50 that complete a curl, so the
    // first person leaves in the middle of a repetition.
    play(judges, t, 0.5, [&](double) { return std::vector<TrackedPerson> { person(0, 1, curl_at(0.35)) }; });
    // Another person takes the slot with the elbow well bent: nothing carried over.
    auto events = play(judges, t, 1.0, [](double) { return std::vector<TrackedPerson> { person(0, 2, curl_at(0.48)) }; });
    // 0.48 of 115 is about 55 degrees, beyond the 50 needed. Measured from the first person's
    // straight arm this would count as a curl; for a newcomer who holds still it must not.
    EXPECT_EQ(count(events, 0, STAGE_COMPLETE), 0);
    // The pose does not change for 30 frames, yet one progress event is expected, not one for each
    // frame.
    EXPECT_EQ(count(events, 0, STAGE_PROGRESS), 1);
}

// Subscribes to the same judge again and again without unsubscribing: each lab subscription must
// take the place of the settings before it.
TEST(CoreJudges, LabSubscriptionsReplaceSettingsAndUnsubscribeSilences)
{
    CoreJudges judges;
    judges.subscribe("arm_curl_v3");
    const std::string factory = judges.judgement_id();
    EXPECT_EQ(factory.size(), 16u);
    // A completion scale of 1.5 needs 75 degrees of bending: the 115-degree curl still counts, a 60-degree one not.
    ASSERT_TRUE(judges.subscribe_lab("arm_curl_v3", 999.0, true, 1.0, 1.5));
    EXPECT_NE(judges.judgement_id(), factory);
    double t = 0.0;
    // Bends only 60 degrees, between the plain threshold of 50 and the scaled one of 75, so the
    // same movement tells the two settings apart.
    auto small_curl = [](double time) {
        return std::vector<TrackedPerson> { person(0, 1, TestPose().arm(R, 8, 0, 175 - 60 * curl_phase(time))) };
    };
    // Each play lasts 4 s, two whole cycles, so the next one starts at rest again.
    EXPECT_EQ(count(play(judges, t, 4.0, small_curl), 0, STAGE_COMPLETE), 0);
    ASSERT_TRUE(judges.subscribe_lab("arm_curl_v3", 999.0, true, 1.0, 1.0));
    // A difficulty of 999 leaves the judge's own travel in place. With both scales at 1.0 the
    // criteria are the factory ones, and the fingerprint must return to its first value.
    EXPECT_EQ(judges.judgement_id(), factory);
    EXPECT_EQ(count(play(judges, t, 4.0, small_curl), 0, STAGE_COMPLETE), 2);
    judges.unsubscribe("arm_curl_v3");
    // The frames are still fed, but with no subscriber they give no events, and statistics and
    // probe turn into empty records.
    EXPECT_TRUE(play(judges, t, 4.0, small_curl).empty());
    EXPECT_TRUE(judges.rep_stats("arm_curl_v3").empty());
    EXPECT_TRUE(judges.lab_probe("arm_curl_v3").empty());
}

// The fingerprint stands for the criteria in force, not for the call that set them. A lab
// subscription whose numbers leave the criteria as they were must keep it, or equal judgements
// would look different.
TEST(CoreJudges, TheFingerprintChangesExactlyWhenALabSubscriptionChangesTheCriteria)
{
    struct Case {
        const char* judge;
        double difficulty;
        bool use_3d;
        double enter_scale;
        double complete_scale;
        bool changes;
    };
    const Case cases[] = {
        { "arm_curl_v3", 999.0, true, 1.0, 1.5, true },
        { "arm_curl_v3", 999.0, false, 1.0, 1.0, true },
        { "arm_curl_v3", 60.0, true, 1.0, 1.0, true },
        { "arm_curl_v3", 50.0, true, 1.0, 1.0, false }, // its own travel
        { "wheel_v2", 999.0, true, 0.8, 1.0, false },   // no entry threshold to scale
        { "flying", 999.0, true, 0.8, 1.0, false },     // entry height 0 scaled stays 0
        { "push_out_2d", 999.0, false, 1.0, 1.0, false }, // judged in the image plane anyway
    };
    // A new core for each case keeps the settings of one from reaching the fingerprint of the
    // next.
    for (const Case& c : cases) {
        CoreJudges judges;
        ASSERT_TRUE(judges.subscribe(c.judge));
        const std::string factory = judges.judgement_id();
        ASSERT_TRUE(judges.subscribe_lab(c.judge, c.difficulty, c.use_3d, c.enter_scale, c.complete_scale));
        // Comparing the two booleans checks both directions: a change that should show and one
        // that should not.
        EXPECT_EQ(judges.judgement_id() != factory, c.changes) << c.judge << " " << c.difficulty << " "
                                                               << c.use_3d << " " << c.enter_scale;
        ASSERT_TRUE(judges.subscribe(c.judge)); // the host's plain subscription restores the criteria
        EXPECT_EQ(judges.judgement_id(), factory) << c.judge;
    }
}

TEST(CoreJudges, EveryParameterRowReadsInTheUnitItsRangeImplies)
{
    // The lab reads a row's unit from its range: seconds for window_sec,
    // degrees when the range reaches beyond 5, else metres (ratios included).
    // Every v3 judge is tunable in degrees: entry and travel above 0.
    CoreJudges judges;
    for (const std::string& judge : judges.catalogue_actions()) {
        bool has_enter = false, has_difficulty = false;
        for (const Record& row : judges.action_params(judge)) {
            const std::string name = row["name"];
            const std::string unit = row["unit"];
            double lo = row["lo"], hi = row["hi"], def = row["def"];
            EXPECT_LE(lo, def) << judge << " " << name;
            EXPECT_LE(def, hi) << judge << " " << name;
            // An equality of conditions, so it fails both for a window_sec in another unit and for
            // seconds on any other row.
            EXPECT_EQ(unit == "s", name == "window_sec") << judge << " " << name;
            if (name != "window_sec") {
                // The larger end counts, whatever its sign: a range from -20 to 3 has to be in
                // degrees, one from -1 to 1.5 must not be.
                EXPECT_EQ(unit == "deg", std::max(std::abs(lo), std::abs(hi)) > 5.0) << judge << " " << name;
            }
            if (judge.ends_with("_v3") && (name == "enter" || name == "difficulty")) {
                EXPECT_EQ(unit, "deg") << judge << " " << name;
                EXPECT_GT(def, 0.0) << judge << " " << name;
                (name == "enter" ? has_enter : has_difficulty) = true;
            }
        }
        if (judge.ends_with("_v3")) {
            // A v3 judge without such a row would pass the loop above unnoticed, so the flags make
            // sure that both were seen.
            EXPECT_TRUE(has_enter) << judge;
            EXPECT_TRUE(has_difficulty) << judge;
        }
    }
}

TEST(CoreJudges, DegreeParametersTuneTheJudgeAndTheFingerprint)
{
    CoreJudges judges;
    std::vector<Record> rows = judges.action_params("flying_v3");
    // Asks the core anew at each call, so it shows the value after the latest change; `rows` is
    // only the state at the start. An unknown name gives an empty object.
    auto row = [&](const std::string& name) {
        for (const Record& r : judges.action_params("flying_v3"))
            if (r["name"] == name)
                return r;
        return Record::object();
    };
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(row("enter")["unit"], "deg");
    EXPECT_EQ(row("enter")["dir"], -1);
    EXPECT_EQ(row("difficulty")["def"], 30.0);
    const std::string factory = judges.judgement_id();
    EXPECT_TRUE(judges.set_action_param("flying_v3", "difficulty", 45.0));
    EXPECT_EQ(row("difficulty")["value"], 45.0);
    EXPECT_NE(judges.judgement_id(), factory);
    // A value out of range is still accepted and returns true; only unknown judges or parameters
    // return false.
    EXPECT_TRUE(judges.set_action_param("flying_v3", "enter", 500.0)); // clamped into its range
    EXPECT_EQ(row("enter")["value"], row("enter")["hi"]);
    EXPECT_FALSE(judges.set_action_param("flying_v3", "no_such_param", 1.0));
    EXPECT_FALSE(judges.set_action_param("no_such_judge", "enter", 1.0));
    // Undoes both changes at once, the travel of 45 and the clamped entry; one left behind would
    // keep the fingerprint different.
    judges.reset_action_params("flying_v3");
    EXPECT_EQ(judges.judgement_id(), factory);
    EXPECT_TRUE(judges.action_params("no_such_judge").empty());
}

// Follows one judge through counting, compensation figures, the live probe and the reset, with a
// curl that is complete but not cleanly done.
TEST(CoreJudges, RepetitionStatisticsAndProbes)
{
    CoreJudges judges;
    judges.subscribe("arm_curl_v3");
    judges.reset_rep_stats("arm_curl_v3");
    double t = 0.0;
    // Curls with the upper arm lifting forward to 60 degrees: counted, with shoulder compensation.
    play(judges, t, 4.0, [](double time) {
        double k = curl_phase(time);
        // The upper arm goes from 8 to 60 degrees within the first third of the curl: at k = 1/3
        // the min reaches 1 and the lift stays at 60 while the elbow bends on.
        return std::vector<TrackedPerson> { person(0, 1, TestPose().arm(R, 8 + 52 * std::min(1.0, 3 * k), 90, 175 - 115 * k)) };
    });
    Record stats = judges.rep_stats("arm_curl_v3");
    const char* keys[] = { "reps", "comp_reps", "comp_key", "comp_sum", "comp_max", "comp_line", "trunk_reps",
        "trunk_max", "yaw_reps", "yaw_max", "twist_reps", "twist_max", "void_posture", "void_window" };
    // Checks that the keys are present even where this movement gives no reason for a figure, so
    // that a reader of the record can rely on them.
    for (const char* key : keys)
        EXPECT_TRUE(stats.contains(key)) << key;
    EXPECT_EQ(stats["reps"], 2);
    EXPECT_EQ(stats["comp_key"], "shoulder_comp");
    // Compensation does not void a repetition: both curls count, and both are marked as well.
    EXPECT_EQ(stats["comp_reps"], 2);
    EXPECT_GT(stats["comp_max"].get<double>(), 0.0);
    Record probe = judges.lab_probe("arm_curl_v3");
    ASSERT_FALSE(probe.empty());
    EXPECT_TRUE(probe["judged_3d"].get<bool>());
    EXPECT_TRUE(probe.contains("window_left"));
    EXPECT_TRUE(probe.contains("next_side"));
    ASSERT_FALSE(probe["metrics"].empty());
    for (const char* key : { "key", "value", "threshold", "lo", "hi", "pass", "has_alt", "value_alt" })
        EXPECT_TRUE(probe["metrics"][0].contains(key)) << key;
    judges.reset_rep_stats("arm_curl_v3");
    // A reset keeps the subscription and sets the count to 0, while unsubscribing would leave an
    // empty record.
    EXPECT_EQ(judges.rep_stats("arm_curl_v3")["reps"], 0);
}

TEST(CoreJudges, ProbeStatesLiveAndOfflineWhileACompletionPoseIsHeld)
{
    // answer_raise completes once the raised hand is held 0.5 s: live, holding
    // it reads as state 2 ("hold or return"); offline 2 means completed, so
    // the held pose still reads 1 there.
    constexpr int L = TestPose::LEFT;
    CoreJudges live;
    ZytReplayJudges offline;
    ASSERT_TRUE(live.subscribe("answer_raise"));
    ASSERT_TRUE(offline.subscribe("answer_raise", true));
    double t = 0.0;
    // Feeds the same pose at the same times to both cores and returns their states, live first, so
    // a difference can come only from the way each reports.
    auto run = [&](double sec, double raise) {
        TestPose pose = TestPose().arm(L, raise);
        for (int i = 0; i < static_cast<int>(sec * 30); ++i) {
            live.feed(t, { person(0, 1, pose) });
            offline.feed(t, pose.vec());
            t += 1.0 / 30.0;
        }
        // `t` has already moved one frame past the last pose fed. The offline probe is handed the
        // time and pose to judge; the live one answers from what it was fed.
        return std::pair<int, int> { live.lab_probe("answer_raise")["state"].get<int>(),
            offline.probe("answer_raise", t, pose.vec())["state"].get<int>() };
    };
    struct Step {
        double sec;
        double raise;
        int live_state;
        int offline_state;
    };
    const Step steps[] = {
        { 1.0, 8.0, 1, 1 },    // hand down: entered
        { 0.2, 170.0, 2, 1 },  // raised, held 0.2 s of 0.5 s
        { 1.0, 170.0, 0, 0 },  // counted; the raised hand is out of the entry zone
        { 0.5, 8.0, 1, 1 },    // down again: entered for the next answer
    };
    // The steps build on one another, since both cores keep their state between them; reordering
    // the rows would change the expected states.
    for (const Step& s : steps) {
        auto [live_state, offline_state] = run(s.sec, s.raise);
        EXPECT_EQ(live_state, s.live_state) << "t=" << t;
        EXPECT_EQ(offline_state, s.offline_state) << "t=" << t;
    }
    // The hand stays up for 1.2 s, more than twice the hold time, and still counts once; lowering
    // it only opens the entry for another.
    EXPECT_EQ(live.rep_stats("answer_raise")["reps"].get<int>(), 1);
}

} // namespace tlw::zysb::test
