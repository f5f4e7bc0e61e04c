/*
 * Loads the two bar pictures once, when the element enters the tree, and afterwards only moves and
 * shows or hides them. on_update compares the scroll area's rectangle, heights and scroll value
 * with those noted by the last refresh, and calls refresh when one differs. The area is held
 * weakly, so the bar simply stops following once the area is gone.
 */
#include "room/RoomScrollBar.h"

#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/NinePatch.h"
#include "runtime/ScrollContainer.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

// A missing or non-numeric member counts as no margin on that side.
float border_value(const nlohmann::json& border, const char* key)
{
    auto it = border.find(key);
    return it != border.end() && it->is_number() ? it->get<float>() : 0.0f;
}

} // namespace

std::optional<RoomScrollBar::Art> RoomScrollBar::load_art(App& app, const std::string& name)
{
    const std::string file = UiSkin::file_path(app, "GameRoom", name);
    if (file.empty() || app.canvas() == nullptr)
        return std::nullopt;
    auto image = Image::load(file);
    if (!image)
        return std::nullopt;
    const float k = scale_for(image->width());
    // A picture 76 wide and 200 high gets k = 38 / 76 = 0.5 and becomes 38 x 100. The floor of 2
    // keeps a very flat picture from rounding down to no height.
    const int height = std::max(2, int(std::lround(float(image->height()) * k)));
    Image scaled = image->resized(int(WIDTH), height, ResizeFilter::LANCZOS);
    auto texture = Texture::from_image(*app.canvas(), scaled);
    if (!texture)
        return std::nullopt;
    Art art;
    art.texture = *texture;
    art.size = { WIDTH, float(height) };
    nlohmann::json entry = UiSkin::entry(app, "GameRoom", name);
    const nlohmann::json border = entry.is_object() && entry.contains("border") ? entry["border"] : nlohmann::json::object();
    // Margins are pixels of the picture, so they shrink by the same k: a border of 12 becomes 6 at
    // k = 0.5. The members x, y, z, w mean left, bottom, right, top.
    if (border.is_object()) {
        art.margins.left = std::round(border_value(border, "x") * k);
        art.margins.bottom = std::round(border_value(border, "y") * k);
        art.margins.right = std::round(border_value(border, "z") * k);
        art.margins.top = std::round(border_value(border, "w") * k);
    }
    return art;
}

Rect RoomScrollBar::grabber_rect(const Rect& area, float minimum, float maximum, float page, float value)
{
    const float h = area.h;
    const float span = std::max(1.0f, maximum - minimum);
    // The share of the content in view sets the height: h = 400, page = 400 and span = 1000 give
    // 160. The lower bound is min(WIDTH, h) because std::clamp needs its lower bound no greater
    // than its upper, even in an area under 38 high.
    const float grab_h = std::clamp(h * page / span, std::min(WIDTH, h), h);
    const float travel = std::max(0.0f, span - page);
    // Continuing that example, travel is 600, so a value of 300 gives f = 0.5 and the grabber
    // starts 0.5 * (400 - 160) = 120 below the area's top. Content that fits has no travel and
    // stays at the top.
    const float f = travel > 0 ? std::clamp((value - minimum) / travel, 0.0f, 1.0f) : 0.0f;
    return { area.x + area.w - WIDTH, area.y + f * (h - grab_h), WIDTH, grab_h };
}

RoomScrollBar::RoomScrollBar(ScrollContainer& area)
    : Control("scrollbar")
    , m_area(area.weak_as<ScrollContainer>())
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

void RoomScrollBar::on_enter()
{
    if (m_built)
        return;
    // Set before loading, so missing art is not looked up again on a later entry.
    m_built = true;
    auto track = load_art(*app(), "ScrollingBarVertBG");
    if (!track)
        return;
    m_track = &add<NinePatch>("bar_track", track->texture, track->margins);
    m_track->set_pointer_policy(PointerPolicy::IGNORE);
    if (auto grab = load_art(*app(), "ScrollingBarVertFill")) {
        m_grabber = &add<NinePatch>("bar_grab", grab->texture, grab->margins);
        m_grabber->set_pointer_policy(PointerPolicy::IGNORE);
    }
    refresh();
}

void RoomScrollBar::on_update(double)
{
    ScrollContainer* area = m_area.get();
    if (!area || !m_track)
        return;
    const Vec2 range { area->content_size().y, area->viewport_size().y };
    if (area->rect() != m_last_area || range != m_last_range || area->scroll().y != m_last_value)
        refresh();
}

void RoomScrollBar::refresh()
{
    ScrollContainer* area = m_area.get();
    if (!area || !m_track)
        return;
    // These three must cover what on_update compares; a value left out here would cause a refresh
    // every frame.
    m_last_area = area->rect();
    m_last_range = { area->content_size().y, area->viewport_size().y };
    m_last_value = area->scroll().y;
    const bool shown = area->max_scroll().y > 0;
    m_track->set_visible(shown);
    // The area's own rectangle is used for a child of this bar, so the bar's origin has to
    // coincide with the origin of the area's parent.
    m_track->set_rect(track_rect(m_last_area));
    if (!m_grabber)
        return;
    m_grabber->set_visible(shown);
    m_grabber->set_rect(grabber_rect(m_last_area, 0, m_last_range.x, m_last_range.y, m_last_value));
}

} // namespace tlw
