#pragma once
// BodyView: one player's body drawn on the 1920x1080 canvas from that
// player's 25 game-space points. The owner adds the view to its screen (and
// may move or scale it), feeds it once a frame and sets its visibility and
// overall opacity; a view never changes those itself. Optional operations
// are the small interfaces LiveFaceView and SlotView: callers test for them
// with dynamic_cast.

#include "runtime/Geometry.h"
#include "runtime/Node.h"

#include <span>
#include <string>

namespace tlw {

class BodyView : public Node {
public:
    using Node::Node;

    // Points in game-space pixels, y down, already mirrored by the caller
    // (x = 1920 - x), in joint order; 25 for a body, none when nobody is tracked.
    virtual void set_points(std::span<const Vec2> points) = 0;

    // The sensor slot whose developer face file the view shows; -1: the primary one.
    int face_slot = -1;
};

} // namespace tlw
