#pragma once
// OptionMenu: a button that shows the selected item of a list and, when
// pressed (or Enter/Space while focused), opens the list below itself in an
// OptionPopup (above itself when there is no room below). Picking an item
// selects it and emits `item_selected` with its index; closing the list
// without a pick changes nothing. set_selected() selects quietly.

#include "runtime/BaseButton.h"
#include "runtime/OptionPopup.h"
#include "runtime/Signal.h"
#include "runtime/TextBlock.h"

#include <string>
#include <vector>

namespace tlw {

class OptionMenu : public BaseButton {
public:
    OptionMenu();
    explicit OptionMenu(std::string name);
    ~OptionMenu() override;

    void add_item(std::string text);
    void set_items(std::vector<std::string> items);
    void clear_items();
    const std::vector<std::string>& items() const { return m_items; }
    size_t item_count() const { return m_items.size(); }

    // -1 for none; out-of-range indices select none.
    void set_selected(int index);
    int selected() const { return m_selected; }
    // The selected item's text, empty for none.
    std::string selected_text() const;

    void open();
    void close();
    bool is_open() const { return bool(m_popup); }
    OptionPopup* popup() const { return m_popup.get(); }
    void set_colors(const OptionColors& colors) { m_colors = colors; }
    // The open list's text size and the gap between its rows; unset (0), the
    // list uses the menu's own text size and rows as high as the menu.
    void set_list_font_size(int pixels) { m_list_font_size = pixels; }
    void set_list_row_gap(float pixels) { m_list_row_gap = pixels; }
    // The height of one row of the open list.
    float list_row_height() const;

    Signal<int> item_selected;

protected:
    void on_pressed() override;
    bool on_gui_input(const InputEvent& event) override;
    void on_draw(Canvas& canvas) override;
    void on_exit() override;

private:
    Rect global_rect() const;

    std::vector<std::string> m_items;
    int m_selected = -1;
    OptionColors m_colors;
    int m_list_font_size = 0;
    float m_list_row_gap = 0;
    Weak<OptionPopup> m_popup;
    TextBlock m_block;
};

} // namespace tlw
