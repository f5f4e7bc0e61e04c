#pragma once
// Panel: a background for a group of controls: a colour, or a nine-patch
// picture when one is set, and an optional border. It takes the pointer
// (STOP) so that clicks on it do not reach what lies below.

#include "runtime/Canvas.h"
#include "runtime/Control.h"
#include "runtime/Texture.h"

#include <memory>

namespace tlw {

class Panel : public Control {
public:
    Panel();
    explicit Panel(std::string name, Color background = { 20, 24, 32, 230 });

    void set_background(Color color) { m_background = color; }
    Color background() const { return m_background; }
    void set_border(float width, Color color)
    {
        m_border_width = width;
        m_border = color;
    }
    void set_picture(std::shared_ptr<Texture> texture, NinePatchMargins margins)
    {
        m_picture = std::move(texture);
        m_margins = margins;
    }

protected:
    void on_draw(Canvas& canvas) override;

private:
    Color m_background { 20, 24, 32, 230 };
    float m_border_width = 0;
    Color m_border { 255, 255, 255, 255 };
    std::shared_ptr<Texture> m_picture;
    NinePatchMargins m_margins;
};

} // namespace tlw
