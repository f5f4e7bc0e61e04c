/*
 * Draws the camera picture and the skeletons over it in one shared coordinate frame. Each draw
 * first settles the frame size, fits it into the canvas, and then passes the same rectangle and
 * mirror flag to the picture and to every joint, which keeps the two aligned. Without a sensor,
 * only the background and the outline appear.
 */
#include "lab/BenchCanvas.h"

#include "common/Sensor.h"
#include "lab/BenchTables.h"
#include "runtime/Canvas.h"
#include "runtime/Log.h"
#include "runtime/Texture.h"

#include <algorithm>

namespace tlw {

BenchCanvas::BenchCanvas(Sensor* sensor, std::function<bool()> mirror, std::function<Vec2()> capture_size)
    : Control("bench_canvas")
    , m_sensor(sensor)
    , m_mirror(std::move(mirror))
    , m_capture_size(std::move(capture_size))
{
    set_rect({ 0, 0, IMG_W, IMG_H });
    set_pointer_policy(PointerPolicy::IGNORE);
}

// The smaller scale wins, so nothing is cropped: 1920 x 1080 gives min(0.75, 1) = 0.75, a 1440 x
// 810 picture at y = 135. Both sides of `frame` must be above zero, which frame_size() ensures.
Rect BenchCanvas::fit(Vec2 frame)
{
    const float scale = std::min(IMG_W / frame.x, IMG_H / frame.y);
    const float w = frame.x * scale;
    const float h = frame.y * scale;
    return { (IMG_W - w) / 2, (IMG_H - h) / 2, w, h };
}

// Joint (0.25, 0.75) lands a quarter of the way down, and a quarter across, or three quarters when
// mirrored.
Vec2 BenchCanvas::place(const Rect& picture, Vec2 joint, bool mirror)
{
    const float x = mirror ? 1.0f - joint.x : joint.x;
    return { picture.x + x * picture.w, picture.y + (1.0f - joint.y) * picture.h };
}

// A joint without a confidence entry counts as sure, so a sensor that reports none still gets a
// full skeleton.
bool BenchCanvas::sure(const std::vector<float>& confidence, int joint)
{
    return size_t(joint) >= confidence.size() || confidence[size_t(joint)] >= MIN_CONFIDENCE;
}

bool BenchCanvas::bone_sure(const std::vector<float>& confidence, int a, int b)
{
    // Testing the larger index covers both reads below.
    if (size_t(std::max(a, b)) >= confidence.size())
        return true;
    return confidence[size_t(a)] >= MIN_CONFIDENCE && confidence[size_t(b)] >= MIN_CONFIDENCE;
}

Vec2 BenchCanvas::frame_size() const
{
    if (m_picture_size.x > 0 && m_picture_size.y > 0)
        return m_picture_size;
    const Vec2 capture = m_capture_size ? m_capture_size() : Vec2 {};
    if (capture.x > 0 && capture.y > 0)
        return capture;
    return { 16, 9 };
}

void BenchCanvas::on_draw(Canvas& canvas)
{
    canvas.fill_rect({ 0, 0, IMG_W, IMG_H }, CANVAS_COLOR);
    std::shared_ptr<Texture> picture = m_sensor ? m_sensor->get_color_texture() : nullptr;
    // Must be set before frame_size() reads it; a zero size makes that fall back to the capture
    // size.
    m_picture_size = picture ? picture->size() : Vec2 {};
    const Rect rect = fit(frame_size());
    const bool mirror = m_mirror && m_mirror();
    if (picture) {
        const float l = rect.x, t = rect.y, r = rect.x + rect.w, b = rect.y + rect.h;
        std::array<Vec2, 4> corners { Vec2 { l, t }, Vec2 { r, t }, Vec2 { r, b }, Vec2 { l, b } };
        // Swapping the left and right corners flips the picture the same way place() flips the
        // joints.
        if (mirror)
            corners = { Vec2 { r, t }, Vec2 { l, t }, Vec2 { l, b }, Vec2 { r, b } };
        canvas.draw_texture_quad(*picture, corners);
    }
    canvas.draw_rect(rect, 2, OUTLINE_COLOR);
    if (!m_sensor)
        return;
    for (int slot = 0; slot < m_sensor->max_users(); ++slot)
        draw_person(canvas, rect, slot, mirror);
}

void BenchCanvas::draw_person(Canvas& canvas, const Rect& picture, int slot, bool mirror)
{
    const int id = m_sensor->get_person_id(slot);
    const std::vector<Vec2> joints = m_sensor->get_joints(slot);
    // The joint loop and the head position at(3) index without further checks, so short lists must
    // stop here.
    if (id < 0 || joints.size() < size_t(DRAWN_JOINTS))
        return;
    const std::vector<float> confidence = m_sensor->get_confidence(slot);
    const Color color = BenchTables::person_color(id);
    auto at = [&](int joint) { return place(picture, joints[size_t(joint)], mirror); };
    for (const auto& [a, b] : BenchTables::BENCH_BONES)
        if (bone_sure(confidence, a, b))
            canvas.draw_line(at(a), at(b), BONE_WIDTH, color);
    for (int joint = 0; joint < DRAWN_JOINTS; ++joint)
        if (sure(confidence, joint))
            canvas.fill_circle(at(joint), JOINT_RADIUS, color);
    const Vec2 head = at(3);
    TextStyle style;
    style.size = ID_TEXT_SIZE;
    canvas.draw_text(strf("#%d", id), Vec2 { head.x - 24, head.y - 34 }, style, color);
}

} // namespace tlw
