#pragma once
// BenchCanvas: the bench's camera canvas, the left 1440 x 1080 of the
// screen, redrawn every frame: the colour picture fitted and centred
// (mirrored for the live camera), its outline, and every tracked person's
// skeleton in the person's colour with the person id at the head. Where the
// picture is matted out, or there is none yet, the canvas colour shows.

#include "runtime/Control.h"

#include <functional>
#include <vector>

namespace tlw {

class Sensor;

class BenchCanvas : public Control {
public:
    static constexpr float IMG_W = 1440;
    static constexpr float IMG_H = 1080;
    static constexpr Color CANVAS_COLOR { 28, 102, 87, 255 };
    static constexpr Color OUTLINE_COLOR { 255, 255, 255, 64 };
    static constexpr float BONE_WIDTH = 5;
    static constexpr float JOINT_RADIUS = 6;
    static constexpr int ID_TEXT_SIZE = 36;
    static constexpr float MIN_CONFIDENCE = 0.3f;
    static constexpr int DRAWN_JOINTS = 21;

    // `mirror` says whether the picture is the live camera's; `capture_size`
    // is the last statistics' capture size (0 x 0 when unknown).
    BenchCanvas(Sensor* sensor, std::function<bool()> mirror, std::function<Vec2()> capture_size);

    // The frame fitted into the canvas keeping its proportions, centred.
    static Rect fit(Vec2 frame);
    // A normalised joint (y up) in the fitted rectangle.
    static Vec2 place(const Rect& picture, Vec2 joint, bool mirror);
    // Whether a joint or bone is drawn: confidences present and below the limit are not.
    static bool sure(const std::vector<float>& confidence, int joint);
    static bool bone_sure(const std::vector<float>& confidence, int a, int b);
    // The picture's size, else the capture size, else 16 x 9.
    Vec2 frame_size() const;

protected:
    void on_draw(Canvas& canvas) override;

private:
    void draw_person(Canvas& canvas, const Rect& picture, int slot, bool mirror);

    Sensor* m_sensor;
    std::function<bool()> m_mirror;
    std::function<Vec2()> m_capture_size;
    Vec2 m_picture_size;
};

} // namespace tlw
