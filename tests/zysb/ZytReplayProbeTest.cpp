// The offline judges' probe of a given frame: after a whole pass, probing
// frame i answers what the judges reported right after frame i was fed,
// not the state the pass ended in.
#include "RealRecordings.h"

#include <gtest/gtest.h>

#include <set>

using namespace tlw::zysb;
using namespace tlw::zysb::test;

namespace {

constexpr const char* ELBOW_FLEXION = "irds/p215_g0_elbow_flexion_rightarm_6reps.csv";
const std::vector<std::string> LANES = { "arm_curl", "arm_curl_v2", "arm_curl_v3" };

} // namespace

TEST(ZytReplayJudges, TheProbeOfAFrameAfterAWholePassIsTheProbeTakenRightAfterFeedingIt)
{
    SKIP_WITHOUT_REAL_DATA();
    const judges::Recording rec = load_real(ELBOW_FLEXION);
    ASSERT_GT(rec.frames.size(), 100u);

    ZytReplayJudges replay;
    for (const std::string& lane : LANES)
        ASSERT_TRUE(replay.subscribe(lane, true));

    // A fresh pass, probing every lane right after each frame.
    std::vector<std::vector<Record>> fresh(rec.frames.size());
    std::map<std::string, std::set<int>> states;
    replay.reset_state();
    for (size_t i = 0; i < rec.frames.size(); ++i) {
        const double t = rec.times[i] - rec.times.front();
        replay.feed(t, to_vec(rec.frames[i]));
        for (const std::string& lane : LANES) {
            fresh[i].push_back(replay.probe(lane, t, to_vec(rec.frames[i])));
            if (fresh[i].back().contains("state"))
                states[lane].insert(fresh[i].back()["state"].get<int>());
        }
    }
    for (const std::string& lane : LANES)
        EXPECT_EQ(states[lane], (std::set<int> { 0, 1, 2 })) << lane << ": the recording passes every state";

    // A whole second pass, then every frame probed afterwards.
    replay.reset_state();
    for (size_t i = 0; i < rec.frames.size(); ++i)
        replay.feed(rec.times[i] - rec.times.front(), to_vec(rec.frames[i]));
    int differs_from_the_end = 0;
    const Record last = fresh.back()[2];
    for (size_t i = 0; i < rec.frames.size(); ++i) {
        const double t = rec.times[i] - rec.times.front();
        for (size_t k = 0; k < LANES.size(); ++k) {
            const Record probe = replay.probe(LANES[k], t, to_vec(rec.frames[i]));
            ASSERT_EQ(probe, fresh[i][k]) << LANES[k] << " at frame " << i;
        }
        if (fresh[i][2].value("state", -1) != last.value("state", -1))
            ++differs_from_the_end;
    }
    EXPECT_GT(differs_from_the_end, 0) << "frames whose state is not the end state";
}

TEST(ZytReplayJudges, ATimeNeverFedProbesTheStateNowAndAResetForgetsThePass)
{
    SKIP_WITHOUT_REAL_DATA();
    const judges::Recording rec = load_real(ELBOW_FLEXION);
    ASSERT_GT(rec.frames.size(), 100u);
    ZytReplayJudges replay;
    ASSERT_TRUE(replay.subscribe("arm_curl_v3", true));

    // Stop inside a repetition, so that "now" is a state of its own.
    size_t stop = 0;
    for (size_t i = 0; i < rec.frames.size() && !stop; ++i) {
        const double t = rec.times[i] - rec.times.front();
        replay.feed(t, to_vec(rec.frames[i]));
        if (replay.probe("arm_curl_v3", t, to_vec(rec.frames[i])).value("state", 0) == 1)
            stop = i;
    }
    ASSERT_GT(stop, 0u);
    const std::vector<Vec3> early = to_vec(rec.frames[0]);
    const double t_early = rec.times[0] - rec.times.front();
    const Record at_early = replay.probe("arm_curl_v3", t_early, early);
    EXPECT_EQ(at_early.value("state", -1), 0) << "the first frame waited for its entry";
    // A time between two frames was never fed: the judges as they stand now.
    const Record never_fed = replay.probe("arm_curl_v3", t_early + 1e-4, early);
    EXPECT_EQ(never_fed.value("state", -1), 1);

    const double t_stop = rec.times[stop] - rec.times.front();
    replay.reset_state();
    EXPECT_EQ(replay.probe("arm_curl_v3", t_stop, to_vec(rec.frames[stop])).value("state", -1), 0)
        << "after a reset the entry of the last pass is gone";
}
