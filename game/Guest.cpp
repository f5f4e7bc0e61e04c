/*
 * Works out a guest's screen place and hit box from the live tree, on each call.
 */
#include "game/Guest.h"

#include <cmath>

namespace tlw {

Vec2 Guest::screen_centre() const
{
    return global_transform().apply({ 0, 0 });
}

Rect Guest::hit_box() const
{
    float sx = 1.0f;
    float sy = 1.0f;
    // Starts at the anchor, not its picture, so the pop-in leaves the box full-size.
    for (const Node* node = this; node != nullptr; node = node->parent()) {
        sx *= std::fabs(node->scale().x);
        sy *= std::fabs(node->scale().y);
    }
    const Vec2 centre = screen_centre();
    const float w = box.x * sx;
    const float h = box.y * sy;
    return { centre.x - w / 2, centre.y - h / 2, w, h };
}

} // namespace tlw
