#pragma once
// ReplayFigure3D: the replay lab's 3D figure of the current frame on the
// runtime's View3D: a floor grid, 25 joint spheres and 24 bone cylinders,
// built once and placed each frame (joints relative to the spine base with
// their depth turned round). Dragging with the left button orbits the
// camera round (0, 0.2, 0) at 2.6 m, pitch kept within ±1.2 radians.

#include "common/Joints.h"
#include "runtime/Control.h"

#include <array>
#include <cstddef>

namespace tlw {

class View3D;

class ReplayFigure3D : public Control {
public:
    static constexpr float JOINT_RADIUS = 0.028f;
    static constexpr float BONE_RADIUS = 0.012f;

    ReplayFigure3D();

    // Places the figure at these joints.
    void place(const WorldJoints& joints);
    float yaw() const { return m_yaw; }
    float pitch() const { return m_pitch; }
    View3D& view() { return *m_view; }
    size_t joint_shape(int joint) const { return m_joints[std::size_t(joint)]; }
    size_t bone_shape(int bone) const { return m_bones[std::size_t(bone)]; }

protected:
    bool on_gui_input(const InputEvent& event) override;

private:
    void place_camera();

    View3D* m_view = nullptr;
    std::array<size_t, 25> m_joints {};
    std::array<size_t, 24> m_bones {};
    float m_yaw = 0.35f;
    float m_pitch = 0.15f;
    bool m_drag = false;
    Vec2 m_last;
};

} // namespace tlw
