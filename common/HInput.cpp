/*
 * Runs a small cycle in update(): wait, open the reader, check the heartbeat, then emit what was
 * polled. m_open and m_retry hold its state, and reconnect() resets both. The axes are computed on
 * request and do not depend on the reader.
 */
#include "common/HInput.h"

#include <SDL.h>

#include <algorithm>

namespace tlw {

namespace {

bool sdl_key_down(int32_t key)
{
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // SDL's state array is indexed by scancode, not key code, hence the conversion and the bounds
    // check.
    const SDL_Scancode code = SDL_GetScancodeFromKey(key);
    return state && code > 0 && code < count && state[code] != 0;
}

} // namespace

HInput::HInput(zysb::ObjectPtr<zysb::ZyibReader> reader, KeyState keys, ActionStrength actions)
    : m_reader(std::move(reader))
    , m_keys(keys ? std::move(keys) : KeyState(sdl_key_down))
    , m_actions(std::move(actions))
{
}

void HInput::update(double dt)
{
    if (!m_reader)
        return;
    if (!m_open) {
        m_retry -= dt;
        if (m_retry > 0)
            return;
        // Set before the attempt, so it spaces out failed tries and still stands when a stale
        // reader is closed later, which delays the reopening by 1.5 s.
        m_retry = RETRY_SECONDS;
        m_open = m_reader->open("");
        if (!m_open)
            return;
    }
    if (m_reader->heartbeat_age() > STALE_SECONDS) {
        m_reader->close();
        m_open = false;
        return;
    }
    for (const auto& e : m_reader->poll()) {
        ++m_events;
        action.emit(ActionEvent { e.person_id, e.name, e.stage, e.progress, e.value });
    }
}

void HInput::reconnect()
{
    if (m_open)
        m_reader->close();
    m_open = false;
    m_retry = 0;
}

bool HInput::is_action_source_active() const { return m_open && m_reader->heartbeat_age() < STALE_SECONDS; }

int64_t HInput::dropped() const
{
    return m_reader && m_reader->has_operation("dropped") ? m_reader->dropped() : 0;
}

double HInput::axis(std::string_view minus_action, std::string_view plus_action, int32_t minus_key, int32_t plus_key,
    int32_t minus_arrow, int32_t plus_arrow) const
{
    if (m_actions) {
        // Once the minus action is defined the keys are ignored, and an undefined plus action
        // counts as 0.
        if (auto minus = m_actions(minus_action)) {
            const double plus = m_actions(plus_action).value_or(0.0);
            return std::clamp(plus - *minus, -1.0, 1.0);
        }
    }
    auto held = [&](int32_t key) { return m_keys(key) ? 1.0 : 0.0; };
    // Opposite keys cancel out; D with the right arrow gives 2, cut to 1.
    return std::clamp(held(plus_key) - held(minus_key) + held(plus_arrow) - held(minus_arrow), -1.0, 1.0);
}

double HInput::axis_lr(int person_id) const
{
    if (person_id != 0)
        return 0.0;
    return axis("tlw_left", "tlw_right", SDLK_a, SDLK_d, SDLK_LEFT, SDLK_RIGHT);
}

double HInput::axis_ud(int person_id) const
{
    if (person_id != 0)
        return 0.0;
    return axis("tlw_down", "tlw_up", SDLK_s, SDLK_w, SDLK_DOWN, SDLK_UP);
}

} // namespace tlw
