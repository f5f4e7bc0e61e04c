#pragma once
// RudButton: the big answer button of the cardio steps, drawn with the UI art
// "Quindrel-BTN" (category "Button") as a stretched nine-patch with 48 px
// margins, tinted yellow while held; dark brown text with a 6 px white
// outline, centred with 14 px of extra room under it. Without the art it
// keeps the plain button look. Takes no keyboard focus.

#include "runtime/BaseButton.h"
#include "runtime/TextBlock.h"
#include "runtime/Texture.h"

#include <memory>
#include <string>

namespace tlw {

class RudButton : public BaseButton {
public:
    static constexpr const char* ART_CATEGORY = "Button";
    static constexpr const char* ART_NAME = "Quindrel-BTN";
    static constexpr float MARGIN = 48;
    static constexpr float TEXT_BOTTOM_ROOM = 14;

    RudButton(std::string name, std::string text, int font_size);

    const std::string& text() const { return m_text; }
    int font_size() const { return m_font_size; }
    void set_art(std::shared_ptr<Texture> art) { m_art = std::move(art); }
    bool has_art() const { return m_art != nullptr; }

protected:
    void on_draw(Canvas& canvas) override;

private:
    std::string m_text;
    int m_font_size;
    std::shared_ptr<Texture> m_art;
    TextBlock m_block;
};

} // namespace tlw
