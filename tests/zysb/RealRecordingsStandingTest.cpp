// A person who stands still is not attempting a repetition: real standing
// frames of the recordings, held for 30 s with seeded jitter of up to 2.5 cm
// at the limbs' ends, give no completion and no cancel from any judge.
#include "RealRecordings.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace tlw::zysb::test {

namespace {

// Per-axis jitter of a joint, as a multiple of the trunk's: the trunk and
// head 1, elbows and knees 2, wrists, hands, ankles and feet 3.
double jitter_scale(size_t joint)
{
    switch (joint) {
    case 5: case 9: case 13: case 17: // elbows, knees
        return 2.0;
    case 6: case 7: case 10: case 11: case 14: case 15: case 18: case 19: case 21: case 22: case 23: case 24:
        return 3.0;
    default:
        return 1.0;
    }
}

// The frame of a recording where the body moves least over half a second.
std::array<judges::V3, 25> stillest_frame(const judges::Recording& rec)
{
    size_t best = 0;
    double best_motion = 1e9;
    for (size_t i = 0; i + 15 < rec.frames.size(); ++i) {
        double motion = 0.0;
        for (size_t k = i + 1; k <= i + 15; ++k)
            for (size_t j = 0; j < 25; ++j)
                motion += judges::length(rec.frames[k][j] - rec.frames[k - 1][j]);
        if (motion < best_motion) {
            best_motion = motion;
            best = i;
        }
    }
    return rec.frames[best];
}

struct Events {
    int complete = 0;
    int cancel = 0;
    double first_t = -1.0;
};

// Holds a frame still for 30 s; `limbs_rms_m` is the jitter at the limbs'
// ends as the root mean square of a joint's distance from its place in the
// held frame (each axis gets a third of its square), the trunk a third of it.
std::map<std::string, Events> hold_still(const std::array<judges::V3, 25>& frame, double limbs_rms_m, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    ZytReplayJudges replay;
    for (const std::string& name : replay.catalogue())
        replay.subscribe(name, true);
    std::map<std::string, Events> events;
    for (int i = 0; i < 30 * 30; ++i) {
        std::array<judges::V3, 25> f = frame;
        for (size_t j = 0; j < 25; ++j) {
            double s = limbs_rms_m / 3.0 / std::sqrt(3.0) * jitter_scale(j);
            f[j] = f[j] + judges::V3 { normal(random) * s, normal(random) * s, normal(random) * s };
        }
        for (const Record& e : replay.feed(i / 30.0, to_vec(f))) {
            std::string stage = e.value("stage", "");
            if ((stage == "complete" || stage == "cancel") && events[e.value("action", "")].first_t < 0.0)
                events[e.value("action", "")].first_t = i / 30.0;
            if (stage == "complete")
                events[e.value("action", "")].complete++;
            else if (stage == "cancel")
                events[e.value("action", "")].cancel++;
        }
    }
    return events;
}

// Beyond the levels the judges are held to: 2.5 cm on each axis (4.3 cm in
// all), where a few judges still react about once in 30 s. Reported, not
// failed. The thumb of the forearm roll moves 4 cm in a repetition; the
// ankle gap of the side step doubles the ankles' jitter; a straight elbow's
// angle only ever drops with jitter.
const double HARSH_RMS_CM = 2.5 * 1.7320508075688772;
const char* const STILL_NOISY[] = { "side_step_v3", "forearm_roll_left", "arm_curl_v2", "swimming", "pull_in_v3",
    "archer_v3", "archer_v2", "pull_in_v2" };

bool still_noisy(const std::string& judge, double limbs_cm)
{
    if (limbs_cm < HARSH_RMS_CM - 1e-9)
        return false;
    for (const char* n : STILL_NOISY)
        if (judge == n)
            return true;
    return false;
}

} // namespace

TEST(RealRecordings, StandingStillWithJitterGivesNoCompletionAndNoCancel)
{
    SKIP_WITHOUT_REAL_DATA();
    const char* files[] = {
        "irds/p215_g0_elbow_flexion_rightarm_6reps.csv",
        "irds/p215_g4_shoulder_abduction_rightarm_10reps.csv",
        "irds/p215_g7_side_tap_rightleg_8reps.csv",
        "irds/p216_g7_side_tap_rightleg_rep1.csv",
        "kimore/patient1_ex3_trunk_rotation.csv",
        "kimore/patient2_ex1_arm_lifting.csv",
    };
    // Jitter at the limbs' ends (root mean square of the offset): the
    // recordings' own, twice that, 2.5 cm, and 2.5 cm on each axis.
    const double limbs_rms[] = { 0.0075, 0.015, 0.025, HARSH_RMS_CM / 100.0 };
    for (const char* file : files) {
        std::array<judges::V3, 25> frame = stillest_frame(load_real(file));
        for (double sigma : limbs_rms) {
            for (unsigned seed : { 1u, 2u }) {
                for (const auto& [judge, n] : hold_still(frame, sigma, seed)) {
                    if (!n.complete && !n.cancel)
                        continue;
                    if (still_noisy(judge, sigma * 100.0))
                        std::printf("still noisy: %s at %.2f cm, seed %u: %d completions, %d cancels\n", judge.c_str(),
                            sigma * 100.0, seed, n.complete, n.cancel);
                    else
                        ADD_FAILURE() << file << ", limbs' jitter " << sigma * 100.0 << " cm, seed " << seed << ": "
                                      << judge << " " << n.complete << " completions, " << n.cancel << " cancels, the first at " << n.first_t << " s";
                }
            }
        }
    }
}

} // namespace tlw::zysb::test
