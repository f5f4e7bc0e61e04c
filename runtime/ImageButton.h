#pragma once
// ImageButton: a button drawn with pictures stretched over its rectangle:
// the normal one, the pressed one while held (the normal one when none is
// set) and the disabled one (the normal one dimmed when none is set).

#include "runtime/BaseButton.h"
#include "runtime/Texture.h"

#include <memory>

namespace tlw {

class ImageButton : public BaseButton {
public:
    ImageButton();
    explicit ImageButton(std::string name, std::shared_ptr<Texture> normal = nullptr);

    void set_normal_texture(std::shared_ptr<Texture> texture) { m_normal = std::move(texture); }
    void set_pressed_texture(std::shared_ptr<Texture> texture) { m_pressed = std::move(texture); }
    void set_disabled_texture(std::shared_ptr<Texture> texture) { m_disabled = std::move(texture); }
    // The picture the button shows now.
    const Texture* current_texture() const;

protected:
    void on_draw(Canvas& canvas) override;

private:
    std::shared_ptr<Texture> m_normal;
    std::shared_ptr<Texture> m_pressed;
    std::shared_ptr<Texture> m_disabled;
};

} // namespace tlw
