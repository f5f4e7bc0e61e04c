/*
 * Decorates a card from an overlay and turns a long hold into a description instead of a click. On
 * entering the tree the overlay settles its action code, builds the badge and pills, and hooks the
 * card's hover signals and input. A press passes through the filter to press_begin(), on_update()
 * adds up the time held, and the release goes to press_end(). Between the hold firing and the
 * release, or the overlay's leaving the tree, a button card is disabled; restore_click() must
 * follow each suppress_click().
 */
#include "room/GameBadges.h"

#include "room/BadgeTooltip.h"
#include "room/GameTaxonomy.h"
#include "runtime/App.h"
#include "runtime/BaseButton.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/NinePatch.h"
#include "runtime/SolidRect.h"
#include "runtime/TextLayout.h"
#include "runtime/Utf8.h"
#include "shell/I18n.h"

#include <algorithm>
#include <cmath>

namespace tlw {

// The options struct stands before GameBadges and cannot use its constant, so a changed default in
// one place stops the build here.
static_assert(GameBadgesOptions {}.show_tag_pills == GameBadges::SHOW_TAG_PILLS);

namespace {

// The pill row's share of its height that every pill adds to its word's width.
constexpr float PILL_PADDING_RATIO = 0.62f;
constexpr float PILL_FONT_RATIO = 0.56f;
// Bounds the starting size, not the shrinking. A row 17 high gives 9.52, rounded to 10, which is
// already under PILL_SMALLEST_SIZE and is not shrunk further.
constexpr int PILL_MIN_START_SIZE = 10;
constexpr int PILL_SMALLEST_SIZE = 11;

Rect anchored(const GameBadges::Anchors& a, Vec2 card)
{
    return { a.position.x * card.x, a.position.y * card.y, a.size.x * card.x, a.size.y * card.y };
}

// Calls `use` with the words of the current locale (the default locale's
// built-in words without I18n).
template<typename F>
auto with_words(App& app, F&& use)
{
    if (const I18n* words = app.service<I18n>())
        return use(words->registry());
    // This registry dies on return, so `use` must give back a value that does not point into it.
    TranslationRegistry untranslated;
    untranslated.set_locale(std::string(I18n::DEFAULT_LOCALE));
    return use(untranslated);
}

} // namespace

// ---- the static operations ----

GameBadges::Anchors GameBadges::badge_anchors()
{
    // Turns y from measured upwards to measured downwards: the upper corner at 0.385 becomes a top
    // of 0.615. On a 300 by 400 card the box is at 210, 246 with a size of 81 by 88.
    return { { BADGE_ANCHOR_MIN.x, 1 - BADGE_ANCHOR_MAX.y },
        { BADGE_ANCHOR_MAX.x - BADGE_ANCHOR_MIN.x, BADGE_ANCHOR_MAX.y - BADGE_ANCHOR_MIN.y } };
}

GameBadges::Anchors GameBadges::pill_anchors()
{
    return { { PILL_ANCHOR_MIN.x, 1 - PILL_ANCHOR_MAX.y },
        { PILL_ANCHOR_MAX.x - PILL_ANCHOR_MIN.x, PILL_ANCHOR_MAX.y - PILL_ANCHOR_MIN.y } };
}

Rect GameBadges::badge_rect(Vec2 card_size) { return anchored(badge_anchors(), card_size); }

Rect GameBadges::badge_rect_fit(Vec2 card_size, Vec2 image_size)
{
    const Rect box = badge_rect(card_size);
    if (card_size.x <= 0 || card_size.y <= 0 || image_size.x <= 0 || image_size.y <= 0 || box.w <= 0 || box.h <= 0)
        return box;
    // The smaller scale keeps both sides inside the box. A 162 by 88 image in an 81 by 88 box is
    // scaled by 0.5 to 81 by 44 and moved down 22.
    const float scale = std::min(box.w / image_size.x, box.h / image_size.y);
    const float w = image_size.x * scale, h = image_size.y * scale;
    return { box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h };
}

GameBadges::Overlay* GameBadges::overlay_of(Control* card)
{
    if (!card)
        return nullptr;
    for (const auto& child : card->children())
        if (auto* overlay = dynamic_cast<Overlay*>(child.get()); overlay && overlay->name() == NODE_NAME)
            return overlay;
    return nullptr;
}

GameBadges::Overlay* GameBadges::attach(
    Control* card, const std::string& topic, const std::optional<nlohmann::json>& action, const Options& options)
{
    if (!card || card->is_queued_for_free())
        return nullptr;
    // A second overlay would hook the same input again and time each press twice.
    if (Overlay* existing = overlay_of(card))
        return existing;
    // Left empty without an action; the overlay then looks the code up by topic when it enters the
    // tree.
    std::optional<int> code;
    if (action)
        code = GameTaxonomy::to_action_id(*action);
    return &card->add<Overlay>(*card, topic, code, options);
}

// ---- the overlay ----

GameBadges::Overlay::Overlay(Control& card, std::string topic, std::optional<int> action, const Options& options)
    : Control(NODE_NAME)
    , m_card(card.weak_as<Control>())
    , m_game_id(std::move(topic))
    , m_action(action.value_or(-1))
    , m_action_known(action.has_value())
    , m_show_pills(options.show_tag_pills)
    , m_hover_enabled(options.hover)
    , m_tooltip_host(options.tooltip_host ? options.tooltip_host->weak_as<Control>() : Weak<Control> {})
{
    set_pointer_policy(PointerPolicy::IGNORE);
    set_rect({ 0, 0, card.size().x, card.size().y });
}

void GameBadges::Overlay::on_enter()
{
    Control* card = m_card.get();
    if (!card)
        return;
    set_rect({ 0, 0, card->size().x, card->size().y });
    // The service can be reached only through the app, hence the wait until now. The flag is set
    // first, so there is one lookup even when the service is absent, and the code then stays -1.
    if (!m_action_known) {
        m_action_known = true;
        if (auto* taxonomy = app()->service<GameTaxonomy>())
            m_action = taxonomy->action_of(m_game_id);
    }
    refresh();
    if (m_show_pills && !m_pill_row)
        build_pills();
    if (m_connected)
        return;
    // Entering the tree again must not connect again, or one press would be handled twice.
    m_connected = true;
    card->mouse_entered.connect(lifetime(), [this] {
        // After a touch the hold shows the bubble and hovering does not. The flag changes with
        // button and touch events, not with movement, so a left mouse button event turns hovering
        // on again.
        if (m_hover_enabled && !m_last_touch)
            show_tooltip();
    });
    card->mouse_exited.connect(lifetime(), [this] { hide_tooltip(); });
    card->add_input_filter(lifetime().observe(), [this](const InputEvent& event) { return filter_card_input(event); });
}

void GameBadges::Overlay::on_exit()
{
    m_pressing = false;
    // A card that leaves the tree during a hold may not get its release, so it is enabled again
    // here and does not stay disabled.
    if (m_long_pressed) {
        restore_click();
        m_long_pressed = false;
    }
    hide_tooltip();
}

void GameBadges::Overlay::on_update(double dt)
{
    if (m_pressing)
        press_advance(dt);
    // The overlay follows its card by comparing sizes each frame; the pills, which need text
    // measuring, are laid out again only on a change.
    if (Control* card = m_card.get(); card && !(card->size() == size())) {
        set_size(card->size());
        if (m_badge)
            m_badge->set_rect(badge_rect(size()));
        if (m_pill_row) {
            m_pill_row->set_rect(anchored(pill_anchors(), size()));
            layout_pills();
        }
    }
}

void GameBadges::Overlay::refresh()
{
    // May be called repeatedly: a badge once built is kept, and one whose art was missing is tried
    // again.
    if (m_badge || !app())
        return;
    auto texture = GameTaxonomy::badge_texture(*app(), m_action);
    if (!texture)
        return;
    auto& badge = add<ImageRect>("ActionBadge", texture, StretchMode::KEEP_ASPECT_CENTERED);
    badge.set_rect(badge_rect(size()));
    badge.set_opacity(BADGE_ALPHA);
    badge.set_pointer_policy(PointerPolicy::IGNORE);
    m_badge = badge.weak_as<ImageRect>();
}

void GameBadges::Overlay::build_pills()
{
    auto* taxonomy = app()->service<GameTaxonomy>();
    if (!taxonomy)
        return;
    // Without tags no row is made, so m_pill_row stays empty and layout_pills() returns early.
    m_tag_keys = taxonomy->badge_tags_of(m_game_id);
    if (m_tag_keys.empty())
        return;
    auto& row = add<Control>("TrainTags");
    row.set_rect(anchored(pill_anchors(), size()));
    row.set_pointer_policy(PointerPolicy::IGNORE);
    m_pill_row = row.weak_as<Control>();
    for (const std::string& tag : m_tag_keys) {
        auto& holder = row.add<Control>("Tag_" + tag);
        holder.set_pointer_policy(PointerPolicy::IGNORE);
        Control* background = nullptr;
        if (auto patch = GameTaxonomy::pill_nine_patch(*app())) {
            patch->set_name("background");
            patch->set_tint(PILL_BG);
            background = &static_cast<Control&>(holder.add_child(std::move(patch)));
        } else {
            background = &holder.add<SolidRect>("background", PILL_BG);
        }
        background->set_pointer_policy(PointerPolicy::IGNORE);
        const std::string word = with_words(*app(), [&](const TranslationRegistry& words) {
            return GameTaxonomy::tag_short(words, tag);
        });
        auto& label = holder.add<Label>("label", word);
        label.set_align(HAlign::CENTER, VAlign::CENTER);
        label.set_text_color({ 255, 255, 255, 255 });
        label.set_shadow(PILL_TEXT_SHADOW_OFFSET, PILL_TEXT_SHADOW);
        label.set_pointer_policy(PointerPolicy::IGNORE);
        // Both lists grow together, so one index means the same pill in each. The pointers are
        // raw; layout_pills() checks the row's weak handle before it follows them.
        m_pills.push_back(&holder);
        m_pill_labels.push_back(&label);
    }
    layout_pills();
}

float GameBadges::Overlay::text_width(const std::string& text, int size)
{
    // Without a font each character counts as wide as the font size, which is about right for
    // Chinese characters and generous for Latin letters.
    if (!app() || !app()->fonts().font(FontFace {}, FontScript::MAIN, size))
        return float(decode_utf8(text).size()) * float(size);
    return measure_text(app()->fonts(), text, TextStyle { FontFace {}, size });
}

void GameBadges::Overlay::layout_pills()
{
    Control* row = m_pill_row.get();
    // A row without a real size cannot be laid out; on_update() calls again once the card's size
    // changes.
    if (m_pills.empty() || !row || row->size().x <= 1 || row->size().y <= 1)
        return;
    const float h = row->size().y;
    // A row 30 high starts at 17, since 30 * 0.56 = 16.8, and each pill adds 18.6 of padding to
    // its word.
    const int start = std::max(PILL_MIN_START_SIZE, int(std::lround(h * PILL_FONT_RATIO)));
    int font = start;
    size_t shown = m_pills.size();
    // Captures `font` by reference, so each call measures at the size now being tried.
    auto pill_width = [&](size_t i) { return text_width(m_pill_labels[i]->text(), font) + PILL_PADDING_RATIO * h; };
    // Each pass takes one step: shrink by one, fall back to a single pill, or stop. Starting from
    // 17, six passes reach 11; if the row is still too wide, the seventh keeps only the first pill
    // and goes back to 17.
    for (int pass = 0; pass < MAX_LAYOUT_PASSES; ++pass) {
        float need = PILL_GAP * float(shown - 1);
        for (size_t i = 0; i < shown; ++i)
            need += pill_width(i);
        if (need <= row->size().x)
            break;
        if (font > PILL_SMALLEST_SIZE) {
            --font;
        } else if (shown > 1) {
            shown = 1;
            font = start;
        } else {
            break;
        }
    }
    float x = 0;
    for (size_t i = 0; i < m_pills.size(); ++i) {
        // Hidden and not freed: each layout starts again from all pills, so a card that grows can
        // show them once more.
        if (i >= shown) {
            m_pills[i]->hide();
            continue;
        }
        const float w = pill_width(i);
        m_pills[i]->set_rect({ x, 0, w, h });
        m_pills[i]->show();
        // Background and label both fill the pill; the centred text leaves the padding split
        // between left and right.
        for (const auto& child : m_pills[i]->children())
            if (auto* part = dynamic_cast<Control*>(child.get()))
                part->set_rect({ 0, 0, w, h });
        m_pill_labels[i]->set_font_size(font);
        x += w + PILL_GAP;
    }
}

std::string GameBadges::Overlay::description() const
{
    // An empty description makes the bubble hide instead of showing an empty box.
    if (!app())
        return "";
    auto* taxonomy = app()->service<GameTaxonomy>();
    if (!taxonomy)
        return "";
    return with_words(*app(), [&](const TranslationRegistry& words) {
        return taxonomy->description(words, m_game_id, nlohmann::json(m_action));
    });
}

void GameBadges::Overlay::show_tooltip()
{
    Control* card = m_card.get();
    if (!card || !app())
        return;
    auto* tooltips = app()->service<BadgeTooltip>();
    if (!tooltips)
        return;
    // The handle is empty when no host was given or the given one is gone; the topmost control
    // above the overlay then serves.
    Control* host = m_tooltip_host.get();
    if (!host)
        host = BadgeTooltip::default_host(*this);
    BadgeTooltip::Tip* tip = tooltips->instance(host);
    if (!tip)
        return;
    // The card's rectangle in the bubble's parent's coordinates.
    const Transform2D to_screen = card->global_transform();
    // Mapping two corners carries the card's position and scale over; they describe the card as
    // long as it is not rotated.
    Vec2 top_left = to_screen.apply({ 0, 0 });
    Vec2 bottom_right = to_screen.apply(card->size());
    // The bubble may have been made under another host by an earlier card, so its real parent is
    // used here and not `host`.
    if (Node* parent = tip->parent()) {
        top_left = parent->to_local(top_left);
        bottom_right = parent->to_local(bottom_right);
    }
    tip->show_for(description(), { top_left.x, top_left.y, bottom_right.x - top_left.x, bottom_right.y - top_left.y });
}

void GameBadges::Overlay::hide_tooltip()
{
    if (app())
        if (auto* tooltips = app()->service<BadgeTooltip>())
            tooltips->hide_current();
}

// ---- input and the hold ----

bool GameBadges::Overlay::filter_card_input(const InputEvent& event)
{
    const bool touch = event.type == InputType::TOUCH_DOWN || event.type == InputType::TOUCH_UP;
    // The runtime drops the mouse events the platform makes from touches, so
    // a mouse button is always the mouse.
    const bool mouse = (event.type == InputType::MOUSE_DOWN || event.type == InputType::MOUSE_UP)
        && event.button == MouseButton::LEFT;
    if (!touch && !mouse)
        return false;
    m_last_touch = touch;
    if (event.is_press()) {
        press_begin();
        // The press is passed on so that the card reacts as usual; only the release can be
        // swallowed.
        return false;
    }
    return press_end();
}

void GameBadges::Overlay::press_begin()
{
    m_pressing = true;
    m_press_time = 0;
    m_long_pressed = false;
    m_click_suppressed = false;
}

void GameBadges::Overlay::press_advance(double seconds)
{
    // One press fires once: after that the time no longer grows.
    if (!m_pressing || m_long_pressed)
        return;
    m_press_time += seconds;
    // The small allowance absorbs rounding: 27 frames of 1/60 s make 0.45 s, but their
    // floating-point sum may fall just short.
    if (m_press_time + 1e-9 < LONG_PRESS)
        return;
    m_long_pressed = true;
    show_tooltip();
    suppress_click();
}

bool GameBadges::Overlay::press_end()
{
    m_pressing = false;
    // After a short press nothing was shown or disabled, so the release goes on to the card and
    // can click.
    if (!m_long_pressed)
        return false;
    hide_tooltip();
    restore_click();
    m_long_pressed = false;
    return true;
}

void GameBadges::Overlay::suppress_click()
{
    m_click_suppressed = true;
    if (auto* button = dynamic_cast<BaseButton*>(m_card.get())) {
        // Remembered so that a card disabled before the hold is still disabled after it. For a
        // card that is not a button, swallowing the release is all that stops the click.
        m_was_disabled = button->is_disabled();
        button->set_disabled(true); // cancels its press: no later release can click
    }
}

void GameBadges::Overlay::restore_click()
{
    m_click_suppressed = false;
    // m_was_disabled has meaning only after suppress_click() has stored it.
    if (auto* button = dynamic_cast<BaseButton*>(m_card.get()); button && !m_was_disabled)
        button->set_disabled(false);
}

} // namespace tlw
