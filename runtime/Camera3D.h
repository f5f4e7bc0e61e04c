#pragma once
// Camera3D: a perspective camera orbiting a target point. Yaw turns it round
// the vertical axis, pitch raises it above the target (kept short of
// straight up or down), distance is the zoom. Points project onto a viewport
// of the given size, the vertical field of view spanning its height.

#include "runtime/Geometry.h"
#include "runtime/Vec3.h"

namespace tlw {

struct CameraPoint {
    Vec3 view; // in the camera's frame: x right, y up, z the distance ahead
};

class Camera3D {
public:
    static constexpr float MAX_PITCH = 1.5f; // radians, just short of straight up or down

    Vec3 target() const { return m_target; }
    void set_target(Vec3 target) { m_target = target; }
    float yaw() const { return m_yaw; }
    float pitch() const { return m_pitch; }
    float distance() const { return m_distance; }
    void set_orbit(float yaw, float pitch, float distance);
    // Turns the camera round the target by these angles (radians).
    void orbit(float d_yaw, float d_pitch) { set_orbit(m_yaw + d_yaw, m_pitch + d_pitch, m_distance); }
    // Moves towards the target (factor < 1) or away (> 1), within the limits.
    void zoom(float factor) { set_orbit(m_yaw, m_pitch, m_distance * factor); }
    void set_distance_limits(float nearest, float farthest);
    void set_field_of_view(float vertical_radians) { m_fov = vertical_radians; }
    float field_of_view() const { return m_fov; }
    float near_plane() const { return m_near; }

    Vec3 position() const;
    // A world point in the camera's frame.
    Vec3 to_view(Vec3 world) const;
    // A point of the camera's frame onto the viewport (in its pixels); only
    // meaningful for points ahead of the near plane.
    Vec2 project(Vec3 view, Vec2 viewport) const;

private:
    Vec3 m_target;
    float m_yaw = 0;
    float m_pitch = 0.3f;
    float m_distance = 5;
    float m_min_distance = 0.5f;
    float m_max_distance = 100;
    float m_fov = 0.9f;
    float m_near = 0.05f;
};

} // namespace tlw
