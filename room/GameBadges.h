#pragma once
// GameBadges: the decoration of a game card. attach() puts an overlay on the
// card (its last child, named "GameBadges", covering the card and ignoring
// the pointer, so the card keeps every click) that shows the game's action
// badge in the card's lower right, optionally a row of training-tag pills,
// and the game's description line in the shared BadgeTooltip bubble: while
// the mouse is over the card, or once a press has been held for LONG_PRESS.
// A held press swallows the card's click, so reading about a game never
// starts it: the overlay sees the card's input first (an input filter), and
// a button card stays disabled from the moment the hold fires until the
// release. Everything shown comes from GameTaxonomy: the badge art, the tag
// words, the pill art and the description. Main thread only.

#include "runtime/Control.h"
#include "runtime/Geometry.h"
#include "runtime/Lifetime.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tlw {

class ImageRect;
class Label;

// The options of GameBadges::attach.
struct GameBadgesOptions {
    bool show_tag_pills = false; // GameBadges::SHOW_TAG_PILLS
    bool hover = true;
    Control* tooltip_host = nullptr; // none: the topmost control above the card
};

class GameBadges {
public:
    static constexpr double LONG_PRESS = 0.45; // seconds
    static constexpr float BADGE_ALPHA = 0.8f;
    // Corners as fractions of the card, y measured up from its bottom.
    static constexpr Vec2 BADGE_ANCHOR_MIN { 0.7f, 0.165f };
    static constexpr Vec2 BADGE_ANCHOR_MAX { 0.97f, 0.385f };
    static constexpr Vec2 PILL_ANCHOR_MIN { 0.035f, 0.185f };
    static constexpr Vec2 PILL_ANCHOR_MAX { 0.68f, 0.335f };
    static constexpr Color PILL_BG { 23, 28, 33, 133 }; // 0.09, 0.11, 0.13, alpha 0.52
    static constexpr float PILL_GAP = 5;
    static constexpr Color PILL_TEXT_SHADOW { 0, 0, 0, 153 }; // alpha 0.6
    static constexpr Vec2 PILL_TEXT_SHADOW_OFFSET { 1, 1 }; // 1.2 in whole pixels
    static constexpr bool SHOW_TAG_PILLS = false;
    static constexpr const char* NODE_NAME = "GameBadges";
    static constexpr int MAX_LAYOUT_PASSES = 24;

    using Options = GameBadgesOptions;

    // A top-down rectangle of fractions of the card.
    struct Anchors {
        Vec2 position;
        Vec2 size;
    };

    class Overlay;

    static Anchors badge_anchors();
    static Anchors pill_anchors();
    // The badge box in the card's pixels.
    static Rect badge_rect(Vec2 card_size);
    // An image of `image_size` fitted into the badge box, aspect kept and
    // centred; the box itself when a size is zero or negative.
    static Rect badge_rect_fit(Vec2 card_size, Vec2 image_size);

    // The card's overlay, made on first use; a card that has one keeps it
    // and the new arguments are ignored. Null for a card being freed.
    static Overlay* attach(Control* card, const std::string& topic,
        const std::optional<nlohmann::json>& action = std::nullopt, const Options& options = {});
    static Overlay* overlay_of(Control* card);
};

class GameBadges::Overlay : public Control {
public:
    Overlay(Control& card, std::string topic, std::optional<int> action, const GameBadges::Options& options);

    Control* card() const { return m_card.get(); }
    const std::string& game_id() const { return m_game_id; }
    // The topic's action code; -1 when it has none (known once on screen
    // when attach was given no action).
    int action() const { return m_action; }
    bool show_pills() const { return m_show_pills; }
    bool hover_enabled() const { return m_hover_enabled; }
    Control* tooltip_host() const { return m_tooltip_host.get(); }
    ImageRect* badge() const { return m_badge.get(); }
    Control* pill_row() const { return m_pill_row.get(); }
    const std::vector<Control*>& pills() const { return m_pills; }
    const std::vector<Label*>& pill_labels() const { return m_pill_labels; }
    const std::vector<std::string>& tag_keys() const { return m_tag_keys; }
    bool pressing() const { return m_pressing; }
    double press_time() const { return m_press_time; }
    bool long_pressed() const { return m_long_pressed; }
    bool click_suppressed() const { return m_click_suppressed; }
    bool last_input_was_touch() const { return m_last_touch; }

    // Builds the badge when there is none yet (its art may have come since).
    void refresh();
    void layout_pills();
    std::string description() const;
    void show_tooltip();
    void hide_tooltip();

    void press_begin();
    void press_advance(double seconds);
    // True when the release ended a hold: its click is swallowed.
    bool press_end();
    void suppress_click();
    void restore_click();

protected:
    void on_enter() override;
    void on_exit() override;
    void on_update(double dt) override;

private:
    bool filter_card_input(const InputEvent& event);
    void build_pills();
    float text_width(const std::string& text, int size);

    Weak<Control> m_card;
    std::string m_game_id;
    int m_action = -1;
    bool m_action_known = false;
    bool m_show_pills = false;
    bool m_hover_enabled = true;
    Weak<Control> m_tooltip_host;
    Weak<ImageRect> m_badge;
    Weak<Control> m_pill_row;
    std::vector<Control*> m_pills;
    std::vector<Label*> m_pill_labels;
    std::vector<std::string> m_tag_keys;
    bool m_connected = false;
    Vec2 m_laid_out_size;
    bool m_pressing = false;
    double m_press_time = 0;
    bool m_long_pressed = false;
    bool m_click_suppressed = false;
    bool m_was_disabled = false;
    bool m_last_touch = false;
};

} // namespace tlw
