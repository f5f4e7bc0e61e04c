#pragma once
// OptionPopup: the open list of an OptionMenu, on an overlay layer of its own
// above every other layer. It covers the whole canvas so that a press outside
// the list closes it (and goes no further). An item is chosen by a press and
// release on it, or with the arrow keys and Enter; Escape closes the list.
// The popup frees itself when it closes.

#include "runtime/Control.h"
#include "runtime/TextBlock.h"

#include <functional>
#include <string>
#include <vector>

namespace tlw {

struct OptionColors {
    Color background { 30, 34, 44, 255 };
    Color highlight { 60, 90, 160, 255 };
    Color selected_mark { 255, 210, 80, 255 };
    Color border { 255, 255, 255, 120 };
};

class OptionPopup : public Control {
public:
    static constexpr int LAYER = 97; // above the update dialog

    // `list` is the list's rectangle in design pixels; each item is `list.h` / items tall.
    OptionPopup(std::vector<std::string> items, int selected, Rect list, OptionColors colors);

    const Rect& list_rect() const { return m_list; }
    // An item's rectangle in design pixels.
    Rect item_rect(int index) const;
    int highlighted() const { return m_highlighted; }
    void close();

    std::function<void(int)> on_chosen; // the item's index; the popup closes first
    std::function<void()> on_closed; // closed with or without a choice

protected:
    bool on_gui_input(const InputEvent& event) override;
    void on_draw(Canvas& canvas) override;
    void on_exit() override;

private:
    int item_at(Vec2 point) const;
    void choose(int index);

    std::vector<std::string> m_items;
    int m_selected;
    int m_highlighted;
    Rect m_list;
    OptionColors m_colors;
    int m_pressed = -1;
    bool m_closed = false;
    std::vector<TextBlock> m_blocks;
};

} // namespace tlw
