#pragma once
// SkeletonView: a body view that draws the player as orange tapered capsules,
// one per bone (the long limb bones slightly bowed away from the trunk), a
// ring on the main joints and the face picture in a ring on the head, or a
// drawn head with two eyes while there is no picture. It smooths the points
// it is given (SkeletonGeometry) and draws nothing without a whole body of
// 25 points. Each frame it polls the developer face file of its face_slot in
// the live folder (LIVE of Paths); a new frame, or set_live_face, replaces
// the face, updating its texture in place while the picture size stays.
// Per frame: one open of the face file, 19 polygons of 16 points, 38 discs,
// 16 textured squares and at most three discs for the head.

#include "sensing/BodyView.h"
#include "sensing/LiveFaceView.h"
#include "sensing/RawFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tlw {

class ImageRect;
class Texture;

class SkeletonView : public BodyView, public LiveFaceView {
public:
    static constexpr Color LIMB { 255, 138, 61, 245 };    // 1.0, 0.54, 0.24, 0.96
    static constexpr Color TRUNK { 240, 115, 41, 245 };   // 0.94, 0.45, 0.16, 0.96
    static constexpr Color HEAD_PH { 250, 235, 209, 242 }; // 0.98, 0.92, 0.82, 0.95
    static constexpr Color EYE { 77, 61, 46, 255 };        // 0.3, 0.24, 0.18
    static constexpr const char* JOINT_RING = "assets/ui/joint_ring.png";
    static constexpr const char* FACE_RING = "assets/ui/face_ring.png";

    SkeletonView();
    ~SkeletonView() override;

    void set_points(std::span<const Vec2> points) override;
    void set_live_face(const Image* image) override;

    // The smoothed points last given to the drawing.
    const std::vector<Vec2>& points() const { return m_points; }
    ImageRect& face_sprite() const { return *m_face; }
    ImageRect& face_ring() const { return *m_ring; }
    float smoothed_neck_length() const { return m_neck; }
    float smoothed_rotation() const { return m_rotation; }
    // The head diameter of the last placement (0 before a body).
    float head_diameter() const { return m_head_diameter; }
    uint32_t face_sequence() const { return m_face_seq; }

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    void place_face();
    void poll_face_file();
    void show_picture(const std::shared_ptr<Texture>& texture);
    std::shared_ptr<Texture> ring_texture(const char* name);

    std::vector<Vec2> m_points;
    ImageRect* m_face = nullptr;
    ImageRect* m_ring = nullptr;
    std::shared_ptr<Texture> m_live_texture;
    std::shared_ptr<Texture> m_file_texture;
    std::shared_ptr<Texture> m_joint_ring;
    uint32_t m_face_seq = 0;
    float m_neck = 0;
    float m_rotation = 0;
    bool m_has_rotation = false;
    float m_head_diameter = 0;
};

} // namespace tlw
