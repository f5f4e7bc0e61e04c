#pragma once
// ReplayTimeline: the replay lab's timeline: second ticks, one band per
// visible lane with its judged events as bars, the developer's marks row,
// a legend and the white cursor at the current frame. A press of any mouse
// button (the wheel too), or a move while the left button is held, asks to
// seek to the frame under the pointer. Needs at least two frames.

#include "runtime/Control.h"

#include <functional>

namespace tlw {

class ReplayLabSession;

class ReplayTimeline : public Control {
public:
    ReplayTimeline(const ReplayLabSession& session, std::function<int()> current);

    std::function<void(int)> on_seek;

protected:
    bool on_gui_input(const InputEvent& event) override;
    void on_draw(Canvas& canvas) override;

private:
    void draw_legend(Canvas& canvas);

    const ReplayLabSession& m_session;
    std::function<int()> m_current;
    bool m_left_held = false;
};

} // namespace tlw
