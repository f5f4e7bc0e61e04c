/*
 * Keeps an orbit as angles and a distance, and derives the eye position and view axes from them on
 * request. A world point goes through to_view() first and its result through project().
 */
#include "runtime/Camera3D.h"

#include <algorithm>

namespace tlw {

void Camera3D::set_orbit(float yaw, float pitch, float distance)
{
    m_yaw = yaw;
    // At a pitch of pi/2 the view direction would be parallel to the up vector and the cross
    // product in to_view() would vanish.
    m_pitch = std::clamp(pitch, -MAX_PITCH, MAX_PITCH);
    m_distance = std::clamp(distance, m_min_distance, m_max_distance);
}

void Camera3D::set_distance_limits(float nearest, float farthest)
{
    // With the near plane at 0.05 the closest distance is 0.1, which keeps the target ahead of it.
    m_min_distance = std::max(m_near * 2, nearest);
    m_max_distance = std::max(m_min_distance, farthest);
    m_distance = std::clamp(m_distance, m_min_distance, m_max_distance);
}

Vec3 Camera3D::position() const
{
    // Yaw 0 looks along -z from the +z side of the target.
    float c = std::cos(m_pitch);
    Vec3 offset { std::sin(m_yaw) * c, std::sin(m_pitch), std::cos(m_yaw) * c };
    return m_target + offset * m_distance;
}

Vec3 Camera3D::to_view(Vec3 world) const
{
    Vec3 eye = position();
    Vec3 forward = (m_target - eye).normalized();
    Vec3 right = forward.cross({ 0, 1, 0 }).normalized();
    Vec3 up = right.cross(forward);
    Vec3 d = world - eye;
    return { d.dot(right), d.dot(up), d.dot(forward) };
}

Vec2 Camera3D::project(Vec3 view, Vec2 viewport) const
{
    float focal = (viewport.y / 2) / std::tan(m_fov / 2);
    // Clamping the depth avoids dividing by zero or a negative value.
    float z = std::max(view.z, m_near);
    return { viewport.x / 2 + focal * view.x / z, viewport.y / 2 - focal * view.y / z };
}

} // namespace tlw
