/*
 * Picks a camera picture each frame, places it mirrored on the canvas and fades it by the age of
 * the last one. on_update() tries the sensor first and, only if that gives nothing and dev_legacy
 * is set, the developer file. Both paths stamp m_last_picture and end in place(), which sets
 * texture, size, position and scale together. The toon path adds a CPU pass whose result is cached
 * by a key.
 */
#include "sensing/MatteView.h"

#include "common/Sensor.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Log.h"
#include "runtime/Texture.h"
#include "sensing/RawFrame.h"
#include "shell/GS.h"
#include "shell/Paths.h"

#include <SDL.h>

#include <algorithm>

namespace tlw {

namespace {

void sample_linear(const std::shared_ptr<Texture>& texture)
{
    if (texture && texture->sdl_texture())
        SDL_SetTextureScaleMode(texture->sdl_texture(), SDL_ScaleModeLinear);
}

} // namespace

std::optional<ToonLook> MatteView::toon_variant(std::string_view name)
{
    // The match is exact and case-sensitive: "A" finds a look, while "a", "AB" and empty text give
    // none.
    if (name.size() != 1)
        return std::nullopt;
    for (const ToonVariant& v : TOON_VARIANTS)
        if (v.letter == name[0])
            return v.look;
    return std::nullopt;
}

Rect MatteView::placement(const Rect& box, bool y_up)
{
    // For the box (0.1, 0.2, 0.3, 0.5) with y_up, the top is 0.3 * 1080 = 324, the width 576 and
    // the unmirrored left 192, so the mirrored left is 1920 - 192 - 576 = 1152.
    const float top = y_up ? (1 - box.y - box.h) * H : box.y * H;
    const float width = box.w * W;
    const float left = box.x * W;
    return { W - left - width, top, width, box.h * H };
}

MatteView::MatteView()
    : BodyView("matte_view")
{
    // The picture starts hidden and fully transparent; place() shows it and on_update() fades it
    // in.
    m_picture = &add<ImageRect>("picture");
    m_picture->set_pointer_policy(PointerPolicy::IGNORE);
    m_picture->set_opacity(0);
    m_picture->hide();
}

MatteView::~MatteView() = default;

void MatteView::set_points(std::span<const Vec2> points) { (void)points; }

void MatteView::on_enter()
{
    if (m_entered)
        return;
    m_entered = true;
    m_sensor = app()->service<Sensor>();
    const auto* gs = app()->service<GS>();
    // The assignment inside the condition is intended: m_toon stays empty unless the configured
    // name matches a variant, and take_sensor_picture() uses that to choose its path.
    if (gs && (m_toon = toon_variant(gs->toon_variant))) {
        Log::info("[MatteView] toon variant %s levels=%g saturation=%g edge_strength=%g softness=%g brightness=%g",
            gs->toon_variant.c_str(), m_toon->levels, m_toon->saturation, m_toon->edge_strength, m_toon->softness,
            m_toon->brightness);
    }
    Log::info("[MatteView] %s", MAP_VERSION);
}

void MatteView::on_update(double dt)
{
    if (!take_sensor_picture()) {
        const auto* gs = app()->service<GS>();
        if (gs && gs->dev_legacy)
            take_developer_picture();
    }
    // The age is read after both attempts, so a picture taken in this frame counts as fresh. At 60
    // frames a second the opacity step is 0.05, and the min and max stop it at the target.
    const double staleness = app()->time() - m_last_picture;
    const float target = staleness < OPAQUE_SECONDS ? 1.0f : 0.0f;
    const float step = float(FADE_PER_SECOND * dt);
    const float opacity = m_picture->opacity();
    m_picture->set_opacity(target > opacity ? std::min(target, opacity + step) : std::max(target, opacity - step));
    if (m_picture->opacity() <= 0.01f && staleness > HIDE_SECONDS)
        m_picture->hide();
}

int MatteView::choose_slot() const
{
    // The preferred slot counts only while it has a user; otherwise the lowest occupied slot is
    // shown.
    if (m_preferred_slot >= 0 && m_sensor->get_user_index(m_preferred_slot) >= 0)
        return m_preferred_slot;
    for (int slot = 0; slot < m_sensor->MAX_USERS; ++slot)
        if (m_sensor->get_user_index(slot) >= 0)
            return slot;
    return -1;
}

bool MatteView::take_sensor_picture()
{
    if (!m_sensor || !m_sensor->is_active())
        return false;
    const int slot = choose_slot();
    if (slot < 0)
        return false;
    // The full box remains for the colour frame, and for a crop whose rectangle has no area.
    Rect box { 0, 0, 1, 1 };
    std::shared_ptr<Texture> texture;
    // The toon look works on the pictures themselves; a new frame of the
    // channel (or another slot or source) is shaded once.
    if (m_toon) {
        // Multiplying by 32 leaves room for the slot in the key, with 31 marking the whole colour
        // frame. At frame count 10, slot 2 gives 322 and the colour frame 351, so a change of slot
        // or source is shaded anew.
        const int64_t frame = m_sensor->frames_received() * 32;
        if (const Image* crop = m_sensor->crop_frame(slot)) {
            texture = toon_texture(*crop, frame + slot);
            const Rect r = m_sensor->get_crop_rect(slot);
            if (r.w > 0 && r.h > 0)
                box = r;
        } else if (m_sensor->has_matte()) {
            if (const Image* colour = m_sensor->color_frame())
                texture = toon_texture(*colour, frame + 31);
        }
    } else if ((texture = m_sensor->get_crop_texture(slot))) {
        const Rect r = m_sensor->get_crop_rect(slot);
        if (r.w > 0 && r.h > 0)
            box = r;
    } else if (m_sensor->has_matte()) {
        texture = m_sensor->get_color_texture();
    }
    // Leaving before the timestamp is set lets the fade go on, and a zero size would otherwise
    // become a divisor in place().
    if (!texture || texture->width() == 0 || texture->height() == 0)
        return false;
    m_shown_slot = slot;
    m_last_picture = app()->time();
    place(texture, box, true);
    return true;
}

std::shared_ptr<Texture> MatteView::toon_texture(const Image& picture, int64_t key)
{
    // The texture is checked as well as the key, so a failed upload is tried again on the next
    // call.
    if (key == m_toon_key && m_toon_texture)
        return m_toon_texture;
    if (!app()->canvas() || picture.is_empty())
        return nullptr;
    m_toon->apply(picture, m_toon_image);
    m_toon_texture = RawFrame::apply(*app()->canvas(), m_toon_texture, m_toon_image);
    m_toon_key = key;
    return m_toon_texture;
}

bool MatteView::take_developer_picture()
{
    auto* paths = app()->service<Paths>();
    if (!paths || paths->LIVE.empty())
        return false;
    // Between new sequence numbers the poll gives nothing; the last texture then stays in place
    // and ages through m_last_picture.
    auto frame = RawFrame::poll(paths->LIVE + "/matte.raw", m_matte_seq);
    if (!frame)
        return false;
    m_matte_seq = frame->seq;
    m_last_picture = app()->time();
    if (!app()->canvas())
        return false;
    m_developer_texture = RawFrame::apply(*app()->canvas(), m_developer_texture, frame->img);
    if (!m_developer_texture)
        return false;
    m_shown_slot = -1;
    // Boxes in the file measure y from the top, unlike the sensor's crop rectangles.
    place(m_developer_texture, frame->box, false);
    return true;
}

void MatteView::place(const std::shared_ptr<Texture>& texture, const Rect& box, bool y_up)
{
    sample_linear(texture);
    m_picture->set_texture(texture);
    const Vec2 size = texture->size();
    m_placed = placement(box, y_up);
    m_picture->set_size(size);
    // The centre pivot lets the negative x scale flip the picture without moving it. A texture 300
    // pixels wide shown 576 wide gets an x scale of -1.92.
    m_picture->set_pivot(size * 0.5f);
    m_picture->set_position(m_placed.center());
    m_picture->set_scale({ -(m_placed.w / size.x), m_placed.h / size.y });
    m_picture->show();
}

} // namespace tlw
