/*
 * Turns a player's 25 joint points into the shapes the skeleton view paints, without a canvas and
 * without state of its own. The caller runs smooth() on a list it owns, then passes that list to
 * capsules(), rings() and the head functions. Sizes follow the shoulder width, floored for
 * capsules and rings so that a body seen side-on keeps some thickness. Those two check the point
 * count themselves; the measuring and head functions index straight into the points and rely on
 * the caller for it.
 */
#include "sensing/SkeletonGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr int SPINE_BASE = 0;
constexpr int NECK = 2;
constexpr int HEAD = 3;
constexpr int SHOULDER_L = 4;
constexpr int SHOULDER_R = 8;
constexpr int SPINE_SHOULDER = 20;

// A zero vector has no direction and dividing by its length would give NaN, so coinciding joints
// get the fallback.
Vec2 unit_or(Vec2 v, Vec2 fallback)
{
    float len = v.length();
    return len > 0.0f ? v / len : fallback;
}

Vec2 at(std::span<const Vec2> points, int j)
{
    return points[static_cast<size_t>(j)];
}

} // namespace

float SkeletonGeometry::smoothing_fraction(float distance)
{
    // The upper limit is reached at 35 px (0.15 + 0.02 * 35 = 0.85). A joint 10 px off gets 0.35
    // and moves 3.5 px, so small jitter is damped more than real movement.
    return std::clamp(0.15f + 0.02f * distance, 0.15f, 0.85f);
}

void SkeletonGeometry::smooth(std::vector<Vec2>& smoothed, std::span<const Vec2> incoming)
{
    // An empty input clears the list here, and the next body is then copied whole instead of
    // gliding in from old positions.
    if (smoothed.size() != incoming.size()) {
        smoothed.assign(incoming.begin(), incoming.end());
        return;
    }
    for (size_t j = 0; j < incoming.size(); ++j) {
        Vec2 step = incoming[j] - smoothed[j];
        float d = step.length();
        if (d > JUMP)
            smoothed[j] = incoming[j];
        else
            smoothed[j] += step * smoothing_fraction(d);
    }
}

float SkeletonGeometry::shoulder_width(std::span<const Vec2> points)
{
    return (at(points, SHOULDER_L) - at(points, SHOULDER_R)).length();
}

float SkeletonGeometry::drawing_shoulder_width(std::span<const Vec2> points)
{
    return std::max(MIN_SHOULDER, shoulder_width(points));
}

float SkeletonGeometry::signed_bow(const Bone& bone, Vec2 p, Vec2 q, float trunk_reference_x)
{
    // perpendicular() turns the direction (0, 1) of a bone hanging down into (1, 0), so a positive
    // bow bends it right; the flipped sign bends it left on the other side of the trunk.
    float bow = (q - p).length() * bone.bow;
    if (bow > 0.0f && (p.x + q.x) * 0.5f < trunk_reference_x)
        bow = -bow;
    return bow;
}

Capsule SkeletonGeometry::capsule(Vec2 p, Vec2 q, float start_radius, float end_radius, float bow, bool trunk)
{
    Capsule c { {}, p, q, start_radius, end_radius, trunk };
    const Vec2 along = unit_or(q - p, { 1.0f, 0.0f });
    // This is the control point, not a point of the curve: the middle of the curve shifts by half
    // the bow, 5 px for a bow of 10.
    const Vec2 control = (p + q) * 0.5f + perpendicular(along) * bow;
    for (int i = 0; i < 8; ++i) {
        const float t = static_cast<float>(i) / 7.0f;
        const Vec2 a = p + (control - p) * t;
        const Vec2 b = control + (q - control) * t;
        const Vec2 point = a + (b - a) * t;
        // b - a follows the curve's direction at t; it vanishes when p and q coincide without a
        // bow, and the bone's own direction then keeps the normal defined.
        const Vec2 tangent = (b - a).length() > 0.001f ? unit_or(b - a, along) : along;
        const Vec2 normal = perpendicular(tangent);
        const float radius = start_radius + (end_radius - start_radius) * t;
        // Pairing i with 15 - i makes the 16 points one closed loop: 0 to 7 along one edge, 8 to
        // 15 back along the other.
        c.outline[static_cast<size_t>(i)] = point + normal * radius;       // left edge, forward
        c.outline[static_cast<size_t>(15 - i)] = point - normal * radius;  // right edge, back
    }
    return c;
}

std::vector<Capsule> SkeletonGeometry::capsules(std::span<const Vec2> points)
{
    std::vector<Capsule> out;
    if (points.size() < POINTS)
        return out;
    const float shoulders = drawing_shoulder_width(points);
    const float trunk_x = (at(points, SPINE_BASE).x + at(points, SPINE_SHOULDER).x) * 0.5f;
    out.reserve(SEGS.size());
    for (const Bone& bone : SEGS) {
        const Vec2 p = at(points, bone.from);
        const Vec2 q = at(points, bone.to);
        if ((q - p).length() < 1.0f)
            continue;
        // The table holds full widths, hence the half: with shoulders of 100 px, a start width of
        // 0.13 gives a radius of 6.5 px.
        out.push_back(capsule(p, q, shoulders * bone.start_width * 0.5f, shoulders * bone.end_width * 0.5f,
            signed_bow(bone, p, q, trunk_x), bone.trunk));
    }
    return out;
}

std::array<JointRing, 16> SkeletonGeometry::rings(std::span<const Vec2> points)
{
    // Without a whole body the caller still gets 16 rings, all with side 0.
    std::array<JointRing, 16> out {};
    if (points.size() < POINTS)
        return out;
    const float shoulders = drawing_shoulder_width(points);
    for (size_t i = 0; i < RINGS.size(); ++i) {
        const int j = RINGS[i];
        const bool big = std::find(RING_BIG.begin(), RING_BIG.end(), j) != RING_BIG.end();
        out[i] = { at(points, j), shoulders * (big ? RING_BIG_SIDE : RING_SIDE) };
    }
    return out;
}

float SkeletonGeometry::raw_neck_length(std::span<const Vec2> points)
{
    return std::max((at(points, NECK) - at(points, HEAD)).length(), 0.25f * shoulder_width(points));
}

float SkeletonGeometry::head_diameter(float neck_length, float shoulder_width)
{
    // With shoulders of 100 px, a neck of 30 px gives max(63, 80) = 80; the neck decides only
    // beyond about 38 px.
    return std::max(2.1f * neck_length, 0.8f * shoulder_width);
}

float SkeletonGeometry::raw_head_rotation(std::span<const Vec2> points)
{
    const Vec2 v = at(points, HEAD) - at(points, NECK);
    return std::atan2(v.y, v.x) + std::numbers::pi_v<float> / 2.0f;
}

float SkeletonGeometry::approach_angle(float current, float target, float fraction)
{
    constexpr float PI = std::numbers::pi_v<float>;
    // Taking the remainder avoids a turn the long way round: from 3.0 to -3.0 the difference is
    // about +0.28, not -6. The result is not wrapped back, which the next call tolerates.
    float diff = std::remainder(target - current, 2.0f * PI); // -pi .. pi
    return current + diff * fraction;
}

DrawnHead SkeletonGeometry::drawn_head(std::span<const Vec2> points, float diameter)
{
    const Vec2 head = at(points, HEAD);
    // Both eyes are placed relative to the neck-to-head direction, so they tilt with the head. A
    // diameter of 100 puts them 16 px to each side and 6 px up, with a radius of 5.
    const Vec2 up = unit_or(head - at(points, NECK), { 0.0f, -1.0f });
    const Vec2 side = perpendicular(up) * (diameter * 0.16f);
    const Vec2 lift = up * (diameter * 0.06f);
    return { head, diameter * 0.5f, { head + side + lift, head - side + lift }, diameter * 0.05f };
}

} // namespace tlw
