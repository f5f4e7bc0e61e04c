/*
 * Places visible child controls one after another in a single pass, using "along" for the running
 * position and "across" for the widest extent on the other axis. Updating and drawing both run the
 * same arrange().
 */
#include "runtime/BoxContainer.h"

#include <algorithm>
#include <vector>

namespace tlw {

BoxContainer::BoxContainer(std::string name, bool horizontal)
    : Control(std::move(name))
    , m_horizontal(horizontal)
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

void BoxContainer::arrange()
{
    std::vector<Control*> items;
    for (auto& child : children())
        if (auto* control = dynamic_cast<Control*>(child.get()); control && control->is_visible())
            items.push_back(control);
    float across = 0, along = 0;
    for (Control* c : items)
        across = std::max(across, m_horizontal ? c->size().y : c->size().x);
    // A box that keeps its own size aligns within that size, or within the largest child if that
    // is bigger.
    if (!m_fit)
        across = std::max(across, m_horizontal ? size().y : size().x);
    for (size_t i = 0; i < items.size(); ++i) {
        Control* c = items[i];
        float own = m_horizontal ? c->size().y : c->size().x;
        // With across 100 and a child of 40, START gives 0, CENTER 30 and END 60.
        float offset = m_align == BoxAlign::START ? 0 : m_align == BoxAlign::CENTER ? (across - own) / 2 : across - own;
        c->set_position(m_horizontal ? Vec2 { along, offset } : Vec2 { offset, along });
        along += m_horizontal ? c->size().x : c->size().y;
        if (i + 1 < items.size())
            along += m_separation;
    }
    if (m_fit)
        set_size(m_horizontal ? Vec2 { along, across } : Vec2 { across, along });
}

void BoxContainer::on_update(double dt)
{
    (void)dt;
    arrange();
}

void BoxContainer::on_draw(Canvas& canvas)
{
    (void)canvas;
    arrange();
}

} // namespace tlw
