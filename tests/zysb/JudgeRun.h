#pragma once
// JudgeRun: feeds scripted movements of a TestPose to the offline judges at
// 30 frames a second and counts what they report.

#include "TestPose.h"
#include "zysb/ZytReplay.h"

#include <functional>
#include <map>
#include <string>

namespace tlw::zysb::test {

// The pose at k: 0 the rest posture, 1 the far end of the movement.
using PoseAt = std::function<TestPose(double k)>;

struct Counts {
    int complete = 0;
    int cancel = 0;
    int entry = 0;
    int posture_voids = 0;
};

class JudgeRun {
public:
    static constexpr double FPS = 30.0;

    explicit JudgeRun(ZytReplayJudges& replay) : m_replay(replay) { }

    // Holds one posture for `sec` seconds.
    JudgeRun& hold(const TestPose& pose, double sec);
    // Moves from k0 to k1 over `sec` seconds.
    JudgeRun& move(const PoseAt& pose, double k0, double k1, double sec);
    // Rest 1 s, then `reps` times: out to `reach` in 0.7 s, hold `top` s, back
    // in 0.7 s, rest 0.6 s.
    JudgeRun& reps(const PoseAt& pose, int reps, double reach = 1.0, double top = 0.6);
    // Frames with nobody in view.
    JudgeRun& absent(double sec);

    const Counts& counts(const std::string& judge) { return m_counts[judge]; }
    double time() const { return m_t; }

private:
    void frame(const std::vector<Vec3>& joints);

    ZytReplayJudges& m_replay;
    double m_t = 0.0;
    std::map<std::string, Counts> m_counts;
};

} // namespace tlw::zysb::test
