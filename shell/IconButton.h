#pragma once
// IconButton: a picture button for the overlays (the toolbar's buttons and the
// pause overlay's play button). Its picture is stretched over its box and
// drawn with a base tint (white at first); while it is held down the tint is
// the base tint times 0.85, at full opacity. Optional pictures replace the
// normal one while the pointer hovers over it and while it is held.

#include "runtime/BaseButton.h"
#include "runtime/Texture.h"

#include <memory>

namespace tlw {

class IconButton : public BaseButton {
public:
    static constexpr float HELD_DIM = 0.85f;

    explicit IconButton(std::string name);

    void set_normal_texture(std::shared_ptr<Texture> texture) { m_normal = std::move(texture); }
    void set_hover_texture(std::shared_ptr<Texture> texture) { m_hover = std::move(texture); }
    void set_pressed_texture(std::shared_ptr<Texture> texture) { m_pressed = std::move(texture); }
    const std::shared_ptr<Texture>& normal_texture() const { return m_normal; }
    void set_base_tint(Color tint) { m_base_tint = tint; }
    Color base_tint() const { return m_base_tint; }
    // The tint the picture is drawn with now.
    Color current_tint() const;
    // The picture shown now.
    const Texture* current_texture() const;
    bool is_hovered() const;

protected:
    void on_draw(Canvas& canvas) override;

private:
    std::shared_ptr<Texture> m_normal;
    std::shared_ptr<Texture> m_hover;
    std::shared_ptr<Texture> m_pressed;
    Color m_base_tint { 255, 255, 255, 255 };
};

} // namespace tlw
