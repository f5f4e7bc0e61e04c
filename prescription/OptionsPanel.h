#pragma once
// OptionsPanel: the prescription screen's options panel, a full-canvas
// element that starts hidden. A black catcher at 30 % takes every pointer
// event, and any press on it closes the panel; above it the card "Card",
// 368 wide and OPT_TOP + n x OPT_PITCH + OPT_BOTTOM high for n items, stands
// with its bottom-left corner 112 above the canvas bottom at x 36. The card
// wears the UI art's large counter plate when the pack has it (else no plate)
// and holds one TlwButton per item, 292 x 70, OPT_PITCH apart.
//
// Opening starts the card transparent at scale 0.9 about its pivot (40 from
// its left, at its bottom) and, in parallel, fades it in over 0.15 s and
// grows it to full size over 0.18 s with a back-out ease. Pressing an item
// closes the panel first and then emits `chosen` with the item's id. Items
// are fixed at construction: the screen builds a new panel when they change.

#include "runtime/Control.h"
#include "runtime/Signal.h"

#include <memory>
#include <string>
#include <vector>

namespace tlw {

class ImageRect;
class SolidRect;
class TlwButton;
class Tween;

class OptionsPanel : public Control {
public:
    static constexpr const char* NAME = "OptionsPanel";
    static constexpr float OPT_TOP = 30;
    static constexpr float OPT_PITCH = 86;
    static constexpr float OPT_BOTTOM = 24;
    static constexpr float CARD_W = 368;
    static constexpr float CARD_X = 36;
    static constexpr float CARD_BOTTOM_GAP = 112; // the card's bottom above the canvas bottom
    static constexpr float PIVOT_X = 40;
    static constexpr float ITEM_X = 38;
    static constexpr Vec2 ITEM_SIZE { 292, 70 };
    static constexpr int ITEM_FONT_SIZE = 28;
    static constexpr float CATCHER_OPACITY = 0.3f;
    static constexpr float START_SCALE = 0.9f;
    static constexpr double FADE_SECONDS = 0.15;
    static constexpr double GROW_SECONDS = 0.18;
    static constexpr const char* PLATE_CATEGORY = "zozuradi/02_counters";
    static constexpr const char* PLATE_NAME = "counter_big_bg";

    struct Item {
        int id = 0;
        std::string text;
    };

    explicit OptionsPanel(std::vector<Item> items);
    ~OptionsPanel() override;

    static float card_height(size_t item_count) { return OPT_TOP + float(item_count) * OPT_PITCH + OPT_BOTTOM; }

    bool is_open() const { return is_visible(); }
    // Shows the panel and plays the card's opening; does nothing while open.
    void open();
    // Shows the panel as it stands once opened, without the opening (a panel built anew while open).
    void show_opened();
    // Hides the panel at once.
    void close();

    const std::vector<Item>& items() const { return m_items; }
    // The card, the item buttons and the plate are built when the panel enters the tree.
    Control& card() const { return *m_card; }
    // The item buttons in the order of `items()`.
    const std::vector<TlwButton*>& buttons() const { return m_buttons; }
    // The button of item `id`, or null.
    TlwButton* button_of(int id) const;
    // The card's plate picture, or null without the art.
    const ImageRect* plate() const { return m_plate; }

    // An item was pressed; the panel is already closed.
    Signal<int> chosen;

protected:
    void on_enter() override;

private:
    void dress();
    void press(int id);

    std::vector<Item> m_items;
    bool m_dressed = false;
    SolidRect* m_catcher = nullptr;
    Control* m_card = nullptr;
    ImageRect* m_plate = nullptr;
    std::vector<TlwButton*> m_buttons;
    std::shared_ptr<Tween> m_opening;
};

} // namespace tlw
