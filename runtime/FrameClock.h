#pragma once
// FrameClock: where the frame loop reads the time, in seconds since an
// arbitrary start. The system clock is steady; tests inject a ManualClock and
// advance it. (The wall clock of stores and screens is platform/Clock.h.)

#include <chrono>

namespace tlw {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double now_seconds() const = 0;
};

class SystemClock final : public FrameClock {
public:
    double now_seconds() const override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public FrameClock {
public:
    explicit ManualClock(double start = 0.0)
        : m_now(start)
    {
    }
    double now_seconds() const override { return m_now; }
    void advance(double seconds) { m_now += seconds; }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now;
};

} // namespace tlw
