/*
 * Rewrites a countdown label from its translated template on each unpaused frame until the time
 * limit is passed.
 */
#include "game/AutoReturn.h"

#include "runtime/App.h"
#include "shell/I18n.h"

#include <cmath>

namespace tlw {

AutoReturn::AutoReturn()
    : Label("AutoReturn")
{
}

// Truncation shows 59 as soon as 59.98 seconds remain, and 0 through the whole last second.
int AutoReturn::seconds_left() const { return static_cast<int>(std::trunc(gap_time - cum_time)); }

void AutoReturn::refresh()
{
    std::string text = app() != nullptr ? I18n::text(*app(), key, fallback) : fallback;
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(seconds_left()));
    set_text(std::move(text));
}

void AutoReturn::on_enter() { refresh(); }

void AutoReturn::on_update(double dt)
{
    if (m_fired || app()->is_paused())
        return;
    refresh();
    cum_time += dt;
    if (cum_time > gap_time) {
        // Set before emitting, so a handler that reads fired() already gets true.
        m_fired = true;
        timesup.emit();
    }
}

} // namespace tlw
