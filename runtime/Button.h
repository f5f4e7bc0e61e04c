#pragma once
// Button: a rectangle with centred text that emits `pressed` when clicked or
// tapped. Colours for the normal, held and disabled looks; the text takes
// the theme (the disabled look dims it).

#include "runtime/BaseButton.h"
#include "runtime/TextBlock.h"

#include <string>

namespace tlw {

struct ButtonColors {
    Color normal { 60, 90, 160, 255 };
    Color held { 40, 60, 120, 255 };
    Color disabled { 90, 90, 90, 255 };
    Color border { 255, 255, 255, 90 };
    float border_width = 2;
};

class Button : public BaseButton {
public:
    Button();
    explicit Button(std::string name, std::string text = {});

    const std::string& text() const { return m_text; }
    void set_text(std::string text) { m_text = std::move(text); }
    const ButtonColors& colors() const { return m_colors; }
    void set_colors(const ButtonColors& colors) { m_colors = colors; }

protected:
    void on_draw(Canvas& canvas) override;
    // Whether it looks pressed in (a held button, or a toggle that is on).
    virtual bool looks_down() const { return is_held(); }

private:
    std::string m_text;
    ButtonColors m_colors;
    TextBlock m_block;
};

} // namespace tlw
