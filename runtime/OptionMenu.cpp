/*
 * Shows the selected item as a button and manages a popup list that lives on an App layer rather
 * than below the menu. open() places and fills the popup, whose callbacks bring back the chosen
 * index and the focus. Menu and popup know each other only through weak handles, so either may go
 * first. Leaving the tree or being destroyed closes the list.
 */
#include "runtime/OptionMenu.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/FocusChain.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tlw {

OptionMenu::OptionMenu()
    : OptionMenu("option_menu")
{
}

OptionMenu::OptionMenu(std::string name)
    : BaseButton(std::move(name))
{
    set_focusable(true);
    set_size({ 320, 64 });
}

OptionMenu::~OptionMenu() { close(); }

void OptionMenu::add_item(std::string text) { m_items.push_back(std::move(text)); }

void OptionMenu::set_items(std::vector<std::string> items)
{
    m_items = std::move(items);
    // The selection is kept by index, not by text: index 4 becomes -1 when only three items
    // remain, while index 1 stays.
    if (m_selected >= int(m_items.size()))
        m_selected = -1;
}

void OptionMenu::clear_items()
{
    close();
    m_items.clear();
    m_selected = -1;
}

void OptionMenu::set_selected(int index) { m_selected = index >= 0 && index < int(m_items.size()) ? index : -1; }

std::string OptionMenu::selected_text() const { return m_selected >= 0 ? m_items[size_t(m_selected)] : std::string(); }

Rect OptionMenu::global_rect() const
{
    Transform2D t = global_transform();
    Vec2 a = t.apply({ 0, 0 }), b = t.apply(size());
    // min and abs keep the size positive when a negative scale swaps the corners.
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

float OptionMenu::list_row_height() const
{
    if (m_list_font_size <= 0 && m_list_row_gap <= 0)
        return global_rect().h;
    // A font size of 24 with a gap of 4 gives ceil(33.6) + 4 = 38.
    const int font = m_list_font_size > 0 ? m_list_font_size : resolved_theme().font_size;
    // A line of text is about 1.4 times its size high.
    return std::ceil(float(font) * 1.4f) + m_list_row_gap;
}

void OptionMenu::open()
{
    if (is_open() || !app() || m_items.empty())
        return;
    Rect menu = global_rect();
    float list_h = list_row_height() * float(m_items.size());
    float y = menu.y + menu.h;
    // Flips above only if the list fits there. With a design height of 1000, a menu at y 900 and
    // 60 high and a 200 high list, 960 + 200 is too far down, so y becomes 700.
    if (y + list_h > App::DESIGN_HEIGHT && menu.y - list_h >= 0)
        y = menu.y - list_h;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // list taller than the screen starts at the top.
    y = std::clamp(y, 0.f, std::max(0.f, App::DESIGN_HEIGHT - list_h));
    auto& popup = app()->layer(OptionPopup::LAYER).add<OptionPopup>(m_items, m_selected, Rect { menu.x, y, menu.w, list_h }, m_colors);
    Theme list_theme = theme() ? *theme()
                               : Theme { resolved_theme().font, resolved_theme().font_size, resolved_theme().text_color };
    if (m_list_font_size > 0)
        list_theme.font_size = m_list_font_size;
    // The popup is not a descendant of the menu, so it cannot inherit this theme and has to be
    // given it.
    popup.set_theme(list_theme);
    Weak<OptionMenu> self = weak_as<OptionMenu>();
    popup.on_chosen = [self](int index) {
        if (OptionMenu* menu = self.get()) {
            // Set before the signal, so handlers already read the new selection.
            menu->m_selected = index;
            menu->item_selected.emit(index);
        }
    };
    popup.on_closed = [self]() {
        if (OptionMenu* menu = self.get())
            if (menu->is_in_tree())
                menu->grab_focus();
    };
    m_popup = popup.weak_as<OptionPopup>();
    popup.grab_focus();
}

void OptionMenu::close()
{
    if (OptionPopup* popup = m_popup.get()) {
        // Cleared first so that a close made by the menu itself does not pull the focus back to
        // it, for instance while it is leaving the tree.
        popup->on_closed = nullptr;
        popup->close();
    }
    m_popup = {};
}

void OptionMenu::on_pressed() { open(); }

bool OptionMenu::on_gui_input(const InputEvent& event)
{
    if (event.type == InputType::KEY_DOWN) {
        // Focus movement gets the key first. Keys not used here return false and stay open to
        // others; key presses do not reach BaseButton.
        if (handle_focus_keys(*this, event))
            return true;
        if (event.key == SDLK_RETURN || event.key == SDLK_KP_ENTER || event.key == SDLK_SPACE) {
            open();
            return true;
        }
        return false;
    }
    return BaseButton::on_gui_input(event);
}

void OptionMenu::on_exit() { close(); }

void OptionMenu::on_draw(Canvas& canvas)
{
    Rect box { 0, 0, size().x, size().y };
    canvas.fill_rect(box, is_held() || is_open() ? m_colors.highlight : m_colors.background);
    canvas.draw_rect(box, 2, has_focus() ? m_colors.selected_mark : m_colors.border);
    // The down arrow at the right.
    float a = std::min(size().y * 0.18f, 14.f);
    Vec2 c { size().x - size().y / 2, size().y / 2 };
    canvas.fill_triangles({ { c.x - a, c.y - a / 2 }, { c.x + a, c.y - a / 2 }, { c.x, c.y + a / 2 } }, m_colors.border.with_alpha(255));
    std::string text = selected_text();
    if (text.empty())
        return;
    ResolvedTheme theme = resolved_theme();
    m_block.set(canvas, text, theme.text_style());
    TextEffects effects;
    effects.color = theme.text_color;
    if (is_disabled())
        effects.color.a = uint8_t(effects.color.a / 2);
    // Leaves a square as wide as the menu is high for the arrow: at 320 by 64 the text spans x 16
    // to 256 and the arrow is centred on 288.
    Rect text_box { 16, 0, size().x - size().y - 16, size().y };
    canvas.push_clip(canvas.transform(), text_box);
    m_block.draw(canvas, text_box, effects, HAlign::LEFT, VAlign::CENTER);
    canvas.pop_clip();
}

} // namespace tlw
