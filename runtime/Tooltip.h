#pragma once
// Tooltip: a short help text for any control. Tooltip::attach(control, text)
// puts a tooltip node under the control; when the mouse rests on the control
// for `delay` seconds, the text shows in a small box below the pointer, on
// an overlay layer above every other (kept inside the canvas). It goes when
// the mouse leaves or presses, and with the control. Touch shows no tooltip.

#include "runtime/Node.h"

#include <string>

namespace tlw {

class Control;
class Panel;

class Tooltip : public Node {
public:
    static constexpr int LAYER = 98;
    static constexpr double DEFAULT_DELAY = 0.6; // seconds

    // The control's tooltip, made on first use; the text is replaced.
    static Tooltip& attach(Control& control, std::string text);
    // The control's tooltip, or null.
    static Tooltip* of(Control& control);

    explicit Tooltip(std::string text);
    ~Tooltip() override;

    const std::string& text() const { return m_text; }
    void set_text(std::string text);
    void set_delay(double seconds) { m_delay = seconds; }
    bool is_showing() const { return bool(m_box); }

protected:
    void on_enter() override;
    void on_exit() override;
    void on_update(double dt) override;

private:
    Control* owner() const;
    void show(Vec2 at);
    void hide();

    std::string m_text;
    double m_delay = DEFAULT_DELAY;
    double m_rested = 0;
    Vec2 m_last_mouse;
    bool m_moved = false; // the mouse has moved since it came to this control
    bool m_suppressed = false; // pressed: no tooltip until the mouse leaves
    Weak<Panel> m_box;
};

} // namespace tlw
