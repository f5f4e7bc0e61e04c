/*
 * Draws the smoothed body and keeps a face picture and its ring placed on the head. set_points()
 * smooths the joints and then places the sprites, while on_update() only looks for a new face file
 * and on_draw() paints from the stored points. A new picture therefore gets its scale and becomes
 * visible at the next set_points(). Pictures arrive by set_live_face() or from the file, and the
 * latest one shown wins.
 */
#include "sensing/SkeletonView.h"

#include "platform/AppFolders.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/ImageRect.h"
#include "runtime/Texture.h"
#include "sensing/SkeletonGeometry.h"
#include "shell/Assets.h"
#include "shell/Paths.h"

#include <SDL.h>

namespace tlw {

namespace {

constexpr int HEAD = 3;

// SDL's renderer has no mipmaps: linear filtering, with the ring images
// painted at about the size they are shown.
void sample_linear(const std::shared_ptr<Texture>& texture)
{
    if (texture && texture->sdl_texture())
        SDL_SetTextureScaleMode(texture->sdl_texture(), SDL_ScaleModeLinear);
}

// Needs a sprite that already has a texture. The size is set first because the pivot is derived
// from it; with the pivot at the middle, the position is the sprite's centre and the rotation
// turns about it.
void centre_on(ImageRect& sprite, Vec2 at, float rotation, float scale)
{
    sprite.set_size(sprite.texture()->size());
    sprite.set_pivot(sprite.size() * 0.5f);
    sprite.set_position(at);
    sprite.set_rotation(rotation);
    sprite.set_scale({ scale, scale });
}

} // namespace

SkeletonView::SkeletonView()
    : BodyView("skeleton_view")
{
    m_face = &add<ImageRect>("face");
    m_ring = &add<ImageRect>("face_ring");
    for (ImageRect* sprite : { m_face, m_ring }) {
        // The sprites are decoration and must not take pointer input; they stay hidden until
        // place_face() has a body to put them on.
        sprite->set_pointer_policy(PointerPolicy::IGNORE);
        sprite->hide();
    }
}

SkeletonView::~SkeletonView() = default;

void SkeletonView::on_enter()
{
    // Entering again reuses what was loaded, while a ring that could not be loaded is still null
    // and is tried again.
    if (!m_ring->texture())
        m_ring->set_texture(ring_texture(FACE_RING));
    if (!m_joint_ring)
        m_joint_ring = ring_texture(JOINT_RING);
}

// Prefers the Assets service and decodes the file itself only when there is none. The result may
// be null, which the callers of the rings test before drawing.
std::shared_ptr<Texture> SkeletonView::ring_texture(const char* name)
{
    if (!app() || !app()->canvas())
        return nullptr;
    const std::string path = (AppFolders::resources() / name).string();
    std::shared_ptr<Texture> texture;
    if (auto* assets = app()->service<Assets>()) {
        texture = assets->tex_path(path);
    } else if (auto image = Image::load(path)) {
        auto made = Texture::from_image(*app()->canvas(), *image);
        texture = made ? *made : nullptr;
    }
    sample_linear(texture);
    return texture;
}

void SkeletonView::set_points(std::span<const Vec2> points)
{
    SkeletonGeometry::smooth(m_points, points);
    place_face();
}

// Needs m_points already smoothed. The easing advances once per call, not by elapsed time, so its
// speed follows the rate at which points arrive.
void SkeletonView::place_face()
{
    if (m_points.size() < SkeletonGeometry::POINTS) {
        m_face->hide();
        m_ring->hide();
        return;
    }
    const float raw_neck = SkeletonGeometry::raw_neck_length(m_points);
    // Zero means no neck measured yet, so the first value is taken whole; later ones close a tenth
    // of the gap, 40 towards 50 giving 41. The value outlives a lost body.
    m_neck = m_neck == 0.0f ? raw_neck : m_neck + (raw_neck - m_neck) * SkeletonGeometry::NECK_EASE;
    m_head_diameter = SkeletonGeometry::head_diameter(m_neck, SkeletonGeometry::shoulder_width(m_points));

    const float raw_rotation = SkeletonGeometry::raw_head_rotation(m_points);
    // Zero is a valid rotation (an upright head), so a separate flag, not the value, marks the
    // first measurement.
    m_rotation = m_has_rotation
        ? SkeletonGeometry::approach_angle(m_rotation, raw_rotation, SkeletonGeometry::ROTATION_EASE)
        : raw_rotation;
    m_has_rotation = true;

    const Vec2 head = m_points[HEAD];
    if (m_face->texture() && m_face->texture()->height() > 0) {
        // The picture's height is fitted to the head diameter: 160 px of head and a 320 px picture
        // give a scale of 0.5. The height test above keeps this from dividing by zero.
        centre_on(*m_face, head, m_rotation, m_head_diameter / static_cast<float>(m_face->texture()->height()));
        m_face->show();
    } else {
        m_face->hide();
    }
    if (m_ring->texture() && m_ring->texture()->height() > 0) {
        // The ring is 6 percent larger than the face, so it frames the picture.
        centre_on(*m_ring, head, m_rotation, 1.06f * m_head_diameter / static_cast<float>(m_ring->texture()->height()));
        m_ring->show();
    }
}

void SkeletonView::set_live_face(const Image* image)
{
    // A null or empty image leaves the current face in place; it does not clear it.
    if (!image || image->is_empty() || !app() || !app()->canvas())
        return;
    // The live picture and the file picture each have their own texture, so one source never
    // writes into the other's.
    m_live_texture = RawFrame::apply(*app()->canvas(), m_live_texture, *image);
    show_picture(m_live_texture);
}

void SkeletonView::show_picture(const std::shared_ptr<Texture>& texture)
{
    if (!texture)
        return;
    sample_linear(texture);
    m_face->set_texture(texture);
}

void SkeletonView::on_update(double dt)
{
    (void)dt;
    poll_face_file();
}

void SkeletonView::poll_face_file()
{
    auto* paths = app() ? app()->service<Paths>() : nullptr;
    // An empty folder would turn the path below into one at the file system's root.
    if (!paths || paths->LIVE.empty())
        return;
    // The last sequence number goes along so that poll can tell a new frame from the one already
    // shown.
    auto frame = RawFrame::poll(paths->LIVE + "/" + RawFrame::face_file_name(face_slot), m_face_seq);
    if (!frame)
        return;
    m_face_seq = frame->seq;
    if (!app()->canvas())
        return;
    m_file_texture = RawFrame::apply(*app()->canvas(), m_file_texture, frame->img);
    show_picture(m_file_texture);
}

void SkeletonView::on_draw(Canvas& canvas)
{
    if (m_points.size() < SkeletonGeometry::POINTS)
        return;
    for (const Capsule& c : SkeletonGeometry::capsules(m_points)) {
        const Color colour = c.trunk ? TRUNK : LIMB;
        canvas.fill_polygon(c.outline, colour);
        // The outline is cut off flat at both joints; the discs round the ends and cover the gaps
        // where bones meet.
        canvas.fill_circle(c.start, c.start_radius, colour);
        canvas.fill_circle(c.end, c.end_radius, colour);
    }
    if (m_joint_ring) {
        for (const JointRing& r : SkeletonGeometry::rings(m_points))
            canvas.draw_texture(*m_joint_ring, { r.center.x - r.side / 2, r.center.y - r.side / 2, r.side, r.side });
    }
    // The test is for a texture, not for visibility. The drawn head takes the floored shoulder
    // width, so it cannot shrink away when the shoulders overlap.
    if (!m_face->texture()) {
        const float shoulders = SkeletonGeometry::drawing_shoulder_width(m_points);
        const DrawnHead head = SkeletonGeometry::drawn_head(m_points, SkeletonGeometry::head_diameter(m_neck, shoulders));
        canvas.fill_circle(head.center, head.radius, HEAD_PH);
        for (Vec2 eye : head.eyes)
            canvas.fill_circle(eye, head.eye_radius, EYE);
    }
}

} // namespace tlw
