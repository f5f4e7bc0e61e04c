#include "prescription/OptionsPanel.h"

#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/InputEvent.h"
#include "runtime/SolidRect.h"
#include "runtime/Tween.h"
#include "shell/TlwButton.h"
#include "shell/UiSkin.h"

#include <utility>

namespace tlw {

namespace {

// The plate reaches past the card: 5 % of its width to the left, 4.5 % of its
// height above, over 110 % by 122 % of it.
constexpr float PLATE_LEFT = -0.05f;
constexpr float PLATE_TOP = -0.045f;
constexpr float PLATE_WIDTH = 1.10f;
constexpr float PLATE_HEIGHT = 1.22f;

} // namespace

OptionsPanel::OptionsPanel(std::vector<Item> items)
    : Control(NAME)
    , m_items(std::move(items))
{
    set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::IGNORE);
    hide();
}

OptionsPanel::~OptionsPanel() = default;

void OptionsPanel::on_enter()
{
    if (m_dressed)
        return;
    m_dressed = true;
    dress();
}

// Built in the tree: the buttons take their art through the App as they are set up.
void OptionsPanel::dress()
{
    m_catcher = &add<SolidRect>("catcher", Color { 0, 0, 0, 255 });
    m_catcher->set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    m_catcher->set_opacity(CATCHER_OPACITY);
    m_catcher->set_pointer_policy(PointerPolicy::STOP);
    m_catcher->input_event.connect(lifetime(), [this](const InputEvent& event) {
        if (event.is_press())
            close();
    });

    const float height = card_height(m_items.size());
    m_card = &add<Control>("Card");
    // The position is where the pivot lands: the card's top-left corner plus the pivot.
    const Vec2 pivot { PIVOT_X, height };
    m_card->set_size({ CARD_W, height });
    m_card->set_pivot(pivot);
    m_card->set_position(Vec2 { CARD_X, App::DESIGN_HEIGHT - CARD_BOTTOM_GAP - height } + pivot);
    // A press between the items stays on the card and does not close the panel.
    m_card->set_pointer_policy(PointerPolicy::STOP);

    const Vec2 size = m_card->size();
    if (auto texture = UiSkin::tex(*app(), PLATE_CATEGORY, PLATE_NAME)) {
        m_plate = &m_card->add<ImageRect>("plate", std::move(texture), StretchMode::SCALE);
        m_plate->set_rect({ PLATE_LEFT * size.x, PLATE_TOP * size.y, PLATE_WIDTH * size.x, PLATE_HEIGHT * size.y });
        m_plate->set_pointer_policy(PointerPolicy::IGNORE);
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        auto& button = m_card->add<TlwButton>("item_" + std::to_string(item.id));
        button.setup(item.text, ITEM_SIZE, ITEM_FONT_SIZE);
        button.set_position({ ITEM_X, OPT_TOP + float(i) * OPT_PITCH });
        const int id = item.id;
        button.pressed.connect(lifetime(), [this, id] { press(id); });
        m_buttons.push_back(&button);
    }
}

TlwButton* OptionsPanel::button_of(int id) const
{
    for (size_t i = 0; i < m_items.size() && i < m_buttons.size(); ++i)
        if (m_items[i].id == id)
            return m_buttons[i];
    return nullptr;
}

void OptionsPanel::open()
{
    if (is_open())
        return;
    if (!is_in_tree() || !m_card) {
        // Nothing animates outside the tree.
        show_opened();
        return;
    }
    if (m_opening)
        m_opening->kill();
    show();
    m_card->set_opacity(0);
    m_card->set_scale({ START_SCALE, START_SCALE });
    m_opening = Tween::create(*m_card);
    m_opening->fade_to(1, FADE_SECONDS)
        .parallel()
        .scale_to({ 1, 1 }, GROW_SECONDS, { Curve::BACK, EaseMode::EASE_OUT });
}

void OptionsPanel::show_opened()
{
    if (m_opening) {
        m_opening->kill();
        m_opening.reset();
    }
    if (m_card) {
        m_card->set_opacity(1);
        m_card->set_scale({ 1, 1 });
    }
    show();
}

void OptionsPanel::close()
{
    if (m_opening) {
        m_opening->kill();
        m_opening.reset();
    }
    hide();
}

void OptionsPanel::press(int id)
{
    close();
    chosen.emit(id);
}

} // namespace tlw
