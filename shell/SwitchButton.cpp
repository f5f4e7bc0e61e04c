/*
 * Stacks two pictures in a square and flips the upper one on each press; the state changes before
 * `toggled` goes out, so a listener already reads the new value from is_on().
 */
#include "shell/SwitchButton.h"

namespace tlw {

SwitchButton::SwitchButton(std::shared_ptr<Texture> background, std::shared_ptr<Texture> check_mark, bool on, float box)
    : BaseButton("switch")
{
    // The mark's numbers below are for a 50-pixel box: a box of 100 gives k = 2 and a mark 90 by
    // 76.
    float k = box / 50.0f;
    set_size({ box, box });
    auto& back = add<ImageRect>("switch_bg", std::move(background));
    back.set_size({ box, box });
    back.set_pointer_policy(PointerPolicy::IGNORE);
    // The mark's centre sits 0.2k right of and 3.1k above the box's centre.
    m_check = &add<ImageRect>("switch_on", std::move(check_mark));
    m_check->set_rect({ 2.7f * k, 2.9f * k, 45.0f * k, 38.0f * k });
    m_check->set_pointer_policy(PointerPolicy::IGNORE);
    set_on(on);
}

void SwitchButton::set_on(bool on)
{
    m_on = on;
    m_check->set_visible(on);
}

void SwitchButton::on_pressed()
{
    set_on(!m_on);
    toggled.emit(m_on);
}

} // namespace tlw
