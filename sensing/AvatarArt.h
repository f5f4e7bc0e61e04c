#pragma once
// AvatarArt: the plain pictures that stand in for missing paper-doll art,
// painted pixel by pixel (white shapes that the doll tints, a shirt and a
// drawn face), and the cut of a face picture to a circle. A soft edge is
// alpha = r - d + 1 limited to 0..1, d being the distance from the pixel's
// integer coordinates to the shape's centre. Stateless; any thread.

#include "runtime/Geometry.h"
#include "runtime/Image.h"

namespace tlw {

class AvatarArt {
public:
    static constexpr Color SKIN { 250, 214, 179, 255 }; // 0.98, 0.84, 0.7

    // 240 x 72: a white stadium of radius 36, opaque from column 36 to 204.
    static Image capsule();
    // 96 x 96: a white disc of radius 48.
    static Image circle();
    // 120 x 150, opaque: white with a grey collar band, a placket and three buttons.
    static Image shirt();
    // 180 x 180: a skin-coloured disc with two eyes and a smiling mouth.
    static Image face();
    // The picture inside the circle of its smaller side: outside fully
    // transparent black, the outer two pixels faded by how far out they lie.
    static Image cut_to_circle(const Image& picture);
};

} // namespace tlw
