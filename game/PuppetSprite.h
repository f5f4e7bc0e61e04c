#pragma once
// PuppetSprite: a celebration element made from part art. It shows the
// picture stretched over its box, multiplied by its tint, ignores the mouse
// and carries the part name it was made from. A face mask made from art is a
// sprite that is not drawn: its face is clipped to the art beforehand.

#include "runtime/ImageRect.h"

#include <string>

namespace tlw {

class PuppetSprite : public ImageRect {
public:
    PuppetSprite(std::string name, std::string sprite, std::shared_ptr<Texture> texture, bool drawn = true)
        : ImageRect(std::move(name), std::move(texture), StretchMode::SCALE)
        , m_sprite(std::move(sprite))
        , m_drawn(drawn)
    {
        set_pointer_policy(PointerPolicy::IGNORE);
    }

    const std::string& sprite() const { return m_sprite; }
    bool is_drawn() const { return m_drawn; }

protected:
    void on_draw(Canvas& canvas) override
    {
        if (m_drawn)
            ImageRect::on_draw(canvas);
    }

private:
    std::string m_sprite;
    bool m_drawn;
};

} // namespace tlw
