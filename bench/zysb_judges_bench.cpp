// The exercise judges' cost: offline, every judge over a 60 s recording at
// 30 frames a second (goal: at least 1000 times real time); live, the
// core's judge cost per frame with every judge subscribed and 6 people.
//
// The recording is a real one (../shared/data/real-skeletons, looped to
// 60 s) when the shared data folder is beside the checkout, else a
// synthetic body curling and raising its arms.
#include "zysb/CoreJudges.h"
#include "zysb/ZytReplay.h"
#include "zysb/judges/RecordingCsv.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace tlw::zysb;

// Together these fix the frame count, 60 * 30 = 1800. Frame i is fed at i / FPS seconds, the same
// time the synthetic motion is computed for, so its speed holds only while both use FPS.
constexpr double FPS = 30.0;
constexpr double SECONDS = 60.0;

std::vector<std::vector<Vec3>> synthetic_minute()
{
    // The row number is the joint index. The loop below overwrites rows 5 to 7, 10 and 11 by
    // number, so the order must not change.
    const float base[25][3] = { { 0, 1.0f, 2.5f }, { 0, 1.25f, 2.5f }, { 0, 1.56f, 2.5f }, { 0, 1.72f, 2.5f },
        { -0.18f, 1.5f, 2.5f }, { -0.2f, 1.2f, 2.5f }, { -0.2f, 0.93f, 2.5f }, { -0.2f, 0.86f, 2.5f },
        { 0.18f, 1.5f, 2.5f }, { 0.2f, 1.2f, 2.5f }, { 0.2f, 0.93f, 2.5f }, { 0.2f, 0.86f, 2.5f },
        { -0.1f, 0.95f, 2.5f }, { -0.1f, 0.5f, 2.5f }, { -0.1f, 0.07f, 2.5f }, { -0.1f, 0.02f, 2.4f },
        { 0.1f, 0.95f, 2.5f }, { 0.1f, 0.5f, 2.5f }, { 0.1f, 0.07f, 2.5f }, { 0.1f, 0.02f, 2.4f },
        { 0, 1.5f, 2.5f }, { -0.2f, 0.8f, 2.5f }, { -0.17f, 0.88f, 2.48f }, { 0.2f, 0.8f, 2.5f },
        { 0.17f, 0.88f, 2.48f } };
    std::vector<std::vector<Vec3>> frames;
    for (int i = 0; i < static_cast<int>(SECONDS * FPS); ++i) {
        std::vector<Vec3> j;
        for (const auto& p : base)
            j.push_back({ p[0], p[1], p[2] });
        double a = (1.0 - std::cos(i / FPS * 3.0)) * 1.1; // forearm curl, 0..2.2 rad
        // The joint circles joint 9 at (0.2, 1.2, 2.5) with radius 0.27, so the forearm keeps its
        // length. At a = 0 this gives y = 0.93, the base pose; at a = 2.2 it gives about y = 1.36,
        // z = 2.28.
        j[10] = { 0.2f, static_cast<float>(1.2 - 0.27 * std::cos(a)), static_cast<float>(2.5 - 0.27 * std::sin(a)) };
        j[11] = j[10];
        double b = (1.0 - std::cos(i / FPS * 2.0)) * 1.2; // left arm raise sideways
        // Joints 5 and 6 lie on one ray from joint 4 at (-0.18, 1.5), at 0.3 and 0.57, so the arm
        // stays straight as b runs from 0 to 2.4 rad.
        j[5] = { static_cast<float>(-0.18 - 0.3 * std::sin(b)), static_cast<float>(1.5 - 0.3 * std::cos(b)), 2.5f };
        j[6] = { static_cast<float>(-0.18 - 0.57 * std::sin(b)), static_cast<float>(1.5 - 0.57 * std::cos(b)), 2.5f };
        j[7] = j[6];
        frames.push_back(j);
    }
    return frames;
}

std::vector<std::vector<Vec3>> minute_of_recording()
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    std::string root = source ? source : ".";
    judges::Recording rec;
    std::string error;
    if (!judges::RecordingCsv::load(root + "/../shared/data/real-skeletons/irds/p215_g2_shoulder_flexion_rightarm_10reps.csv",
            rec, error))
        return synthetic_minute();
    std::vector<std::vector<Vec3>> frames;
    for (int i = 0; i < static_cast<int>(SECONDS * FPS); ++i) {
        // A short recording wraps round and a long one is cut at 1800 frames; with 700 frames, i =
        // 700 takes frame 0 again. The recording's own times are not used.
        const auto& f = rec.frames[static_cast<size_t>(i) % rec.frames.size()];
        std::vector<Vec3> j;
        for (const auto& p : f)
            j.push_back({ static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z) });
        frames.push_back(j);
    }
    return frames;
}

void BM_OfflineEveryJudgeOverAMinute(benchmark::State& state)
{
    const auto frames = minute_of_recording();
    ZytReplayJudges replay;
    for (const std::string& name : replay.catalogue())
        replay.subscribe(name, true);
    size_t events = 0;
    for (auto _ : state) {
        // Each iteration starts again at time 0, so state from the previous pass has to go first.
        replay.reset_state();
        for (size_t i = 0; i < frames.size(); ++i)
            events += replay.feed(static_cast<double>(i) / FPS, frames[i]).size();
    }
    benchmark::DoNotOptimize(events);
    state.counters["judges"] = static_cast<double>(replay.catalogue().size());
    // Seconds of recording judged per second of work.
    state.counters["x_realtime"]
        = benchmark::Counter(SECONDS * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OfflineEveryJudgeOverAMinute)->Unit(benchmark::kMillisecond);

void BM_LiveJudgesPerFrameSixPeople(benchmark::State& state)
{
    const auto frames = minute_of_recording();
    CoreJudges judges;
    for (const std::string& name : judges.available_actions())
        judges.subscribe(name);
    std::vector<TrackedPerson> people(6);
    size_t i = 0;
    size_t events = 0;
    for (auto _ : state) {
        for (int p = 0; p < 6; ++p) {
            // Each person runs 97 frames (about 3.2 s) ahead of the one before, so the six are not
            // in the same pose at once.
            const auto& f = frames[(i + static_cast<size_t>(p) * 97) % frames.size()];
            people[static_cast<size_t>(p)].slot = p;
            people[static_cast<size_t>(p)].person_id = p;
            for (size_t j = 0; j < f.size(); ++j)
                people[static_cast<size_t>(p)].world[j] = { f[j].x + p * 0.8f, f[j].y, f[j].z };
        }
        // Time keeps growing across iterations while the poses wrap, so the judges see one
        // continuous session without a reset. Filling in the people is part of the measured time.
        events += judges.feed(static_cast<double>(i) / FPS, people).size();
        ++i;
    }
    benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_LiveJudgesPerFrameSixPeople)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
