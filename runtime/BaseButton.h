#pragma once
// BaseButton: the press logic that Button, Toggle and ImageButton share. A
// press (mouse button or finger) on the control holds it down; the release
// over the control emits `pressed`, a release elsewhere just lets go. A
// disabled button takes the pointer but does nothing with it.

#include "runtime/Control.h"
#include "runtime/Signal.h"

namespace tlw {

class BaseButton : public Control {
public:
    BaseButton();
    explicit BaseButton(std::string name);

    void set_disabled(bool disabled);
    bool is_disabled() const { return m_disabled; }
    // Held down by a pointer right now.
    bool is_held() const { return m_held; }

    Signal<> pressed;

protected:
    bool on_gui_input(const InputEvent& event) override;
    // Called on a completed press, before `pressed` is emitted.
    virtual void on_pressed() { }

private:
    bool m_disabled = false;
    bool m_held = false;
    int64_t m_pointer = -1; // -1 the mouse, else the finger holding it
};

} // namespace tlw
