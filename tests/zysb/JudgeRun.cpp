#include "JudgeRun.h"

namespace tlw::zysb::test {

void JudgeRun::frame(const std::vector<Vec3>& joints)
{
    for (const Record& e : m_replay.feed(m_t, joints)) {
        Counts& c = m_counts[e.value("action", "")];
        std::string stage = e.value("stage", "");
        if (stage == "complete")
            c.complete++;
        else if (stage == "cancel") {
            c.cancel++;
            if (e.value("cancel_reason", 0) == 1)
                c.posture_voids++;
        } else if (stage == "progress")
            c.entry++;
    }
    m_t += 1.0 / FPS;
}

JudgeRun& JudgeRun::hold(const TestPose& pose, double sec)
{
    std::vector<Vec3> joints = pose.vec();
    for (int i = 0; i < static_cast<int>(sec * FPS); ++i)
        frame(joints);
    return *this;
}

JudgeRun& JudgeRun::move(const PoseAt& pose, double k0, double k1, double sec)
{
    int n = std::max(1, static_cast<int>(sec * FPS));
    for (int i = 1; i <= n; ++i)
        frame(pose(k0 + (k1 - k0) * i / n).vec());
    return *this;
}

JudgeRun& JudgeRun::reps(const PoseAt& pose, int reps, double reach, double top)
{
    hold(pose(0.0), 1.0);
    for (int r = 0; r < reps; ++r) {
        move(pose, 0.0, reach, 0.7);
        hold(pose(reach), top);
        move(pose, reach, 0.0, 0.7);
        hold(pose(0.0), 0.6);
    }
    return *this;
}

JudgeRun& JudgeRun::absent(double sec)
{
    for (int i = 0; i < static_cast<int>(sec * FPS); ++i)
        frame({});
    return *this;
}

} // namespace tlw::zysb::test
