/*
 * Shows a label over a picture that is found through the App. setup() makes the label and tries
 * the art; on_enter() tries again for a button set up outside the tree.
 */
#include "shell/TlwButton.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "shell/FlatUiArt.h"

namespace tlw {

TlwButton::TlwButton()
    : TlwButton("TlwButton")
{
}

TlwButton::TlwButton(std::string name)
    : ImageButton(std::move(name))
{
}

void TlwButton::setup(const std::string& text, Vec2 size, int font_size)
{
    load_art();
    set_size(size);
    m_minimum_size = size;
    if (!m_label) {
        m_label = &add<Label>("label");
        m_label->set_pointer_policy(PointerPolicy::IGNORE);
        m_label->set_align(HAlign::CENTER, VAlign::CENTER);
        m_label->set_text_color(LABEL_COLOR);
    }
    m_label->set_size(size);
    m_label->set_font_size(font_size);
    m_label->set_text(text);
}

void TlwButton::load_art()
{
    App* tree = app();
    // The flag is set only once there is an App, so an early call leaves the look-up open; after
    // that it happens once, whether the art exists or not.
    if (!tree || m_art_looked_up)
        return;
    m_art_looked_up = true;
    if (FlatUiArt::exists(*tree, ART))
        set_normal_texture(FlatUiArt::load(*tree, ART));
}

void TlwButton::on_enter()
{
    // No label means setup() has not run yet, and it will load the art itself.
    if (m_label)
        load_art();
}

void TlwButton::set_text(const std::string& text)
{
    if (m_label)
        m_label->set_text(text);
}

void TlwButton::on_draw(Canvas& canvas)
{
    const Texture* texture = current_texture();
    if (!texture)
        return;
    Color tint = is_held() ? PRESSED_TINT : Color { 255, 255, 255, 255 };
    canvas.draw_texture(*texture, { 0, 0, size().x, size().y }, tint);
}

} // namespace tlw
