#pragma once
// LayoutTarget: one target placed by the layout-preview tool: its picture
// in a box centred on its position, grown from 10 % to full over 0.2 s,
// rocked when it sways, moved in a straight line when it travels, and
// faded out over 0.5 s once it leaves. Driven by its own frame time, so a
// fixed frame step gives the same motion on every run.

#include "runtime/Control.h"

#include <memory>

namespace tlw {

class Texture;

struct TargetMotion {
    Vec2 from; // screen position, y down
    Vec2 to; // where a travelling target ends; `from` when it stands
    double travel_seconds = 0; // 0: it stands
    double stay_seconds = 6; // a standing target leaves after this
    float sway_degrees = 0; // the rocking angle; 0: no rocking
};

class LayoutTarget : public Control {
public:
    static constexpr double GROW_SECONDS = 0.2;
    static constexpr double FADE_SECONDS = 0.5;
    static constexpr double SWAY_HALF_SECONDS = 0.5;

    LayoutTarget(std::shared_ptr<Texture> texture, Vec2 box, TargetMotion motion);

    bool is_alive() const { return m_alive; }
    Vec2 centre() const { return m_centre; }
    Vec2 box() const { return m_box; }
    // Marks it dead and fades it out (nothing when already dead).
    void leave();
    // Whether its box overlaps a box centred at `centre`, strictly on both axes.
    bool overlaps(Vec2 centre, Vec2 box) const;

protected:
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    void place();

    std::shared_ptr<Texture> m_texture;
    Vec2 m_box;
    TargetMotion m_motion;
    Vec2 m_centre;
    double m_age = 0;
    double m_fade = 0;
    bool m_alive = true;
};

} // namespace tlw
