/*
 * Fits one shared bubble to whatever text a card asks for. A card gets the bubble from instance(),
 * then show_for() measures the text, pads it, wraps it when it is too wide for the host and places
 * it beside the card. The bubble's children need the app, so they are built when it enters the
 * tree, and text shown before that is dropped.
 */
#include "room/BadgeTooltip.h"

#include "room/GameTaxonomy.h"
#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/NinePatch.h"
#include "runtime/SolidRect.h"
#include "runtime/Utf8.h"

#include <algorithm>
#include <cctype>

namespace tlw {

namespace {

// True for an empty text as well. The lambda takes unsigned char because isspace() is undefined
// for the negative values that UTF-8 bytes can have as plain char.
bool is_blank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

// ---- the service ----

BadgeTooltip::Tip* BadgeTooltip::instance(Control* host)
{
    if (Tip* tip = m_current.get(); tip && !tip->is_queued_for_free() && tip->is_in_tree())
        return tip;
    // Forgotten before the host is checked, so a call without a usable host also leaves no stale
    // bubble behind.
    m_current = {};
    if (!host || host->is_queued_for_free())
        return nullptr;
    auto& tip = host->add<Tip>();
    m_current = tip.weak_as<Tip>();
    return &tip;
}

BadgeTooltip::Tip* BadgeTooltip::current() const { return m_current.get(); }

bool BadgeTooltip::is_showing() const
{
    const Tip* tip = current();
    return tip && tip->is_visible();
}

void BadgeTooltip::hide_current()
{
    if (Tip* tip = current())
        tip->hide_tip();
}

void BadgeTooltip::reset()
{
    // The bubble lives on until the frame's end, but with the handle cleared the next instance()
    // makes a new one at once.
    if (Tip* tip = current())
        tip->free_later();
    m_current = {};
}

Control* BadgeTooltip::default_host(Node& node)
{
    Control* top = nullptr;
    // Goes on to the root past nodes that are not controls, so the last control met is the
    // topmost; `node` itself counts.
    for (Node* n = &node; n; n = n->parent())
        if (auto* control = dynamic_cast<Control*>(n))
            top = control;
    return top;
}

Vec2 BadgeTooltip::place(Vec2 bubble, const Rect& card, Vec2 host)
{
    float lo = MARGIN, hi = host.x - bubble.x - MARGIN;
    // std::clamp needs lo <= hi. A bubble 390 wide in a host 400 wide gives hi = 2 and lo = 8, so
    // the range becomes 2 to 8.
    if (hi < lo)
        std::swap(lo, hi);
    const float x = std::clamp(card.x + card.w / 2 - bubble.x / 2, lo, hi);
    // A card at y 400 and a bubble 60 high give 332. With the card at y 50 the result is -18, so a
    // card 250 high gets its bubble below, at 308.
    float y = card.y - MARGIN - bubble.y;
    if (y < MARGIN)
        y = card.y + card.h + MARGIN;
    return { x, y };
}

// ---- the bubble ----

BadgeTooltip::Tip::Tip()
    : Control(NODE_NAME)
{
    set_pointer_policy(PointerPolicy::IGNORE);
    hide();
}

void BadgeTooltip::Tip::on_enter()
{
    if (m_built)
        return;
    // The tree can be entered more than once; the children are made the first time.
    m_built = true;
    if (auto patch = GameTaxonomy::pill_nine_patch(*app())) {
        patch->set_name("background");
        patch->set_tint(BG_COLOR);
        m_background = &static_cast<Control&>(add_child(std::move(patch)));
    } else {
        m_background = &add<SolidRect>("background", BG_COLOR);
    }
    m_background->set_pointer_policy(PointerPolicy::IGNORE);
    m_label = &add<Label>("label");
    m_label->set_font_size(FONT_SIZE);
    m_label->set_text_color(TEXT_COLOR);
    m_label->set_align(HAlign::CENTER, VAlign::CENTER);
    m_label->set_pointer_policy(PointerPolicy::IGNORE);
    fit_children();
}

void BadgeTooltip::Tip::fit_children()
{
    if (m_background)
        m_background->set_rect({ 0, 0, size().x, size().y });
    // Half of PAD goes to each side: a 332 by 80 bubble has its label at 16, 10 with a size of 300
    // by 60.
    if (m_label)
        m_label->set_rect({ PAD.x / 2, PAD.y / 2, std::max(0.f, size().x - PAD.x), std::max(0.f, size().y - PAD.y) });
}

bool BadgeTooltip::Tip::has_font() const
{
    return app() && app()->fonts().font(FontFace {}, FontScript::MAIN, FONT_SIZE) != nullptr;
}

Vec2 BadgeTooltip::Tip::host_size() const
{
    if (auto* host = dynamic_cast<const Control*>(parent()); host && host->size().x > 0 && host->size().y > 0)
        return host->size();
    return { float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) }; // the canvas is the visible screen
}

Vec2 BadgeTooltip::Tip::measure(const std::string& text) const
{
    // Counts decoded characters, not bytes: three Chinese characters measure 3 * 14.4 = 43.2,
    // though they take nine bytes.
    if (!has_font())
        return { NO_FONT_CHAR_WIDTH * float(decode_utf8(text).size()), NO_FONT_LINE_HEIGHT };
    // An earlier long text may have left wrapping on, which would hide the one-line width.
    m_label->set_wrap(false);
    return m_label->text_size();
}

float BadgeTooltip::Tip::wrapped_height(const std::string& text, float width) const
{
    (void)text; // the label holds it
    if (!has_font())
        return 2 * NO_FONT_LINE_HEIGHT;
    // The width must be set before the height is read, since it decides the line breaks.
    m_label->set_size({ width, m_label->size().y });
    m_label->set_wrap(true);
    return m_label->text_size().y;
}

void BadgeTooltip::Tip::show_for(const std::string& text, const Rect& card)
{
    if (is_blank(text)) {
        hide_tip();
        return;
    }
    if (!m_built)
        return; // its host is not on screen yet
    // Must come before measuring: with a font, the text is measured from the label and not from
    // the argument.
    m_label->set_text(text);
    const Vec2 host = host_size();
    Vec2 bubble = measure(text) + PAD;
    const float widest = host.x * MAX_WIDTH_RATIO;
    // In a host 1920 wide the limit is 1536. A text of 1600 needs 1632 with padding, so the bubble
    // becomes 1536 and the text wraps at 1504.
    if (widest > 0 && bubble.x > widest) {
        bubble.x = widest;
        bubble.y = wrapped_height(text, widest - PAD.x) + PAD.y;
    } else {
        m_label->set_wrap(false);
    }
    set_size(bubble);
    fit_children();
    set_position(place(bubble, card, host));
    show();
    // Siblings added to the host since the bubble was made would otherwise cover it.
    move_to_front();
}

void BadgeTooltip::Tip::hide_tip() { hide(); }

} // namespace tlw
