#pragma once
// ImageRect: a picture inside the control's rectangle, tinted, placed by a
// stretch mode:
//   SCALE                  stretched over the whole rectangle;
//   TILE                   repeated from the top-left at its own size;
//   KEEP, KEEP_CENTERED    its own size, at the top-left or centred;
//   KEEP_ASPECT(_CENTERED) as large as fits whole, at the top-left or centred;
//   KEEP_ASPECT_COVERED    as small as covers the rectangle, centred, the
//                          overflow cut off.
// Parts outside the rectangle are never drawn.

#include "runtime/Control.h"
#include "runtime/Texture.h"

#include <memory>

namespace tlw {

enum class StretchMode { SCALE, TILE, KEEP, KEEP_CENTERED, KEEP_ASPECT, KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED };

class ImageRect : public Control {
public:
    ImageRect();
    explicit ImageRect(std::string name, std::shared_ptr<Texture> texture = nullptr,
        StretchMode mode = StretchMode::SCALE);

    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    void set_texture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }
    StretchMode stretch_mode() const { return m_mode; }
    void set_stretch_mode(StretchMode mode) { m_mode = mode; }
    Color tint() const { return m_tint; }
    void set_tint(Color tint) { m_tint = tint; }
    // Only this part of the texture (texture pixels); empty for all of it.
    void set_source_rect(const Rect& source) { m_source = source; }

    // Where the picture lands for a mode, in local coordinates (before the cut to the rectangle).
    Rect placement() const;

protected:
    void on_draw(Canvas& canvas) override;

private:
    Rect source_rect() const;

    std::shared_ptr<Texture> m_texture;
    StretchMode m_mode = StretchMode::SCALE;
    Color m_tint { 255, 255, 255, 255 };
    Rect m_source;
};

} // namespace tlw
