#pragma once
// SwitchButton: the app's on/off switch, a flat square toggle drawn from the
// UI art (a background and a check mark). Each completed press flips it and
// emits `toggled` with the new state; the check mark shows exactly while it
// is on. UiSkin::switch_button makes it.

#include "runtime/BaseButton.h"
#include "runtime/ImageRect.h"
#include "runtime/Signal.h"

namespace tlw {

class SwitchButton : public BaseButton {
public:
    SwitchButton(std::shared_ptr<Texture> background, std::shared_ptr<Texture> check_mark, bool on, float box);

    bool is_on() const { return m_on; }
    // Changes the state without a signal.
    void set_on(bool on);
    const ImageRect& check_mark() const { return *m_check; }

    Signal<bool> toggled;

protected:
    void on_pressed() override;

private:
    bool m_on = false;
    ImageRect* m_check = nullptr;
};

} // namespace tlw
