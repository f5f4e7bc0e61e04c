#pragma once
// BadgeTooltip: the one description bubble that every game card shares. A
// global service made by app/ that holds a weak handle to the current bubble
// (`Tip`, a control named "BadgeTooltip" that ignores the pointer): instance()
// creates it under a host the first time a card asks and gives the same one
// afterwards while it is on screen; showing and hiding only change its text,
// size, position and visibility; reset() discards it (freed at the frame's
// end) and forgets it, which the game room does when it is left. Without the
// service no tooltip shows, silently. Main thread only.

#include "runtime/Control.h"
#include "runtime/Lifetime.h"
#include "runtime/Service.h"

#include <string>

namespace tlw {

class Label;

class BadgeTooltip : public Service {
public:
    static constexpr float MARGIN = 8;
    static constexpr Vec2 PAD { 32, 20 };
    static constexpr float MAX_WIDTH_RATIO = 0.8f;
    static constexpr int FONT_SIZE = 24;
    static constexpr Color BG_COLOR { 18, 23, 28, 240 }; // 0.07, 0.09, 0.11, alpha 0.94
    static constexpr Color TEXT_COLOR { 255, 255, 255, 255 };
    static constexpr const char* NODE_NAME = "BadgeTooltip";
    // Without a font, text measures this much a character wide, and a line this high.
    static constexpr float NO_FONT_CHAR_WIDTH = 0.6f * FONT_SIZE;
    static constexpr float NO_FONT_LINE_HEIGHT = 1.2f * FONT_SIZE;

    class Tip;

    BadgeTooltip() = default;
    BadgeTooltip(const BadgeTooltip&) = delete;
    BadgeTooltip& operator=(const BadgeTooltip&) = delete;

    // The bubble: the current one while it is on screen, whatever host is
    // asked for; else a new one under `host`; null without a usable host.
    Tip* instance(Control* host);
    Tip* current() const;
    bool is_showing() const;
    void hide_current();
    void reset();

    // The topmost control among `node` and its ancestors; null when none.
    static Control* default_host(Node& node);
    // Where a bubble of `bubble` size goes for a card rectangle, in a host
    // of `host` size: centred above the card, kept MARGIN from the left and
    // right edges, below the card when it would come nearer the top than that.
    static Vec2 place(Vec2 bubble, const Rect& card, Vec2 host);

private:
    Weak<Tip> m_current;
};

class BadgeTooltip::Tip : public Control {
public:
    Tip();

    // Shows `text` for a card rectangle in the parent's coordinates; a blank
    // text hides the bubble instead.
    void show_for(const std::string& text, const Rect& card);
    void hide_tip();
    Label* label() const { return m_label; }

protected:
    void on_enter() override;

private:
    Vec2 host_size() const;
    Vec2 measure(const std::string& text) const;
    float wrapped_height(const std::string& text, float width) const;
    bool has_font() const;
    void fit_children();

    bool m_built = false;
    Control* m_background = nullptr;
    Label* m_label = nullptr;
};

} // namespace tlw
