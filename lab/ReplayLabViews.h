#pragma once
// ReplayLabViews: the replay lab's view maths as plain functions, tested
// without drawing: the timeline's frame positions and seek mapping,
// playback at 60 recorded frames a second, the 2D front projection, the
// placing of the 3D figure's bones and the orbiting camera.

#include "common/Joints.h"
#include "runtime/Geometry.h"
#include "runtime/Vec3.h"

#include <optional>

namespace tlw {

// A bone cylinder of length 1 standing along +y, placed between two joints.
struct BonePlacement {
    bool visible = false;
    Vec3 center;
    Vec3 axis { 1, 0, 0 }; // the turn from pointing up, about this unit axis
    float angle = 0;       // radians
    float length = 0;
};

struct PlaybackStep {
    int index = 0;
    double accum = 0;
    int advanced = 0;
};

class ReplayLabViews {
public:
    static constexpr double PLAY_STEP = 1.0 / 60.0;
    static constexpr float MIN_BONE = 0.0005f;
    static constexpr float CAMERA_RADIUS = 2.6f;
    static constexpr float PITCH_LIMIT = 1.2f;
    static constexpr float YAW_PER_PIXEL = -0.008f;
    static constexpr float PITCH_PER_PIXEL = 0.006f;
    static constexpr float LANE_TOP = 24.0f;
    static constexpr float LANE_HEIGHT = 34.0f;

    // x of a frame on a timeline `width` wide (n frames, n >= 2).
    static float frame_x(int frame, int frames, float width);
    // The frame a pointer at `x` seeks to; nothing with fewer than 2 frames.
    static std::optional<int> seek_index(float x, float width, int frames);
    // The top of the marks row below `lanes` lane bands.
    static float marks_top(int lanes) { return LANE_TOP + LANE_HEIGHT * float(lanes); }

    // One display frame of playback: whole 1/60 s steps advance the frame,
    // wrapping after the last; the remainder stays.
    static PlaybackStep play(int index, double accum, double dt, int frames);

    // A joint relative to joint 0, raised by 0.35 m, on a front view w x h.
    static Vec2 project_2d(Vec3 joint, Vec3 base, Vec2 size);
    // A joint relative to joint 0 with its depth turned round.
    static Vec3 figure_point(Vec3 joint, Vec3 base);
    static BonePlacement place_bone(Vec3 a, Vec3 b);
    // The orbiting camera's eye; it looks at (0, 0.2, 0).
    static Vec3 camera_eye(float yaw, float pitch);
    static float clamp_pitch(float pitch);
};

} // namespace tlw
