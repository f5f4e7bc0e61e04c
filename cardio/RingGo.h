#pragma once
// RingGo: the go ring "ring_go", a round GO coin inside a countdown ring that
// starts the next game by itself when the time runs out. The caller sets its
// size before adding it (the cardio steps use 320 x 320). The pointer goes
// through except over the coin. The countdown advances in the element's own
// update, so a whole-app pause holds it.
//
// Drawn about the centre (r = half the width): when lit, a glow of six
// circles under the coin; the coin ("Go_orange" of "Button", optional; an
// empty button without it), grey-tinted when unlit; a track of radius r + 22
// and width 7, with the time left as an orange arc from the top clockwise.

#include "runtime/Control.h"
#include "runtime/Signal.h"

#include <functional>
#include <memory>
#include <string>

namespace tlw {

class BaseButton;
class Label;
class Texture;

class RingGo : public Control {
public:
    static constexpr const char* ART_CATEGORY = "Button";
    static constexpr const char* ART_NAME = "Go_orange";
    static constexpr double MIN_SEC = 0.1;

    RingGo();
    ~RingGo() override;

    double total_sec = 0;
    double left_sec = 0;
    bool running = false;
    // A text element of the caller and what it shows for the whole seconds left.
    Label* caption = nullptr;
    std::function<std::string(int)> caption_fmt;

    bool is_lit() const { return m_lit; }
    void set_lit(bool lit) { m_lit = lit; }

    void start(double seconds);
    void stop();
    // Adds time in any state; restarts nothing.
    void extend(double seconds);
    // The time left, rounded up to whole seconds.
    int seconds_left() const;

    BaseButton& coin() const { return *m_coin; }
    bool has_coin_art() const { return m_coin_art != nullptr; }

    Signal<> go_pressed;
    // The countdown reached 0; once per start.
    Signal<> finished;

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    void update_caption();

    BaseButton* m_coin = nullptr;
    std::shared_ptr<Texture> m_coin_art;
    bool m_lit = true;
};

} // namespace tlw
