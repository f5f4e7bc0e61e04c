#pragma once
// NinePatch: a picture whose borders keep their size while the middle and
// the edges stretch to the control's rectangle (panels, speech bubbles,
// buttons of any size from one picture).

#include "runtime/Canvas.h"
#include "runtime/Control.h"
#include "runtime/Texture.h"

#include <memory>

namespace tlw {

class NinePatch : public Control {
public:
    NinePatch();
    explicit NinePatch(std::string name, std::shared_ptr<Texture> texture = nullptr, NinePatchMargins margins = {});

    void set_texture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }
    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    void set_margins(const NinePatchMargins& margins) { m_margins = margins; }
    const NinePatchMargins& margins() const { return m_margins; }
    void set_tint(Color tint) { m_tint = tint; }
    void set_draw_center(bool draw) { m_draw_center = draw; }

protected:
    void on_draw(Canvas& canvas) override;

private:
    std::shared_ptr<Texture> m_texture;
    NinePatchMargins m_margins;
    Color m_tint { 255, 255, 255, 255 };
    bool m_draw_center = true;
};

} // namespace tlw
