#pragma once
// Matting: puts the person matte into a colour frame's alpha channel. The
// matte comes from the camera-replay folder's matte frames (this build runs
// no segmentation model) or is drawn from the skeleton (pose mask).
//
// Modes: 0 union crop (the matte inside the union of the people's boxes),
// 1 per-person crop (inside each person's box), 2 full frame, 3 pose mask.

#include "zysb/zysb.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tlw::zysb {

class Matting {
public:
    static constexpr int UNION_CROP = 0;
    static constexpr int PER_PERSON_CROP = 1;
    static constexpr int FULL_FRAME = 2;
    static constexpr int POSE_MASK = 3;

    // Every alpha byte to 255 (a raw colour frame).
    static void clear_alpha(Image& image);
    // Alpha from `matte` (one byte a pixel, the image's size), limited to the
    // boxes (normalised, y up) in the crop modes.
    static void apply_matte(Image& image, const std::vector<uint8_t>& matte, int mode, const std::vector<Rect>& boxes);
    // Alpha 255 on thick lines along the bones of each skeleton, 0 elsewhere.
    static void pose_mask(Image& image, const std::vector<std::array<Vec2, JOINT_COUNT>>& people);
    // A person's box around its screen joints, with a margin, inside 0..1.
    static Rect person_box(const std::array<Vec2, JOINT_COUNT>& screen);
};

} // namespace tlw::zysb
