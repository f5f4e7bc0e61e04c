#pragma once
// Control: a node with a rectangle (0, 0, size) in its own coordinates that
// takes pointer input. The App hit-tests controls from the topmost layer down
// and, within a layer, from the last drawn to the first, and offers the event
// to each control under the pointer in that order:
//   PointerPolicy::STOP          the control gets the event and it stops there;
//   PointerPolicy::PASS_THROUGH  the control gets it; if it does not handle it,
//                                the control below gets it next;
//   PointerPolicy::IGNORE        the control never gets pointer events (its
//                                children still may).
// A control that handles a press keeps the pointer (that mouse button or that
// finger) until release, so it sees the moves and the release even outside.
// Hidden controls and controls held by the pause take no input.
//
// Input filters (add_input_filter) see each event of the control before the
// control acts on it; a filter that answers true marks the event handled, and
// the control and `input_event` never see it. The App also tells a control
// when the mouse comes over it and when it leaves (`mouse_entered`,
// `mouse_exited`): the hovered control is the topmost one under the mouse
// that takes pointer input, worked out again after every mouse event.

#include "runtime/Node.h"
#include "runtime/Signal.h"

#include <functional>
#include <vector>

namespace tlw {

enum class PointerPolicy { STOP, PASS_THROUGH, IGNORE };

class Control : public Node {
public:
    Control();
    explicit Control(std::string name);

    Vec2 size() const { return m_size; }
    void set_size(Vec2 size) { m_size = size; }
    // Position and size at once, in the parent's coordinates.
    void set_rect(const Rect& rect)
    {
        set_position(rect.position());
        m_size = rect.size();
    }
    Rect rect() const { return { position().x, position().y, m_size.x, m_size.y }; }
    Vec2 clip_size() const override { return m_size; }

    PointerPolicy pointer_policy() const { return m_pointer_policy; }
    void set_pointer_policy(PointerPolicy policy) { m_pointer_policy = policy; }

    // Whether a point in design pixels lies inside the control's rectangle.
    bool has_point(Vec2 global_point) const;

    // Keyboard focus: key and text events go to the focused control first.
    void set_focusable(bool focusable) { m_focusable = focusable; }
    bool is_focusable() const { return m_focusable; }
    void grab_focus();
    void release_focus();
    bool has_focus() const;

    // Called for each pointer event offered to the control (and for key and
    // text events while it has focus); true when handled. `input_event` sees
    // every such event too; a STOP control ends the event's way either way.
    bool gui_input(const InputEvent& event);
    Signal<const InputEvent&> input_event;

    // A filter that sees the control's events first, until `owner` ends;
    // true marks the event handled, so the control does not act on it.
    using InputFilter = std::function<bool(const InputEvent&)>;
    void add_input_filter(LifetimeObserver owner, InputFilter filter);

    // The mouse came over the control, or left it.
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    // Whether the mouse is over this control now (it is the hovered control).
    bool is_hovered() const;

protected:
    virtual bool on_gui_input(const InputEvent& event)
    {
        (void)event;
        return false;
    }
    virtual void on_focus_changed(bool focused) { (void)focused; }
    // Offered each pointer event bound for a control inside this one (nearest
    // ancestor first) before that control gets it. True takes the event and,
    // from then on, the pointer: the inner control that held it gets a release
    // far outside itself, so it lets go without acting (a scroll container
    // taking over a drag that began on a button).
    virtual bool on_descendant_pointer(const InputEvent& event)
    {
        (void)event;
        return false;
    }

private:
    friend class App;
    struct Filter {
        LifetimeObserver owner;
        InputFilter fn;
    };
    bool run_filters(const InputEvent& event);

    Vec2 m_size;
    std::vector<Filter> m_filters;
    PointerPolicy m_pointer_policy = PointerPolicy::STOP;
    bool m_focusable = false;
};

} // namespace tlw
