#pragma once
// Keyboard focus moving between controls: Tab goes to the next focusable
// control of the same root (the screen or an overlay layer) in tree order,
// Shift+Tab to the one before, wrapping around. Hidden controls and controls
// held by the pause are passed over.

namespace tlw {

class Control;
struct InputEvent;

// Moves the focus on from `from`; false when no other control takes it.
bool move_focus(Control& from, bool backwards);

// Handles Tab and Shift+Tab for a focused control; true when it was one.
bool handle_focus_keys(Control& focused, const InputEvent& event);

} // namespace tlw
