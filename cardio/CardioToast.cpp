/*
 * Builds a passive notice from a panel, a face and a text, and shrinks the text until its box
 * holds it. Textures are looked up when the element enters the tree, so panel and face start
 * hidden and appear once theirs is found. The text may be set before or after that: set_text and
 * on_enter both end in fit_text, which does nothing outside the tree.
 */
#include "cardio/CardioToast.h"

#include "cardio/CardioPalette.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/NinePatch.h"
#include "shell/UiSkin.h"

#include <algorithm>

namespace tlw {

CardioToast::CardioToast()
    : Control("cardio_toast")
{
    set_rect({ 0, 0, float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    set_pointer_policy(PointerPolicy::IGNORE);
    m_panel = &add<NinePatch>("panel");
    m_panel->set_rect(PANEL_RECT);
    m_panel->set_margins({ 70, 20, 70, 60 });
    m_panel->set_pointer_policy(PointerPolicy::IGNORE);
    m_panel->hide();
    m_face = &add<ImageRect>("face");
    m_face->set_rect(FACE_RECT);
    m_face->set_source_rect(FACE_SOURCE);
    m_face->set_pointer_policy(PointerPolicy::IGNORE);
    m_face->hide();
    m_text = &add<Label>("text");
    m_text->set_rect(TEXT_RECT);
    m_text->set_font_size(TEXT_SIZE);
    m_text->set_text_color(cardio_palette::DARK_BROWN);
    m_text->set_outline(OUTLINE, cardio_palette::WHITE);
    m_text->set_wrap(true);
    m_text->set_align(HAlign::LEFT, VAlign::CENTER);
    m_text->set_pointer_policy(PointerPolicy::IGNORE);
}

void CardioToast::set_text(const std::string& text)
{
    m_text->set_text(text);
    fit_text();
}

void CardioToast::fit_text()
{
    if (!is_in_tree())
        return; // measured once it enters the tree
    // Starts again from the full size, so a short text after a long one grows back.
    m_text_size = TEXT_SIZE;
    m_text->set_font_size(m_text_size);
    // Tries 58, 54, 50 and so on; 34 is accepted even if the text is still taller than 111.
    while (m_text_size > TEXT_SIZE_MIN && m_text->layout().size.y > TEXT_RECT.h + 1) {
        m_text_size = std::max(TEXT_SIZE_MIN, m_text_size - TEXT_SIZE_STEP);
        m_text->set_font_size(m_text_size);
    }
}

bool CardioToast::has_panel() const { return m_panel->is_visible(); }

bool CardioToast::has_face() const { return m_face->is_visible(); }

void CardioToast::on_enter()
{
    App& a = *app();
    if (auto panel = UiSkin::tex(a, "zozuradi/13_misc", "loading_bg")) {
        m_panel->set_texture(panel);
        m_panel->show();
    }
    if (auto face = UiSkin::tex(a, "dialog", "Charming_Girl_2")) {
        m_face->set_texture(face);
        m_face->show();
    }
    fit_text();
}

} // namespace tlw
