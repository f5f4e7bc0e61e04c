#pragma once
// SkeletonGeometry: the arithmetic of the skeleton view, kept apart from the
// drawing so that it can be checked without pixels: point smoothing, the
// bone table and its tapered, bowed capsules, the joint rings, and the head
// (its size, its smoothed rotation, the eyes of the drawn head). Canvas
// pixels, y down; angles in radians, the angle of (x, y) being atan2(y, x).

#include "runtime/Geometry.h"

#include <array>
#include <span>
#include <vector>

namespace tlw {

// One bone: widths are full widths at its two joints as fractions of the
// shoulder width; the bow is a fraction of its length.
struct Bone {
    int from;
    int to;
    float start_width;
    float end_width;
    float bow;
    bool trunk;
};

// One bone ready to draw: a closed outline of 16 points and its end discs.
struct Capsule {
    std::array<Vec2, 16> outline;
    Vec2 start;
    Vec2 end;
    float start_radius;
    float end_radius;
    bool trunk;
};

// Where a joint ring goes: centre and side of its square.
struct JointRing {
    Vec2 center;
    float side;
};

// The drawn head when there is no face picture: a disc and two eye dots.
struct DrawnHead {
    Vec2 center;
    float radius;
    std::array<Vec2, 2> eyes;
    float eye_radius;
};

class SkeletonGeometry {
public:
    static constexpr int POINTS = 25;
    static constexpr float MIN_SHOULDER = 24.0f;
    static constexpr float JUMP = 150.0f;
    static constexpr float RING_BIG_SIDE = 0.17f;
    static constexpr float RING_SIDE = 0.125f;
    static constexpr float NECK_EASE = 0.1f;
    static constexpr float ROTATION_EASE = 0.06f;

    static constexpr std::array<Bone, 19> SEGS { {
        { 0, 1, 0.17f, 0.15f, 0.0f, true },
        { 1, 20, 0.17f, 0.14f, 0.0f, true },
        { 20, 2, 0.1f, 0.085f, 0.0f, true },
        { 20, 4, 0.105f, 0.095f, 0.0f, true },
        { 4, 5, 0.13f, 0.105f, 0.1f, false },
        { 5, 6, 0.105f, 0.08f, 0.08f, false },
        { 6, 7, 0.075f, 0.06f, 0.0f, false },
        { 20, 8, 0.105f, 0.095f, 0.0f, true },
        { 8, 9, 0.13f, 0.105f, 0.1f, false },
        { 9, 10, 0.105f, 0.08f, 0.08f, false },
        { 10, 11, 0.075f, 0.06f, 0.0f, false },
        { 0, 12, 0.12f, 0.11f, 0.0f, true },
        { 12, 13, 0.15f, 0.12f, 0.06f, false },
        { 13, 14, 0.12f, 0.09f, 0.05f, false },
        { 14, 15, 0.08f, 0.065f, 0.0f, false },
        { 0, 16, 0.12f, 0.11f, 0.0f, true },
        { 16, 17, 0.15f, 0.12f, 0.06f, false },
        { 17, 18, 0.12f, 0.09f, 0.05f, false },
        { 18, 19, 0.08f, 0.065f, 0.0f, false },
    } };
    static constexpr std::array<int, 16> RINGS { 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20 };
    static constexpr std::array<int, 9> RING_BIG { 4, 8, 12, 16, 5, 9, 13, 17, 1 };

    // Moves `smoothed` toward `incoming`: a copy when the counts differ, a
    // jump for a joint more than 150 px away, else the fraction below.
    static void smooth(std::vector<Vec2>& smoothed, std::span<const Vec2> incoming);
    // 0.15 + 0.02 d, within 0.15 .. 0.85.
    static float smoothing_fraction(float distance);

    static float shoulder_width(std::span<const Vec2> points);
    // The shoulder width, at least 24 px.
    static float drawing_shoulder_width(std::span<const Vec2> points);
    // The bow of a bone: its length times the row's bow, negative when the
    // bone's midpoint lies left of the trunk reference's x.
    static float signed_bow(const Bone& bone, Vec2 p, Vec2 q, float trunk_reference_x);
    // A tapered capsule along the quadratic curve from p to q bent by `bow`.
    static Capsule capsule(Vec2 p, Vec2 q, float start_radius, float end_radius, float bow, bool trunk = false);
    // Every bone of a 25-point body in drawing order; bones under 1 px left out.
    static std::vector<Capsule> capsules(std::span<const Vec2> points);
    static std::array<JointRing, 16> rings(std::span<const Vec2> points);

    // The neck length before smoothing: |Neck - Head|, at least 0.25 x shoulders.
    static float raw_neck_length(std::span<const Vec2> points);
    // max(2.1 x neck, 0.8 x shoulders).
    static float head_diameter(float neck_length, float shoulder_width);
    // The angle of (Head - Neck) + pi/2: 0 for a head straight above the neck.
    static float raw_head_rotation(std::span<const Vec2> points);
    // `current` moved by `fraction` of the shortest angular way to `target`.
    static float approach_angle(float current, float target, float fraction);
    static DrawnHead drawn_head(std::span<const Vec2> points, float diameter);

    static Vec2 perpendicular(Vec2 v) { return { v.y, -v.x }; }
};

} // namespace tlw
