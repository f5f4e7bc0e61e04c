/*
 * Builds a 3D scene once and afterwards only moves its shapes. The constructor stores the shape
 * handles by joint and bone index; place uses them to follow new joints, while mouse drags change
 * yaw and pitch and go through place_camera. Figure and camera are independent, so a drag needs no
 * new joints and a new frame keeps the view angle.
 */
#include "lab/ReplayFigure3D.h"

#include "lab/ReplayLabTables.h"
#include "lab/ReplayLabViews.h"
#include "runtime/InputEvent.h"
#include "runtime/View3D.h"

#include <cmath>

namespace tlw {

namespace {

using V = ReplayLabViews;

constexpr Vec3 TARGET { 0, 0.2f, 0 };
constexpr Color GRID = colour_share(0.25, 0.3, 0.34);

float radians(float degrees) { return degrees * float(M_PI) / 180.0f; }

// The light's way: -z turned -40° about x, then -35° about y.
Vec3 light_direction()
{
    const float ax = radians(-40);
    const float ay = radians(-35);
    const Vec3 d { 0, std::sin(ax), -std::cos(ax) };
    // The result is about (0.44, -0.64, -0.63), so the light travels downwards.
    return { d.x * std::cos(ay) + d.z * std::sin(ay), d.y, -d.x * std::sin(ay) + d.z * std::cos(ay) };
}

} // namespace

ReplayFigure3D::ReplayFigure3D()
    : Control("figure_3d")
{
    m_view = &add<View3D>("view_3d");
    m_view->set_pointer_policy(PointerPolicy::IGNORE);
    m_view->set_background({ 0, 0, 0, 0 });
    m_view->camera().set_field_of_view(radians(45));
    m_view->set_light(light_direction());
    // Indexes 0 to 20 run from -2 to 2 in steps of 0.2, giving 21 lines in both directions.
    for (int i = 0; i <= 20; ++i) {
        const float at = -2.0f + 0.2f * float(i);
        m_view->add_line({ at, 0, -2 }, { at, 0, 2 }, 1, GRID);
        m_view->add_line({ -2, 0, at }, { 2, 0, at }, 1, GRID);
    }
    for (int k = 0; k < JOINT_COUNT; ++k)
        m_joints[std::size_t(k)] = m_view->add_sphere({ 0, 0, 0 }, JOINT_RADIUS, ReplayLabTables::JOINT);
    for (std::size_t b = 0; b < m_bones.size(); ++b) {
        // Made one unit long and centred on the origin, then hidden until place gives it two
        // joints.
        m_bones[b] = m_view->add_cylinder({ 0, -0.5f, 0 }, { 0, 0.5f, 0 }, BONE_RADIUS, ReplayLabTables::BONE);
        m_view->set_shape_visible(m_bones[b], false);
    }
    place_camera();
}

void ReplayFigure3D::place(const WorldJoints& joints)
{
    // The view follows this control's size here, so a resize shows at the next place call.
    m_view->set_size(size());
    std::array<Vec3, JOINT_COUNT> at {};
    for (int k = 0; k < JOINT_COUNT; ++k) {
        // Joint 0 is the origin of the figure, so walking about the room does not move it out of
        // view.
        at[std::size_t(k)] = V::figure_point(joints[std::size_t(k)], joints[0]);
        m_view->set_shape_transform(m_joints[std::size_t(k)], at[std::size_t(k)]);
    }
    for (std::size_t b = 0; b < m_bones.size(); ++b) {
        const auto [ia, ib] = ReplayLabTables::BONES[b];
        const BonePlacement bone = V::place_bone(at[std::size_t(ia)], at[std::size_t(ib)]);
        m_view->set_shape_visible(m_bones[b], bone.visible);
        // A hidden bone keeps its earlier transform; nothing from its placement is used.
        if (bone.visible)
            m_view->set_shape_transform(m_bones[b], bone.center, bone.axis, bone.angle, bone.length);
    }
}

void ReplayFigure3D::place_camera()
{
    const Vec3 offset = V::camera_eye(m_yaw, m_pitch) - TARGET;
    const float distance = offset.length();
    Camera3D& camera = m_view->camera();
    camera.set_target(TARGET);
    // Turns the eye offset back into orbit angles: an offset of (0, 0, 2.6) gives yaw 0, pitch 0
    // and distance 2.6.
    camera.set_orbit(std::atan2(offset.x, offset.z), std::asin(offset.y / distance), distance);
}

bool ReplayFigure3D::on_gui_input(const InputEvent& event)
{
    if (event.button == MouseButton::LEFT && event.type == InputType::MOUSE_DOWN) {
        m_drag = true;
        m_last = event.position;
        return true;
    }
    if (event.button == MouseButton::LEFT && event.type == InputType::MOUSE_UP) {
        m_drag = false;
        return true;
    }
    if (event.type != InputType::MOUSE_MOVE || !m_drag)
        return false;
    const Vec2 moved = event.position - m_last;
    // Moving the reference point on each event makes the steps relative, so at the pitch limit a
    // reversed drag acts at once.
    m_last = event.position;
    m_yaw += V::YAW_PER_PIXEL * moved.x;
    // Dragging up raises the camera.
    m_pitch = V::clamp_pitch(m_pitch - V::PITCH_PER_PIXEL * moved.y);
    place_camera();
    return true;
}

} // namespace tlw
