/*
 * Builds a modal card of language buttons over a dimmed canvas the first time the chooser enters
 * the tree, and reports the pressed language through a signal. Until then card() and title() must
 * not be called, since their pointers are still null. Every way out goes through close(), which
 * defers the removal, so handlers can still run on a live object.
 */
#include "prescription/LanguageChooser.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/InputEvent.h"
#include "runtime/Label.h"
#include "runtime/SolidRect.h"
#include "shell/RoundedPanel.h"
#include "shell/TlwButton.h"

#include <algorithm>
#include <utility>

namespace tlw {

namespace {

// The cream card over a soft shadow: rings fading out across the shadow's width.
class CreamCard : public Control {
public:
    CreamCard()
        : Control("card")
    {
    }

protected:
    void on_draw(Canvas& canvas) override
    {
        const Rect box { 0, 0, size().x, size().y };
        constexpr int RINGS = 6;
        const float step = LanguageChooser::SHADOW_SIZE / RINGS;
        // Drawn from the widest ring inwards, 18, 15, 12, 9, 6 and 3 beyond the card. Each has
        // alpha 10 of 255 (0.25 / 6 * 255 = 10.6, cut down), and they overlap most next to the
        // card.
        for (int i = RINGS; i >= 1; --i) {
            const float grow = step * float(i);
            const Rect ring { -grow, -grow, box.w + 2 * grow, box.h + 2 * grow };
            // Each ring adds its share, so the shadow is densest at the card's edge.
            const float alpha = LanguageChooser::SHADOW_ALPHA / RINGS;
            // The radius grows with the ring, from 28 at the card to 46 at the outermost, so the
            // corners stay parallel.
            canvas.fill_polygon(RoundedPanel::outline(ring, LanguageChooser::CARD_RADIUS + grow),
                Color { 0, 0, 0, static_cast<uint8_t>(std::clamp(alpha * 255.0f, 0.0f, 255.0f)) });
        }
        canvas.fill_polygon(RoundedPanel::outline(box, LanguageChooser::CARD_RADIUS), LanguageChooser::CREAM);
    }
};

} // namespace

LanguageChooser::LanguageChooser(std::string current_locale, std::string title)
    : Control(NAME)
    , m_current(std::move(current_locale))
    , m_title_text(std::move(title))
{
    set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::IGNORE);
}

// The codes are compared exactly; a current locale outside LANG_CHOICES leaves every button
// unmarked.
std::string LanguageChooser::button_text(const Choice& choice) const
{
    std::string text(choice.name);
    return choice.code == m_current ? CURRENT_MARK + text : text;
}

void LanguageChooser::on_enter()
{
    // Entering the tree a second time must not add a second catcher, card and set of buttons.
    if (m_dressed)
        return;
    m_dressed = true;
    dress();
}

// Built in the tree: the buttons take their art through the App as they are set up.
void LanguageChooser::dress()
{
    auto& catcher = add<SolidRect>("catcher", Color { 0, 0, 0, 255 });
    catcher.set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    catcher.set_opacity(CATCHER_OPACITY);
    catcher.set_pointer_policy(PointerPolicy::STOP);
    catcher.input_event.connect(lifetime(), [this](const InputEvent& event) {
        if (event.is_press())
            close();
    });

    // Three languages give 120 + 3 * 96 + 30 = 438. The last button then starts at 292 and ends at
    // 368, which leaves 70 below it.
    const float height = card_height(LANG_CHOICES.size());
    m_card = &add<CreamCard>();
    m_card->set_rect({ (App::DESIGN_WIDTH - CARD_W) / 2, (App::DESIGN_HEIGHT - height) / 2, CARD_W, height });
    // The card stops the pointer itself, so a press between the buttons does not fall through to
    // the catcher and close the chooser.
    m_card->set_pointer_policy(PointerPolicy::STOP);

    m_title = &m_card->add<Label>("title", m_title_text);
    m_title->set_rect({ 0, TITLE_TOP, CARD_W, TITLE_FONT_SIZE * 1.5f });
    m_title->set_font_size(TITLE_FONT_SIZE);
    m_title->set_text_color(TEXT);
    m_title->set_align(HAlign::CENTER, VAlign::TOP);
    m_title->set_pointer_policy(PointerPolicy::IGNORE);

    for (size_t i = 0; i < LANG_CHOICES.size(); ++i) {
        const Choice& choice = LANG_CHOICES[i];
        auto& button = m_card->add<TlwButton>("lang_" + std::string(choice.code));
        button.setup(button_text(choice), BUTTON_SIZE, BUTTON_FONT_SIZE);
        button.set_position({ BUTTON_X, BUTTON_TOP + BUTTON_PITCH * float(i) });
        const std::string code(choice.code);
        button.pressed.connect(lifetime(), [this, code] {
            // Closing comes first, so listeners find the chooser already on its way out; it is
            // freed later, so `this` and the signal are still valid for the emit.
            close();
            chosen.emit(code);
        });
        m_buttons.push_back(&button);
    }
}

void LanguageChooser::close() { free_later(); }

} // namespace tlw
