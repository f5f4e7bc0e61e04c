#include "content/tools/StandingPose.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tlw::tools {

namespace {

using zysb::Vec3;

constexpr double DEG = M_PI / 180.0;
// Lengths of a 1.70 m person, scaled to the placement's height.
constexpr double REFERENCE_HEIGHT = 1.7;
constexpr double SHIN = 0.42, THIGH = 0.43, UPPER_ARM = 0.28, FOREARM = 0.25, HAND = 0.08, HAND_TIP = 0.07;
constexpr double ANKLE_Y = 0.08, HIP_HALF = 0.09, SHOULDER_HALF = 0.18;

// One side's angles, in degrees: abduction (sideways, 0 down, 180 up),
// forward flexion of the shoulder, and the elbow's bend sideways and forward.
struct Arm {
    double abduction = 8.0;
    double flexion = 0.0;
    double elbow_side = 0.0;
    double elbow_forward = 5.0;
};

struct Body {
    double squat = 0.0;    // 0 standing .. 1 deep squat
    double pelvis_dx = 0.0;
    double knee_lift[2] = { 0.0, 0.0 }; // degrees of hip flexion, left and right
    Arm arm[2];            // left, right
};

struct V {
    double x, y, z;
    V operator+(const V& o) const { return { x + o.x, y + o.y, z + o.z }; }
    V operator*(double s) const { return { x * s, y * s, z * s }; }
};

// 0 at the start and end of each repetition, 1 in its middle.
double swing(double t, double seconds, double period)
{
    int reps = std::max(1, int(std::lround(seconds / period)));
    double p = seconds > 0.0 ? t / (seconds / double(reps)) : 0.0;
    return 0.5 - 0.5 * std::cos(2.0 * M_PI * p);
}

// Rises from 0 to 1 over the first and falls back over the last `edge` seconds.
double envelope(double t, double seconds, double edge)
{
    edge = std::min(edge, seconds * 0.5);
    if (edge <= 0.0)
        return 1.0;
    double in = std::clamp(t / edge, 0.0, 1.0), out = std::clamp((seconds - t) / edge, 0.0, 1.0);
    return std::min(0.5 - 0.5 * std::cos(M_PI * in), 0.5 - 0.5 * std::cos(M_PI * out));
}

Body body_of(const std::string& movement, double t, double seconds)
{
    Body b;
    if (movement == "idle") {
        b.pelvis_dx = 0.01 * std::sin(2.0 * M_PI * t / seconds);
    } else if (movement == "wave") {
        double up = envelope(t, seconds, 0.6);
        b.arm[1].abduction = 8.0 + 92.0 * up;
        b.arm[1].elbow_side = up * (55.0 + 25.0 * std::sin(2.0 * M_PI * t / 0.8));
    } else if (movement == "arm_raise") {
        double s = swing(t, seconds, 3.0);
        b.arm[0].abduction = b.arm[1].abduction = 8.0 + 160.0 * s;
    } else if (movement == "arm_curl") {
        double s = swing(t, seconds, 2.5);
        b.arm[0].elbow_forward = b.arm[1].elbow_forward = 5.0 + 130.0 * s;
    } else if (movement == "squat") {
        double s = swing(t, seconds, 3.0);
        b.squat = 0.8 * s;
        b.arm[0].flexion = b.arm[1].flexion = 85.0 * s;
        b.arm[0].abduction = b.arm[1].abduction = 8.0 * (1.0 - s);
    } else if (movement == "side_step") {
        int reps = std::max(1, int(std::lround(seconds / 3.0)));
        b.pelvis_dx = 0.3 * std::sin(2.0 * M_PI * t * double(reps) / seconds);
    } else if (movement == "march") {
        // One knee at a time, left first.
        int reps = std::max(1, int(std::lround(seconds / 1.2)));
        double s = swing(t, seconds, 1.2);
        bool right = int(std::floor(t * double(reps) / seconds)) % 2 == 1;
        b.knee_lift[right ? 1 : 0] = 70.0 * s;
        b.arm[right ? 0 : 1].flexion = 30.0 * s;
    } else if (movement == "reach") {
        // Both hands sweep the space around the body: the arms rise and fall,
        // each at its own pace, while the body sways from side to side.
        double e = envelope(t, seconds, 0.6);
        b.arm[0].abduction = 8.0 + e * (75.0 + 75.0 * std::sin(2.0 * M_PI * t / 2.2));
        b.arm[1].abduction = 8.0 + e * (75.0 + 75.0 * std::sin(2.0 * M_PI * t / 1.7 + 1.0));
        b.arm[0].elbow_side = b.arm[1].elbow_side = 20.0 * e;
        b.pelvis_dx = 0.9 * e * std::sin(2.0 * M_PI * t / 4.5);
    } else if (movement == "fly") {
        double s = swing(t, seconds, 1.5);
        b.arm[0].abduction = b.arm[1].abduction = 8.0 + 82.0 * s;
        b.arm[0].elbow_forward = b.arm[1].elbow_forward = 5.0 + 10.0 * s;
    }
    return b;
}

// A direction from sideways (abduction) and forward (flexion) angles; the
// camera sits at smaller z, so forward is -z.
V limb_direction(double side, double abduction, double flexion)
{
    double a = abduction * DEG, p = flexion * DEG;
    return { side * std::sin(a), -std::cos(a) * std::cos(p), -std::cos(a) * std::sin(p) };
}

} // namespace

const std::vector<std::string>& StandingPose::movements()
{
    static const std::vector<std::string> NAMES
        = { "idle", "wave", "arm_raise", "arm_curl", "squat", "side_step", "march", "fly", "reach" };
    return NAMES;
}

bool StandingPose::known(const std::string& movement)
{
    const auto& names = movements();
    return std::find(names.begin(), names.end(), movement) != names.end();
}

std::optional<MovementStep> StandingPose::parse_step(const std::string& text)
{
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    MovementStep step { text.substr(0, colon), std::atof(text.c_str() + colon + 1) };
    if (!known(step.name) || !(step.seconds > 0.0))
        return std::nullopt;
    return step;
}

Joints StandingPose::at(const std::string& movement, double t, double seconds, const Placement& placement)
{
    Body b = body_of(movement, std::clamp(t, 0.0, seconds), seconds);
    double k = placement.height / REFERENCE_HEIGHT;
    double px = placement.x + b.pelvis_dx, z = placement.z;
    V joints[zysb::JOINT_COUNT] {};

    // Legs: the ankles stay on the floor; a squat bends the knees forward.
    double shin_tilt = b.squat * 45.0 * DEG, thigh_tilt = b.squat * 100.0 * DEG;
    double hip_y = 0.0;
    for (int s = 0; s < 2; ++s) {
        double side = s == 0 ? -1.0 : 1.0;
        int hip = s == 0 ? 12 : 16;
        V ankle { px + side * HIP_HALF * k, ANKLE_Y * k, z };
        V knee = ankle + V { 0.0, std::cos(shin_tilt), -std::sin(shin_tilt) } * (SHIN * k);
        V hip_point = knee + V { 0.0, std::cos(thigh_tilt), std::sin(thigh_tilt) } * (THIGH * k);
        hip_y = hip_point.y;
        if (b.knee_lift[s] > 0.0) {
            // A lifted leg hangs from the standing hip with its shin upright.
            V lifted_knee = hip_point + V { 0.0, -std::cos(b.knee_lift[s] * DEG), -std::sin(b.knee_lift[s] * DEG) } * (THIGH * k);
            knee = lifted_knee;
            ankle = knee + V { 0.0, -SHIN * k, 0.0 };
        }
        joints[hip] = hip_point;
        joints[hip + 1] = knee;
        joints[hip + 2] = ankle;
        joints[hip + 3] = ankle + V { 0.0, -0.05 * k, -0.12 * k };
    }

    // Trunk: leans forward in a squat.
    double lean = b.squat * 30.0 * DEG;
    V up { 0.0, std::cos(lean), -std::sin(lean) };
    V pelvis { px, hip_y + 0.03 * k, z };
    joints[0] = pelvis;
    joints[1] = pelvis + up * (0.25 * k);
    joints[20] = pelvis + up * (0.47 * k);
    joints[2] = pelvis + up * (0.55 * k);
    joints[3] = pelvis + up * (0.66 * k);

    // Arms.
    for (int s = 0; s < 2; ++s) {
        double side = s == 0 ? -1.0 : 1.0;
        const Arm& a = b.arm[s];
        int shoulder = s == 0 ? 4 : 8;
        int tip = s == 0 ? 21 : 23;
        V shoulder_point = joints[20] + V { side * SHOULDER_HALF * k, -0.03 * k, 0.0 };
        V upper = limb_direction(side, a.abduction, a.flexion);
        V fore = limb_direction(side, a.abduction + a.elbow_side, a.flexion + a.elbow_forward);
        V elbow = shoulder_point + upper * (UPPER_ARM * k);
        V wrist = elbow + fore * (FOREARM * k);
        V hand = wrist + fore * (HAND * k);
        joints[shoulder] = shoulder_point;
        joints[shoulder + 1] = elbow;
        joints[shoulder + 2] = wrist;
        joints[shoulder + 3] = hand;
        joints[tip] = hand + fore * (HAND_TIP * k);
        joints[tip + 1] = wrist + fore * (0.05 * k) + V { 0.0, 0.0, -0.03 * k };
    }

    Joints out;
    for (int j = 0; j < zysb::JOINT_COUNT; ++j)
        out[size_t(j)] = Vec3 { float(joints[j].x), float(joints[j].y), float(joints[j].z) };
    return out;
}

} // namespace tlw::tools
