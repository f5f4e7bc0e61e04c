#pragma once
// ActionDetector: recognises one repetition of a game's exercise from the
// primary person's 25 world joints (metres, y up, smaller z nearer the
// camera, +x to the person's right) with fixed geometric rules, so that an
// exercise game still scores while the judges' action-event channel is down.
// Each exercise is a two-step recogniser: a begin pose opens a window
// (1.5 s; Wheel 0.5 s) and a completion pose within it counts one
// repetition; update() is true on that frame only, and the next call cancels
// first and may begin again at once. Pure arithmetic on the joints given:
// no history beyond the begin point, no smoothing, no allocation.

#include "runtime/Vec3.h"

#include <span>
#include <string_view>

namespace tlw {

class ActionDetector {
public:
    static constexpr double WINDOW = 1.5;
    static constexpr double WHEEL_WINDOW = 0.5;

    // Flying, ArmCurl, Stepping, Squat, SquatUp, PushOut, PullIn, Swimming,
    // Clam, Archer or Wheel in any letter case; any other name returns false
    // and leaves a detector that never completes. Does not reset the state.
    bool setup(std::string_view action_name);
    // `t`: the game's play time in seconds. Fewer than 21 joints change nothing.
    bool update(std::span<const Vec3> joints, double t);

    // The texts below point at constant tables and stay valid for good.
    std::string_view kind() const { return m_kind; }
    int state() const { return m_state; }
    std::string_view stage() const { return m_stage; }
    double t0() const { return m_t0; }
    std::string_view side() const { return m_side; }
    double diff() const { return m_diff; }
    Vec3 trig() const { return m_trig; }
    Vec3 tag_vec() const { return m_tag_vec; }
    double tag_f() const { return m_tag_f; }

    // The unsigned angle between two vectors in degrees; 180 when either is
    // shorter than 0.00001 m.
    static double angle_deg(Vec3 a, Vec3 b);

private:
    using Joints = std::span<const Vec3>;

    void begin(std::string_view side, double t, Vec3 point = {});
    void complete(double t);
    void cancel();
    // The two-step flow of every exercise but Wheel.
    void run_rule(Joints j, double t);
    // side 'R' or 'L' begins; '\0' nothing.
    char begins(Joints j, Vec3& point) const;
    bool completes(Joints j) const;
    void run_wheel(Joints j, double t);

    std::string_view m_kind;
    int m_state = 0;
    std::string_view m_stage = "WAIT";
    double m_t0 = 0.0;
    std::string_view m_side = "R";
    double m_diff = 0.0;
    Vec3 m_trig;
    Vec3 m_tag_vec;
    double m_tag_f = 0.0;
};

} // namespace tlw
