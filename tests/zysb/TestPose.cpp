/*
 * Turns a few stored limb and trunk angles into 25 joint positions. The setters only record values
 * and return the object for chaining, so a later call replaces what an earlier one set for the
 * same limb or angle. joints() computes everything afresh on each call: it builds the body around
 * a pelvis at height 1, shifts it onto the ground and to its place, tilts it, and adds the depth
 * offsets last.
 */
#include "TestPose.h"

#include <algorithm>
#include <cmath>

namespace tlw::zysb::test {

namespace {

using judges::cross;
using judges::dot;
using judges::reject;
using judges::unit_or;

constexpr double DEG = judges::PI / 180.0;
const V3 UP { 0.0, 1.0, 0.0 };
const V3 DOWN { 0.0, -1.0, 0.0 };
const V3 FWD { 0.0, 0.0, -1.0 };

V3 out_of(int side) { return side == TestPose::RIGHT ? V3 { 1.0, 0.0, 0.0 } : V3 { -1.0, 0.0, 0.0 }; }

// Rotates p about the x axis through `pivot` (positive: the top towards the camera).
V3 tilt_about_x(V3 p, V3 pivot, double deg)
{
    double a = deg * DEG;
    V3 d = p - pivot;
    return pivot + V3 { d.x, d.y * std::cos(a) - d.z * std::sin(a), d.y * std::sin(a) + d.z * std::cos(a) };
}

// Turns the unit vector `from` by deg towards `toward`: 0 gives `from`, 90 gives the perpendicular
// b. The fallback serves when `toward` lies along `from` and leaves no perpendicular part.
V3 bend(V3 from, V3 toward, double deg)
{
    V3 b = unit_or(reject(toward, unit_or(from, DOWN)), unit_or(reject(UP, from), FWD));
    return from * std::cos(deg * DEG) + b * std::sin(deg * DEG);
}

} // namespace

TestPose& TestPose::arm(int side, double raise, double plane, double elbow)
{
    m_arm[side] = { raise, plane, elbow, false, 0.0 };
    return *this;
}

TestPose& TestPose::forearm_sweep(int side, double outward)
{
    // The elbow value is not read while sweep is true; a later arm() call clears sweep again.
    m_arm[side] = { 5.0, 0.0, 90.0, true, outward };
    return *this;
}

TestPose& TestPose::leg(int side, double lift, double knee, double spread)
{
    m_leg[side] = { lift, knee, spread };
    return *this;
}

TestPose& TestPose::squat(double depth)
{
    // A depth of 60 puts the thighs 60 forward and the knees at 60; the shanks then slant 60 back,
    // which keeps the ankles within 2 cm of straight below the hips.
    for (int s = 0; s < 2; ++s)
        m_leg[s] = { depth, 180.0 - 2.0 * depth, 0.0 };
    m_lean = depth * 0.3;
    return *this;
}

TestPose& TestPose::lean(double forward_deg)
{
    m_lean = forward_deg;
    return *this;
}

TestPose& TestPose::camera_tilt(double deg)
{
    m_tilt = deg;
    return *this;
}

TestPose& TestPose::at(double x, double z)
{
    m_x = x;
    m_z = z;
    return *this;
}

TestPose& TestPose::depth_offsets(const std::array<double, 25>& dz)
{
    m_dz = dz;
    return *this;
}

std::array<V3, 25> TestPose::joints() const
{
    std::array<V3, 25> j {};
    const V3 pelvis { 0.0, 1.0, 0.0 };
    j[0] = pelvis;
    // The upper body leans forward about the pelvis.
    auto upper = [&](V3 p) { return tilt_about_x(p, pelvis, m_lean); };
    j[1] = upper(pelvis + V3 { 0.0, 0.25, 0.0 });
    j[20] = upper(pelvis + V3 { 0.0, 0.5, 0.0 });
    j[2] = upper(pelvis + V3 { 0.0, 0.56, 0.0 });
    j[3] = upper(pelvis + V3 { 0.0, 0.72, 0.0 });
    for (int s = 0; s < 2; ++s) {
        const V3 out = out_of(s);
        const int shoulder = s == 0 ? 4 : 8;
        const Arm& a = m_arm[s];
        V3 sh = upper(pelvis + V3 { 0.0, 0.5, 0.0 } + out * 0.18);
        V3 horiz = out * std::cos(a.plane * DEG) + FWD * std::sin(a.plane * DEG);
        V3 upper_dir = DOWN * std::cos(a.raise * DEG) + horiz * std::sin(a.raise * DEG);
        V3 fore_dir = a.sweep ? unit_or(FWD * std::cos(a.outward * DEG) + out * std::sin(a.outward * DEG), FWD)
                              : bend(upper_dir, FWD + UP * 0.2, 180.0 - a.elbow);
        // The arm angles are relative to the trunk, so both directions turn by its angle too,
        // about the origin because they are directions, not points.
        upper_dir = unit_or(tilt_about_x(upper_dir, {}, m_lean), DOWN);
        fore_dir = unit_or(tilt_about_x(fore_dir, {}, m_lean), DOWN);
        V3 el = sh + upper_dir * 0.30;
        V3 wr = el + fore_dir * 0.27;
        V3 ha = wr + fore_dir * 0.07;
        j[shoulder] = sh;
        j[shoulder + 1] = el;
        j[shoulder + 2] = wr;
        j[shoulder + 3] = ha;
        j[s == 0 ? 21 : 23] = ha + fore_dir * 0.06;
        // The thumb points up and inward of the hand when the palm faces in.
        V3 thumb_side = unit_or(cross(fore_dir, out), UP);
        j[s == 0 ? 22 : 24] = ha + thumb_side * 0.03 + out * (-0.02);

        const Leg& l = m_leg[s];
        const int hip = s == 0 ? 12 : 16;
        V3 hp = pelvis + out * 0.1 + V3 { 0.0, -0.05, 0.0 };
        V3 thigh = (DOWN * std::cos(l.lift * DEG) + FWD * std::sin(l.lift * DEG)) * std::cos(l.spread * DEG)
            + out * std::sin(l.spread * DEG);
        thigh = unit_or(thigh, DOWN);
        V3 shank = bend(thigh, FWD * -1.0, 180.0 - l.knee);
        V3 kn = hp + thigh * 0.45;
        V3 an = kn + shank * 0.43;
        j[hip] = hp;
        j[hip + 1] = kn;
        j[hip + 2] = an;
        j[hip + 3] = an + FWD * 0.12 + V3 { 0.0, -0.05, 0.0 };
    }
    // Feet on the ground, the body where it stands, then the camera's tilt.
    double ground = std::min(j[14].y, j[18].y) - 0.08;
    for (V3& p : j)
        p = p + V3 { m_x, -ground, m_z };
    // A copy, since the loop rewrites j[0] first and its depth offset would move the pivot for the
    // other joints.
    V3 pivot = j[0];
    for (size_t i = 0; i < j.size(); ++i) {
        j[i] = tilt_about_x(j[i], pivot, m_tilt);
        // Added after the tilt, so the offset stays along the camera's z axis.
        j[i].z += m_dz[i];
    }
    return j;
}

std::vector<Vec3> TestPose::vec() const
{
    std::vector<Vec3> v;
    for (const V3& p : joints())
        v.push_back({ static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z) });
    return v;
}

} // namespace tlw::zysb::test
