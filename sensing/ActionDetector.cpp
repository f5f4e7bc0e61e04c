/*
 * Turns successive frames of body joints into counted repetitions by walking a small state
 * machine: 0 idle, 1 begun, 2 complete. setup() selects the exercise and its threshold from a
 * table, and update() hands each frame to run_rule(), or to run_wheel() for the exercise judged by
 * how both hands turn about each other. run_rule() asks begins() for a starting pose and, on later
 * frames, completes() for the matching end pose. The side, time and point noted by begin() are
 * what that end pose is measured against.
 */
#include "sensing/ActionDetector.h"

#include "runtime/AsciiCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace tlw {

namespace {

// Positions in the caller's joint array. The highest one used is 20, which is where the 21-joint
// minimum in update() comes from; a higher index here needs that check raised too.
constexpr int SPINE_BASE = 0;
constexpr int SHOULDER_L = 4;
constexpr int ELBOW_L = 5;
constexpr int HAND_L = 7;
constexpr int SHOULDER_R = 8;
constexpr int ELBOW_R = 9;
constexpr int HAND_R = 11;
constexpr int HIP_L = 12;
constexpr int KNEE_L = 13;
constexpr int ANKLE_L = 14;
constexpr int HIP_R = 16;
constexpr int KNEE_R = 17;
constexpr int ANKLE_R = 18;
constexpr int SPINE_SHOULDER = 20;

// The unit of diff depends on the exercise: a distance in metres where joint positions are
// compared, but for Squat, SquatUp, PushOut and PullIn the degrees short of a straight limb, so
// Squat's 30 puts the line at 180 - 30 = 150.
struct Kind {
    const char* key;  // lower case, as matched
    const char* name; // as written
    double diff;
};

// update(), begins() and completes() compare against the written name letter for letter, so a new
// or respelled row needs the same spelling there.
constexpr std::array<Kind, 11> KINDS { {
    { "flying", "Flying", 0.05 },
    { "armcurl", "ArmCurl", 0.05 },
    { "stepping", "Stepping", 0.15 },
    { "squat", "Squat", 30.0 },
    { "squatup", "SquatUp", 45.0 },
    { "pushout", "PushOut", 70.0 },
    { "pullin", "PullIn", 80.0 },
    { "swimming", "Swimming", 0.1 },
    { "clam", "Clam", 0.0 },
    { "archer", "Archer", 0.2 },
    { "wheel", "Wheel", 0.0 },
} };

double length(Vec3 v)
{
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

// No bounds check: the size test in update() has to come before any use.
Vec3 J(std::span<const Vec3> j, int index)
{
    return j[static_cast<size_t>(index)];
}

double x(std::span<const Vec3> j, int i) { return J(j, i).x; }
double y(std::span<const Vec3> j, int i) { return J(j, i).y; }
double z(std::span<const Vec3> j, int i) { return J(j, i).z; }

// Measured at the knee between shin and thigh: about 180 for a straight leg, 90 for a right-angled
// bend.
double knee_angle(std::span<const Vec3> j, bool right)
{
    const int knee = right ? KNEE_R : KNEE_L;
    return ActionDetector::angle_deg(J(j, right ? ANKLE_R : ANKLE_L) - J(j, knee), J(j, right ? HIP_R : HIP_L) - J(j, knee));
}

double elbow_angle(std::span<const Vec3> j, bool right)
{
    const int elbow = right ? ELBOW_R : ELBOW_L;
    return ActionDetector::angle_deg(J(j, right ? HAND_R : HAND_L) - J(j, elbow), J(j, right ? SHOULDER_R : SHOULDER_L) - J(j, elbow));
}

// Upper arm against straight down: 0 with the arm hanging, 90 when level, 180 overhead.
double shoulder_raise(std::span<const Vec3> j, bool right)
{
    const int shoulder = right ? SHOULDER_R : SHOULDER_L;
    return ActionDetector::angle_deg(J(j, right ? ELBOW_R : ELBOW_L) - J(j, shoulder), Vec3 { 0.0f, -1.0f, 0.0f });
}

// A hand lowered to just below the opposite elbow and not above the opposite shoulder.
bool hand_lowered(std::span<const Vec3> j, bool right, double d)
{
    const int hand = right ? HAND_R : HAND_L;
    const double below_elbow = y(j, hand) - y(j, right ? ELBOW_L : ELBOW_R);
    // The last test is the exact opposite of hand_raised(), so one frame cannot find the same hand
    // both raised and lowered. With d = 0.05 a hand up to 5 cm above that shoulder still passes
    // it.
    return below_elbow > -0.15 && below_elbow < 0.0 && y(j, hand) - y(j, right ? SHOULDER_L : SHOULDER_R) <= d;
}

bool hand_raised(std::span<const Vec3> j, bool right, double d)
{
    return y(j, right ? HAND_R : HAND_L) - y(j, right ? SHOULDER_L : SHOULDER_R) > d;
}

} // namespace

double ActionDetector::angle_deg(Vec3 a, Vec3 b)
{
    const double la = length(a), lb = length(b);
    // A limb without length has no direction to measure; the 180 makes it read as straight.
    if (la < 0.00001 || lb < 0.00001)
        return 180.0;
    const double c = (double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z) / (la * lb);
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos gives NaN.
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

bool ActionDetector::setup(std::string_view action_name)
{
    const std::string key = AsciiCase::lower(action_name);
    for (const Kind& k : KINDS) {
        if (key == k.key) {
            m_kind = k.name;
            m_diff = k.diff;
            return true;
        }
    }
    m_kind = {};
    m_diff = 0.0;
    return false;
}

bool ActionDetector::update(std::span<const Vec3> joints, double t)
{
    if (joints.size() < 21)
        return false;
    // Clearing the finished repetition before the rules run lets this same frame begin the next
    // one.
    if (m_stage == "COMPLETE")
        cancel();
    if (m_kind == "Wheel")
        run_wheel(joints, t);
    else if (!m_kind.empty())
        run_rule(joints, t);
    return m_stage == "COMPLETE";
}

// The side is kept as a view, so callers must pass text that outlives the detector, as the
// literals in this file do.
void ActionDetector::begin(std::string_view side, double t, Vec3 point)
{
    m_state += 1;
    m_stage = "PROGRESS";
    m_t0 = t;
    m_side = side;
    m_trig = point;
}

void ActionDetector::complete(double t)
{
    m_state += 1;
    m_stage = "COMPLETE";
    m_t0 = t;
}

void ActionDetector::cancel()
{
    m_state = 0;
    m_stage = "CANCEL";
}

void ActionDetector::run_rule(Joints j, double t)
{
    if (m_state == 0) {
        Vec3 point;
        if (char side = begins(j, point))
            begin(side == 'R' ? "R" : "L", t, point);
        return;
    }
    // After a begin at 10.0 a pose at 11.4 can still count, while a frame at 11.5 cancels and
    // leaves the search for a new begin to the next call.
    if (t - m_t0 < WINDOW) {
        if (completes(j))
            complete(t);
    } else {
        cancel();
    }
}

// Where both sides are tried the right comes first and wins if both qualify. The point is written
// for SquatUp, Swimming and Archer, whose end poses are measured from it.
char ActionDetector::begins(Joints j, Vec3& point) const
{
    const double d = m_diff;
    if (m_kind == "Flying")
        return hand_raised(j, true, d) ? 'R' : hand_raised(j, false, d) ? 'L' : '\0';
    if (m_kind == "ArmCurl")
        return hand_lowered(j, true, d) ? 'R' : hand_lowered(j, false, d) ? 'L' : '\0';
    if (m_kind == "Stepping") {
        // With d = 0.15 a side begins while its knee is less than 15 cm below the other; level
        // knees begin neither. A right knee 4 cm lower gives r = -0.04 and 'R', which completes()
        // counts once that knee is more than 5 cm higher.
        const double r = y(j, KNEE_R) - y(j, KNEE_L);
        return (-d < r && r < 0.15 - d) ? 'R' : (-d < -r && -r < 0.15 - d) ? 'L' : '\0';
    }
    // One straight leg is enough to begin, but the end pose needs both knees below 150. The 'R' is
    // just a marker, as the end pose ignores the side.
    if (m_kind == "Squat")
        return knee_angle(j, true) >= 180.0 - d || knee_angle(j, false) >= 180.0 - d ? 'R' : '\0';
    if (m_kind == "SquatUp") {
        point = J(j, SPINE_BASE);
        return knee_angle(j, true) < 180.0 - d && knee_angle(j, false) < 180.0 - d ? 'R' : '\0';
    }
    if (m_kind == "PushOut") {
        for (bool right : { true, false }) {
            if (std::fabs(y(j, right ? HAND_R : HAND_L) - y(j, SPINE_SHOULDER)) < 0.3 && elbow_angle(j, right) <= 100.0)
                return right ? 'R' : 'L';
        }
        return '\0';
    }
    if (m_kind == "PullIn") {
        for (bool right : { true, false }) {
            const int hand = right ? HAND_R : HAND_L;
            if (std::fabs(y(j, hand) - y(j, SPINE_SHOULDER)) < 0.3 && z(j, hand) - z(j, SPINE_SHOULDER) < -0.25
                && shoulder_raise(j, right) >= 20.0 && elbow_angle(j, right) >= 120.0)
                return right ? 'R' : 'L';
        }
        return '\0';
    }
    if (m_kind == "Swimming") {
        // Smaller z is nearer the camera, so this is a hand reaching more than 10 cm in front of
        // the opposite shoulder.
        if (z(j, HAND_R) - z(j, SHOULDER_L) < -d) {
            point = J(j, HAND_R);
            return 'R';
        }
        if (z(j, HAND_L) - z(j, SHOULDER_R) < -d) {
            point = J(j, HAND_L);
            return 'L';
        }
        return '\0';
    }
    if (m_kind == "Clam")
        return x(j, HAND_R) - x(j, SHOULDER_R) > d && x(j, SHOULDER_L) - x(j, HAND_L) > d ? 'R' : '\0';
    if (m_kind == "Archer") {
        point = J(j, HAND_R);
        const double cy = y(j, SPINE_SHOULDER), cz = z(j, SPINE_SHOULDER);
        return std::fabs(y(j, HAND_R) - cy) < 0.2 && std::fabs(y(j, HAND_L) - cy) < 0.2 && z(j, HAND_R) - cz < -0.25
                && z(j, HAND_L) - cz < -0.25
            ? 'R'
            : '\0';
    }
    return '\0';
}

bool ActionDetector::completes(Joints j) const
{
    const double d = m_diff;
    const bool right = m_side == "R";
    if (m_kind == "Flying")
        return hand_lowered(j, right, d);
    if (m_kind == "ArmCurl")
        return hand_raised(j, right, d);
    if (m_kind == "Stepping")
        return (right ? y(j, KNEE_R) - y(j, KNEE_L) : y(j, KNEE_L) - y(j, KNEE_R)) > 0.05;
    if (m_kind == "Squat")
        return knee_angle(j, true) < 180.0 - d && knee_angle(j, false) < 180.0 - d;
    // Both knees must open from below 135 to beyond 150 while the spine base stays within 20 cm
    // sideways of where it was at the begin.
    if (m_kind == "SquatUp")
        return knee_angle(j, true) > 150.0 && knee_angle(j, false) > 150.0 && std::fabs(x(j, SPINE_BASE) - m_trig.x) < 0.2;
    if (m_kind == "PushOut") {
        return std::fabs(y(j, right ? HAND_R : HAND_L) - y(j, SPINE_SHOULDER)) < 0.2 && elbow_angle(j, right) > 180.0 - d
            && shoulder_raise(j, right) >= 20.0;
    }
    if (m_kind == "PullIn") {
        return std::fabs(y(j, right ? HAND_R : HAND_L) - y(j, SPINE_SHOULDER)) < 0.3 && elbow_angle(j, right) <= 180.0 - d
            && shoulder_raise(j, right) >= 20.0;
    }
    if (m_kind == "Swimming") {
        const int hand = right ? HAND_R : HAND_L;
        return z(j, hand) - m_trig.z > 0.05 && std::fabs(z(j, hand) - z(j, right ? SHOULDER_L : SHOULDER_R)) > 0.05;
    }
    if (m_kind == "Clam") {
        return x(j, SHOULDER_R) - x(j, HAND_R) > 0.05 && x(j, HAND_L) - x(j, SHOULDER_L) > 0.05
            && std::fabs(x(j, HAND_L) - x(j, HAND_R)) < 0.2;
    }
    if (m_kind == "Archer") {
        if (std::fabs(y(j, HAND_R) - m_trig.y) >= 0.2 || std::fabs(y(j, HAND_L) - m_trig.y) >= 0.2)
            return false;
        const double cx = x(j, SPINE_SHOULDER), cz = z(j, SPINE_SHOULDER);
        // Either arm may draw: one hand stays more than 25 cm in front while the other moves
        // outwards by more than 5 cm and back to less than 20 cm in front.
        const bool p1 = z(j, HAND_L) - cz < -0.25 && x(j, HAND_R) - cx > 0.05 && z(j, HAND_R) - cz > -d;
        const bool p2 = z(j, HAND_R) - cz < -0.25 && x(j, HAND_L) - cx < -0.05 && z(j, HAND_L) - cz > -d;
        return p1 || p2;
    }
    return false;
}

void ActionDetector::run_wheel(Joints j, double t)
{
    const double top = std::max(y(j, SHOULDER_R), y(j, SHOULDER_L));
    const double bottom = std::min(y(j, HIP_R), y(j, HIP_L));
    const double centre = (top + bottom) / 2.0;
    const double size = top - bottom;
    // The band scales with the torso and leans upwards. Shoulders at 1.4 and hips at 0.9 give
    // centre 1.15 and size 0.5, so hands count from 0.9875 to 1.45, slightly above the shoulders.
    const double low = centre - size * 0.325, high = centre + size * 0.6;
    const auto in_band = [&](double v) { return v >= low && v <= high; };
    const bool hands_in = in_band(y(j, HAND_R)) && in_band(y(j, HAND_L));
    const Vec3 v = J(j, HAND_R) - J(j, HAND_L);
    const double dist = length(v);
    const bool apart = dist >= 0.1 && dist < 0.7;

    if (m_state == 0) {
        if (hands_in && apart) {
            begin("R", t);
            m_tag_vec = v;
            m_tag_f = dist;
        }
        return;
    }
    if (t - m_t0 >= WHEEL_WINDOW) {
        cancel();
        return;
    }
    const double rise = double(v.y) - m_tag_vec.y;
    // The sign tells whether the right hand rose or sank relative to the left; the test below
    // takes the magnitude, so both directions count. An unchanged height difference gives 0
    // whatever the angle. Hands going from (0.4, 0, 0) to (0.2, 0.35, 0) turn by about 60.3 and
    // count.
    const double turn = rise == 0.0 ? 0.0 : (rise > 0.0 ? 1.0 : -1.0) * angle_deg(m_tag_vec, v);
    if (hands_in && apart && std::fabs(dist - m_tag_f) < 0.2 && std::fabs(turn) >= 60.0) {
        m_tag_vec = v;
        m_tag_f = dist;
        complete(t);
    }
}

} // namespace tlw
