#pragma once
// TlwButton: the app's text button, a label over the flat button art
// ("SwitchBGSMALL.png" of the flat UI folder) stretched to the button. While
// the button is held down its picture (never the label) is tinted yellow.
// Without the art the label alone shows, and the button works the same.

#include "runtime/ImageButton.h"
#include "runtime/Label.h"

#include <string>

namespace tlw {

class TlwButton : public ImageButton {
public:
    static constexpr Color PRESSED_TINT { 255, 223, 11, 255 };
    static constexpr Color LABEL_COLOR { 64, 51, 38, 255 }; // red 0.25, green 0.2, blue 0.15
    static constexpr const char* ART = "SwitchBGSMALL.png";

    TlwButton();
    explicit TlwButton(std::string name);

    // Once per button: the picture, the size (also the minimum size) and a
    // centred label. The art comes through the App; a button set up before it
    // is in the tree takes its picture when it enters.
    void setup(const std::string& text, Vec2 size, int font_size = 34);
    // Does nothing before setup().
    void set_text(const std::string& text);
    const Label* label() const { return m_label; }
    Vec2 minimum_size() const { return m_minimum_size; }

protected:
    void on_enter() override;
    void on_draw(Canvas& canvas) override;

private:
    void load_art();

    Label* m_label = nullptr;
    bool m_art_looked_up = false;
    Vec2 m_minimum_size;
};

} // namespace tlw
