#pragma once
// InputEvent: one mouse, touch or key event, with positions in design pixels
// (the 1920x1080 canvas, letterboxing already removed).

#include "runtime/Geometry.h"

#include <cstdint>
#include <string>

namespace tlw {

enum class InputType {
    MOUSE_DOWN,
    MOUSE_UP,
    MOUSE_MOVE,
    MOUSE_WHEEL,
    TOUCH_DOWN,
    TOUCH_UP,
    TOUCH_MOVE,
    KEY_DOWN,
    KEY_UP,
    TEXT,
};

enum class MouseButton { NONE = 0, LEFT = 1, MIDDLE = 2, RIGHT = 3 };

struct InputEvent {
    InputType type = InputType::MOUSE_MOVE;
    Vec2 position;         // pointer events: where, in design pixels
    Vec2 delta;            // moves: since the last event; wheel: scroll steps
    MouseButton button = MouseButton::NONE;
    int64_t finger = 0;    // touch events: the finger's id
    int32_t key = 0;       // key events: the SDL key code (SDLK_ESCAPE, SDLK_F11, ...)
    uint16_t modifiers = 0;
    bool repeat = false;
    std::string text;      // TEXT: UTF-8 typed text

    bool is_pointer() const { return type <= InputType::TOUCH_MOVE; }
    bool is_press() const { return type == InputType::MOUSE_DOWN || type == InputType::TOUCH_DOWN; }
    bool is_release() const { return type == InputType::MOUSE_UP || type == InputType::TOUCH_UP; }
    bool is_move() const { return type == InputType::MOUSE_MOVE || type == InputType::TOUCH_MOVE; }
    bool is_touch() const { return type >= InputType::TOUCH_DOWN && type <= InputType::TOUCH_MOVE; }
    bool is_key() const { return type == InputType::KEY_DOWN || type == InputType::KEY_UP; }

    static InputEvent mouse(InputType type, Vec2 at, MouseButton button = MouseButton::LEFT)
    {
        InputEvent e;
        e.type = type;
        e.position = at;
        e.button = button;
        return e;
    }
    static InputEvent touch(InputType type, Vec2 at, int64_t finger = 0)
    {
        InputEvent e;
        e.type = type;
        e.position = at;
        e.finger = finger;
        return e;
    }
    static InputEvent key_event(InputType type, int32_t key)
    {
        InputEvent e;
        e.type = type;
        e.key = key;
        return e;
    }
};

} // namespace tlw
