/*
 * Runs an open list as a modal control the size of the design canvas: pointer and key input move
 * the highlight, choose an item or close the list. Hit testing and drawing both take their rows
 * from item_rect, so what is seen and what is pressed agree. Each way out meets in m_closed, which
 * lets on_closed run once, whether the popup closes itself or is taken out of the tree.
 */
#include "runtime/OptionPopup.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"

#include <SDL.h>

namespace tlw {

OptionPopup::OptionPopup(std::vector<std::string> items, int selected, Rect list, OptionColors colors)
    : Control("option_popup")
    , m_items(std::move(items))
    , m_selected(selected)
    , m_highlighted(selected)
    , m_list(list)
    , m_colors(colors)
{
    set_size({ float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    set_focusable(true);
    set_pause_mode(PauseMode::KEEP_RUNNING);
    // One text block per item, as on_draw indexes both vectors with the same number.
    m_blocks.resize(m_items.size());
}

Rect OptionPopup::item_rect(int index) const
{
    // The empty case avoids a division by zero. A list 120 tall with 4 items has rows of 30, so
    // item 2 starts 60 below the top.
    float h = m_items.empty() ? 0 : m_list.h / float(m_items.size());
    return { m_list.x, m_list.y + h * float(index), m_list.w, h };
}

int OptionPopup::item_at(Vec2 point) const
{
    Vec2 local = to_local(point);
    for (int i = 0; i < int(m_items.size()); ++i)
        if (item_rect(i).contains(local))
            return i;
    return -1;
}

void OptionPopup::close()
{
    if (m_closed)
        return;
    // Set before the callback, so that a nested close() or a later on_exit() does not report
    // again.
    m_closed = true;
    free_later();
    if (on_closed)
        on_closed();
}

void OptionPopup::choose(int index)
{
    // Taken out first, so the callback no longer depends on this object once close() has run
    // on_closed. A negative index closes without a choice.
    auto chosen = std::move(on_chosen);
    close();
    if (chosen && index >= 0)
        chosen(index);
}

bool OptionPopup::on_gui_input(const InputEvent& event)
{
    // Until it is freed, a closed popup still swallows input.
    if (m_closed)
        return true;
    if (event.is_pointer()) {
        if (event.is_press()) {
            m_pressed = item_at(event.position);
            if (m_pressed < 0)
                close();
            else
                m_highlighted = m_pressed;
        } else if (event.is_release()) {
            int at = item_at(event.position);
            // Sliding to another item before the release chooses nothing.
            if (m_pressed >= 0 && at == m_pressed)
                choose(at);
            m_pressed = -1;
        } else if (event.type == InputType::MOUSE_MOVE) {
            if (int at = item_at(event.position); at >= 0)
                m_highlighted = at;
        }
        return true;
    }
    if (event.type != InputType::KEY_DOWN)
        return false;
    int count = int(m_items.size());
    switch (event.key) {
    case SDLK_UP:
        // Up from item 0, or from no highlight (-1), wraps to the last item.
        if (count > 0)
            m_highlighted = m_highlighted <= 0 ? count - 1 : m_highlighted - 1;
        return true;
    case SDLK_DOWN:
        if (count > 0)
            m_highlighted = (m_highlighted + 1) % count;
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        choose(m_highlighted);
        return true;
    case SDLK_ESCAPE:
        close();
        return true;
    default:
        return true; // the open list keeps the keyboard
    }
}

void OptionPopup::on_exit()
{
    // Leaving the tree without close() still tells the owner.
    if (!m_closed) {
        m_closed = true;
        if (on_closed)
            on_closed();
    }
}

void OptionPopup::on_draw(Canvas& canvas)
{
    canvas.fill_rect(m_list, m_colors.background);
    ResolvedTheme theme = resolved_theme();
    TextEffects effects;
    effects.color = theme.text_color;
    for (int i = 0; i < int(m_items.size()); ++i) {
        Rect r = item_rect(i);
        if (i == m_highlighted)
            canvas.fill_rect(r, m_colors.highlight);
        if (i == m_selected)
            canvas.fill_rect({ r.x, r.y, 6, r.h }, m_colors.selected_mark);
        m_blocks[size_t(i)].set(canvas, m_items[size_t(i)], theme.text_style());
        Rect text_box { r.x + 16, r.y, r.w - 24, r.h };
        canvas.push_clip(canvas.transform(), text_box);
        m_blocks[size_t(i)].draw(canvas, text_box, effects, HAlign::LEFT, VAlign::CENTER);
        canvas.pop_clip();
    }
    canvas.draw_rect(m_list, 2, m_colors.border);
}

} // namespace tlw
