#pragma once
// Guest: one target of a guest stream. The anchor element carries what the
// hit tests read; its picture is a child centred on it. Every timed change of
// a guest (pop-in, travel, sway, spin, scale, fades, the wait before a
// self-destroy) is a tween owned by the guest, so the whole-app pause holds
// it and it ends when the guest is freed.

#include "runtime/Geometry.h"
#include "runtime/ImageRect.h"
#include "runtime/Node.h"

#include <cstdint>

namespace tlw {

class Guest : public Node {
public:
    explicit Guest(std::string name = "Guest")
        : Node(std::move(name))
    {
    }

    // The hit box on screen: `box` times the anchor's scale along the tree
    // (a rider's includes its carrier's), centred on the anchor.
    Rect hit_box() const;
    Vec2 screen_centre() const;

    bool alive = true;
    Vec2 box; // full size in pixels, before any scaling by the movement
    int64_t score = 1;
    bool hittable = true;
    bool carried = false;
    ImageRect* img = nullptr; // the picture child; lives as long as the guest
    double sin_amp = 0.0;
    double sin_phase = 0.0;
};

} // namespace tlw
