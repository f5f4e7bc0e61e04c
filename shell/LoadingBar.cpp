/*
 * Builds one of two bars and shows a value by changing one width. The constructor sets either
 * m_clip or m_plain_fill, never both; set_value() and fill_width() choose by m_clip and otherwise
 * use m_plain_fill unchecked, so that pairing has to hold.
 */
#include "shell/LoadingBar.h"

#include <algorithm>

namespace tlw {

LoadingBar::LoadingBar(
    std::string name, std::shared_ptr<Texture> frame, std::shared_ptr<Texture> fill, LoadingBarLook look)
    : Control(std::move(name))
    , m_look(look)
{
    set_pointer_policy(PointerPolicy::IGNORE);
    if (frame && fill) {
        set_size(look.frame_size);
        auto& back = add<ImageRect>("bar_frame", std::move(frame));
        back.set_size(look.frame_size);
        back.set_pointer_policy(PointerPolicy::IGNORE);
        // Half the spare room on each side: a 400 by 40 frame with a 380 by 20 fill gives an inset
        // of 10, 10.
        Vec2 inset { (look.frame_size.x - look.fill_size.x) / 2, (look.frame_size.y - look.fill_size.y) / 2 };
        m_clip = &add<Control>("bar_clip");
        m_clip->set_rect({ inset.x, inset.y, 0, look.fill_size.y });
        m_clip->set_clip_children(true);
        m_clip->set_pointer_policy(PointerPolicy::IGNORE);
        auto& art = m_clip->add<ImageRect>("bar_fill", std::move(fill));
        // The picture keeps its full size; only the window around it changes width.
        art.set_size(look.fill_size);
        art.set_pointer_policy(PointerPolicy::IGNORE);
    } else {
        set_size(look.plain_size);
        float radius = look.plain_size.y / 2;
        auto& track = add<RoundedPanel>("bar_track", Color { 0, 0, 0, 60 }, radius);
        track.set_size(look.plain_size);
        track.set_pointer_policy(PointerPolicy::IGNORE);
        m_plain_fill = &add<RoundedPanel>("bar_fill", Color::hex(0xe07a2f), radius);
        m_plain_fill->set_size({ 0, look.plain_size.y });
        m_plain_fill->set_pointer_policy(PointerPolicy::IGNORE);
    }
    set_value(0);
}

void LoadingBar::set_value(double value)
{
    m_value = std::clamp(value, 0.0, MAX_VALUE);
    // With fill art 380 wide, a value of 25 gives 0.25 and a window of 95.
    float fraction = static_cast<float>(m_value / MAX_VALUE);
    if (m_clip)
        m_clip->set_size({ m_look.fill_size.x * fraction, m_look.fill_size.y });
    else
        m_plain_fill->set_size({ m_look.plain_size.x * fraction, m_look.plain_size.y });
}

float LoadingBar::fill_width() const { return m_clip ? m_clip->size().x : m_plain_fill->size().x; }

} // namespace tlw
