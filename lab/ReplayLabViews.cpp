/*
 * Stateless maths that turns frame numbers into timeline positions and back, display time into
 * recorded frames, and joint positions into a flat projection or a 3D figure. Callers keep the
 * index, the accumulator and the camera angles between calls and pass them in.
 */
#include "lab/ReplayLabViews.h"

#include <algorithm>
#include <cmath>

namespace tlw {

float ReplayLabViews::frame_x(int frame, int frames, float width)
{
    return frames < 2 ? 0.0f : width * float(frame) / float(frames - 1);
}

std::optional<int> ReplayLabViews::seek_index(float x, float width, int frames)
{
    if (frames < 2 || width <= 0)
        return std::nullopt;
    const double at = std::round(double(x) / double(width) * double(frames - 1));
    return int(std::clamp(at, 0.0, double(frames - 1)));
}

PlaybackStep ReplayLabViews::play(int index, double accum, double dt, int frames)
{
    PlaybackStep step { index, accum + dt, 0 };
    if (frames <= 0)
        return step;
    // A tiny allowance keeps sums of display frames that equal whole steps
    // (3 x 1/60 in 0.05 s) from losing one to rounding.
    while (step.accum >= PLAY_STEP - 1e-9) {
        // The allowance can let the loop run with accum just under a step, so the max stops the
        // remainder from going negative.
        step.accum = std::max(0.0, step.accum - PLAY_STEP);
        step.index = step.index + 1 >= frames ? 0 : step.index + 1;
        ++step.advanced;
    }
    return step;
}

Vec2 ReplayLabViews::project_2d(Vec3 joint, Vec3 base, Vec2 size)
{
    const Vec3 p = joint - base;
    const float y = p.y + 0.35f;
    // Both axes scale by the height, so the figure keeps its proportions at any width; y is
    // subtracted because it grows downwards on the view.
    return { size.x / 2 + p.x * size.y * 0.42f, size.y / 2 - y * size.y * 0.42f };
}

Vec3 ReplayLabViews::figure_point(Vec3 joint, Vec3 base)
{
    return { joint.x - base.x, joint.y - base.y, -(joint.z - base.z) };
}

BonePlacement ReplayLabViews::place_bone(Vec3 a, Vec3 b)
{
    BonePlacement bone;
    const Vec3 d = b - a;
    const float length = d.length();
    // Written as a negation so that a NaN length also leaves the bone hidden.
    if (!(length >= MIN_BONE))
        return bone;
    bone.visible = true;
    bone.center = (a + b) * 0.5f;
    bone.length = length;
    const Vec3 dir = d * (1.0f / length);
    const Vec3 up { 0, 1, 0 };
    const Vec3 axis = up.cross(dir);
    const float axis_length = axis.length();
    // Along the y axis the cross product is near zero and gives no usable axis: an upward bone
    // keeps angle 0, a downward one turns by pi about x.
    if (axis_length < 0.0001f) {
        if (dir.y < 0) {
            bone.axis = { 1, 0, 0 };
            bone.angle = float(M_PI);
        }
        return bone;
    }
    bone.axis = axis * (1.0f / axis_length);
    bone.angle = std::acos(std::clamp(up.dot(dir), -1.0f, 1.0f));
    return bone;
}

Vec3 ReplayLabViews::camera_eye(float yaw, float pitch)
{
    return Vec3 { std::sin(yaw) * std::cos(pitch), std::sin(pitch) + 0.2f, std::cos(yaw) * std::cos(pitch) }
    * CAMERA_RADIUS;
}

float ReplayLabViews::clamp_pitch(float pitch) { return std::clamp(pitch, -PITCH_LIMIT, PITCH_LIMIT); }

} // namespace tlw
