#pragma once
// PickScrollBar: the patient pick's drawn scroll bar. The scroll area's own
// bar keeps its slot for input but draws nothing; over that slot this element
// draws the UI art pack's track ("zozuradi/08_settings" "check_btn_bg",
// margins 40 % of its height, alpha 0.65) and grabber ("radio_btn", margins
// 45 % of its height), following the area's bar every frame. Made only when
// both pictures exist; ignores the pointer.

#include "runtime/Control.h"
#include "runtime/Lifetime.h"

namespace tlw {

class NinePatch;
class ScrollContainer;

class PickScrollBar : public Control {
public:
    static constexpr const char* CATEGORY = "zozuradi/08_settings";
    static constexpr const char* TRACK = "check_btn_bg";
    static constexpr const char* GRABBER = "radio_btn";
    static constexpr float TRACK_MARGIN = 0.40f;
    static constexpr float GRABBER_MARGIN = 0.45f;
    static constexpr float TRACK_ALPHA = 0.65f;

    // Adds the bar beside `area` (its sibling) when the art pack has both
    // pictures, and hides the area's own drawing; null otherwise.
    static PickScrollBar* attach(ScrollContainer& area);

    NinePatch* track() const { return m_track; }
    NinePatch* grabber() const { return m_grabber; }

protected:
    void on_update(double dt) override;

private:
    explicit PickScrollBar(ScrollContainer& area);
    void follow();

    Weak<ScrollContainer> m_area;
    NinePatch* m_track = nullptr;
    NinePatch* m_grabber = nullptr;
};

} // namespace tlw
