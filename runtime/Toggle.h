#pragma once
// Toggle: a button that stays pressed in. Each completed press flips its
// state and emits `toggled` with the new state (and `pressed`, as any button);
// set_on() changes the state without a signal.

#include "runtime/Button.h"

namespace tlw {

class Toggle : public Button {
public:
    Toggle();
    explicit Toggle(std::string name, std::string text = {}, bool on = false);

    bool is_on() const { return m_on; }
    void set_on(bool on) { m_on = on; }

    Signal<bool> toggled;

protected:
    void on_pressed() override;
    bool looks_down() const override { return m_on || is_held(); }

private:
    bool m_on = false;
};

} // namespace tlw
