/*
 * Draws a texture, or a part of it, into the control's box according to the stretch mode.
 * source_rect() settles which texture pixels count, placement() where they would land uncut, and
 * on_draw() trims both by the same share. Tiling skips placement() and steps through the box
 * itself.
 */
#include "runtime/ImageRect.h"

#include "runtime/Canvas.h"

#include <algorithm>
#include <cmath>

namespace tlw {

ImageRect::ImageRect()
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

ImageRect::ImageRect(std::string name, std::shared_ptr<Texture> texture, StretchMode mode)
    : Control(std::move(name))
    , m_texture(std::move(texture))
    , m_mode(mode)
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

Rect ImageRect::source_rect() const
{
    // A source with no width or height counts as unset and means the whole texture; with no
    // texture either, the result is empty.
    if (m_source.w > 0 && m_source.h > 0)
        return m_source;
    return m_texture ? Rect { 0, 0, m_texture->size().x, m_texture->size().y } : Rect {};
}

Rect ImageRect::placement() const
{
    Rect src = source_rect();
    Vec2 box = size();
    // Keeps the divisions by the source size below from dividing by zero.
    if (src.w <= 0 || src.h <= 0)
        return {};
    switch (m_mode) {
    case StretchMode::SCALE:
    case StretchMode::TILE:
        return { 0, 0, box.x, box.y };
    case StretchMode::KEEP:
        return { 0, 0, src.w, src.h };
    case StretchMode::KEEP_CENTERED:
        return { (box.x - src.w) / 2, (box.y - src.h) / 2, src.w, src.h };
    case StretchMode::KEEP_ASPECT:
    case StretchMode::KEEP_ASPECT_CENTERED:
    case StretchMode::KEEP_ASPECT_COVERED: {
        // For a 200x100 picture in a 100x100 box, fit is 0.5 and gives 100x50, centred at y = 25;
        // cover is 1 and gives 200x100 at x = -50.
        float fit = std::min(box.x / src.w, box.y / src.h);
        float cover = std::max(box.x / src.w, box.y / src.h);
        float s = m_mode == StretchMode::KEEP_ASPECT_COVERED ? cover : fit;
        Vec2 sz { src.w * s, src.h * s };
        if (m_mode == StretchMode::KEEP_ASPECT)
            return { 0, 0, sz.x, sz.y };
        return { (box.x - sz.x) / 2, (box.y - sz.y) / 2, sz.x, sz.y };
    }
    }
    return {};
}

void ImageRect::on_draw(Canvas& canvas)
{
    if (!m_texture || size().x <= 0 || size().y <= 0)
        return;
    Rect src = source_rect();
    Rect box { 0, 0, size().x, size().y };
    if (m_mode == StretchMode::TILE) {
        // Whole tiles, and the last row and column cut through the source rectangle.
        for (float y = 0; y < box.h; y += src.h)
            for (float x = 0; x < box.w; x += src.w) {
                // The drawn size and the source size shrink together, so the last tile is cut, not
                // squeezed: 40-wide tiles in a box of 100 end with one 20 wide.
                float w = std::min(src.w, box.w - x), h = std::min(src.h, box.h - y);
                canvas.draw_texture(*m_texture, { x, y, w, h }, m_tint, { src.x, src.y, w, h });
            }
        return;
    }
    // The part of the placement inside the box, and the matching part of the source.
    Rect place = placement();
    Rect shown = place.intersection(box);
    if (shown.w <= 0 || shown.h <= 0)
        return;
    // Source pixels per drawn pixel. A 200x100 picture covering a 100x100 box sits at x = -50 with
    // a ratio of 1, so the cut starts at source x = 50 and is 100 wide. An empty placement has
    // already returned above.
    float sx = src.w / place.w, sy = src.h / place.h;
    Rect cut { src.x + (shown.x - place.x) * sx, src.y + (shown.y - place.y) * sy, shown.w * sx, shown.h * sy };
    canvas.draw_texture(*m_texture, shown, m_tint, cut);
}

} // namespace tlw
