#pragma once
// ZDirectionCheck: a 10-second check that depth grows the right way on this
// device (a smaller z is nearer the camera). The developer stretches the right
// hand towards the camera and back; the check keeps the wrist's depth
// relative to the spine shoulder at the first tracked sample and its
// smallest value, and passes when the hand came nearer by more than
// 0.3 torso lengths (at least 5 cm). A banner shows the request and then the
// result for 4 s. A press during a check changes nothing.

#include "common/Joints.h"
#include "runtime/Label.h"
#include "runtime/Task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tlw {

// The samples of one check, and its verdict.
class ZCheckTally {
public:
    // One sample; nothing changes without a tracked body.
    void add(const std::optional<WorldJoints>& joints);
    double excursion() const { return m_start < 900 ? m_start - m_minimum : 0.0; }
    double threshold() const;
    bool passes() const { return m_start < 900 && excursion() > threshold(); }
    std::string verdict() const;

private:
    double m_start = 999;
    double m_minimum = 999;
    double m_torso = 0;
};

class ZDirectionCheck : public Label {
public:
    static constexpr std::int64_t SAMPLE_MS = 10000;
    static constexpr double SAMPLE_PERIOD = 0.05;
    static constexpr double RESULT_SECONDS = 4.0;

    using Sampler = std::function<std::optional<WorldJoints>()>; // nothing while untracked

    ZDirectionCheck(std::function<std::int64_t()> msec, Sampler sampler);

    // Starts a check unless one runs.
    void press();
    bool running() const { return m_running; }

private:
    Task<void> run();

    std::function<std::int64_t()> m_msec;
    Sampler m_sampler;
    bool m_running = false;
};

} // namespace tlw
