/*
 * Flips a button's state on each press, then emits it, so listeners find is_on() already updated.
 */
#include "runtime/Toggle.h"

namespace tlw {

Toggle::Toggle() = default;

Toggle::Toggle(std::string name, std::string text, bool on)
    : Button(std::move(name), std::move(text))
    , m_on(on)
{
}

void Toggle::on_pressed()
{
    m_on = !m_on;
    toggled.emit(m_on);
}

} // namespace tlw
