/*
 * Cuts face tiles out of the sensor's colour image for two uses: timed samples into an archive,
 * and a smoothed round face for the live view. start() must come first, because the sampling, the
 * feed and save() do nothing without an archive. Both uses take the source's head record, prefer
 * the sensor's own head point when it is usable, and let FaceCapture cut the tile. save() writes
 * the results and drops the archive, which ends the cycle until the next start().
 */
#include "game/PlayerFaces.h"

#include "common/Sensor.h"
#include "runtime/Log.h"
#include "sensing/FaceArchive.h"
#include "sensing/FaceCapture.h"
#include "sensing/FaceStrip.h"
#include "sensing/LiveFaceView.h"
#include "sensing/ZysbSource.h"

#include <cmath>

namespace tlw {

namespace {

// Exact zero is the mark for "no point" throughout this class, so a zero point is never smoothed
// or used to replace another.
bool is_zero(Vec2 p) { return p.x == 0.0f && p.y == 0.0f; }

} // namespace

// -1 stands for a slot in which no player has been sampled yet.
PlayerFaces::PlayerFaces() { m_slot_track.fill(-1); }

PlayerFaces::~PlayerFaces() = default;

void PlayerFaces::start(double session_sec) { m_archive = std::make_unique<FaceArchive>(SLOTS, session_sec); }

void PlayerFaces::frame(double dt, ZysbSource& source, Sensor* sensor, int64_t frame_number, double session_time,
    int primary_slot, LiveFaceView* view)
{
    if (!m_archive)
        return;
    m_face_clock += dt;
    m_live_clock += dt;
    // The clock restarts from zero instead of losing one period, so a long frame leads to one
    // sample and not to a burst of them.
    if (m_face_clock >= SAMPLE_SEC && sample_all(source, sensor, frame_number, session_time))
        m_face_clock = 0.0;
    if (m_live_clock >= feed_period(sensor) && feed_live_face(source, sensor, primary_slot, view))
        m_live_clock = 0.0;
}

bool PlayerFaces::sample_all(ZysbSource& source, Sensor* sensor, int64_t frame_number, double session_time)
{
    if (!m_archive)
        return true;
    if (frame_number == m_face_frame)
        return true; // one sample per drawn frame
    const Image* image = source.color_image();
    if (image == nullptr)
        return false;
    // Claimed only once an image is there, so a call without one can be repeated for the same
    // frame number.
    m_face_frame = frame_number;
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (!source.user_present(slot))
            continue;
        // The latest track id wins, and it is kept even when no tile can be cut; save() hands it
        // to the strip.
        m_slot_track[static_cast<size_t>(slot)] = source.track_id(slot);
        HeadRecord head = source.head_neck_bounds(slot);
        const Vec2 wired = wire_head_px(sensor, slot, image);
        if (!is_zero(wired))
            head.head_px = wired;
        auto tile = FaceCapture::make_tile(image, head.head_px, head.neck_px, head.bounds_px, head.matte);
        if (tile) {
            m_archive->add_sample(slot, &*tile, session_time);
            ++m_samples_added;
        }
    }
    return true;
}

double PlayerFaces::feed_period(Sensor* sensor)
{
    if (m_feed_period <= 0.0) {
        // A sensor reporting 4 Hz gives a period of 0.25 seconds.
        const float hz = sensor != nullptr ? sensor->face_feed_hz() : 0.0f;
        m_feed_period = hz > 0.0f ? 1.0 / hz : DEFAULT_FEED_SEC;
    }
    return m_feed_period;
}

bool PlayerFaces::feed_live_face(ZysbSource& source, Sensor* sensor, int primary_slot, LiveFaceView* view)
{
    if (view == nullptr || !m_archive)
        return true;
    const Image* image = source.color_image();
    if (image == nullptr)
        return false;
    // An absent player counts as done, so the next try waits a full period.
    if (!source.user_present(primary_slot))
        return true;
    HeadRecord head = source.head_neck_bounds(primary_slot);
    const Vec2 wired = wire_head_px(sensor, primary_slot, image);
    if (!is_zero(wired))
        head.head_px = wired;
    // Only the live face is smoothed; sample_all() uses the points as they come. A missing point
    // leaves the kept one alone for the next update.
    if (!is_zero(head.head_px)) {
        m_head_kept = smooth(m_head_kept, head.head_px);
        head.head_px = m_head_kept;
    }
    if (!is_zero(head.neck_px)) {
        m_neck_kept = smooth(m_neck_kept, head.neck_px);
        head.neck_px = m_neck_kept;
    }
    auto tile = FaceCapture::make_tile(image, head.head_px, head.neck_px, head.bounds_px, head.matte);
    if (tile) {
        const Image face = face_circle(*tile);
        view->set_live_face(&face);
    }
    return true;
}

Vec2 PlayerFaces::viewport_to_px(Vec2 h, int width, int height)
{
    if (!(h.x > 0.0f && h.x < 1.0f && h.y > 0.0f && h.y < 1.0f))
        return {};
    // The y axis is turned over because image rows run downward: (0.5, 0.25) in a 1920 x 1080
    // image becomes (960, 810).
    return { h.x * static_cast<float>(width), (1.0f - h.y) * static_cast<float>(height) };
}

Vec2 PlayerFaces::wire_head_px(Sensor* sensor, int slot, const Image* image)
{
    if (image == nullptr || sensor == nullptr || !sensor->is_zyt())
        return {};
    return viewport_to_px(sensor->get_head_viewport(slot), image->width(), image->height());
}

Vec2 PlayerFaces::smooth(Vec2 kept, Vec2 point)
{
    const Vec2 gap = point - kept;
    // A gap of 100 pixels jumps straight to the point, while a gap of 50 moves the kept point by
    // 9.
    if (is_zero(kept) || std::hypot(gap.x, gap.y) > JUMP_PX)
        return point;
    return kept + gap * FOLLOW_SHARE;
}

Image PlayerFaces::face_circle(const Image& tile)
{
    // A tile 100 wide gives a side of 72 and an offset of 14. The offset comes from the width and
    // serves both axes, so the tile is taken to be square.
    const int side = static_cast<int>(static_cast<float>(tile.width()) * FACE_ZOOM);
    const int offset = (tile.width() - side) / 2;
    const Image crop = tile.cropped(offset, offset, side, side).flipped(FlipAxis::HORIZONTAL);
    // The mask is kept between calls and drawn again only when the side changes.
    if (!m_mask || m_mask->width() != side) {
        m_mask = Image(side, side);
        const float centre = static_cast<float>(side) / 2.0f;
        const float radius = centre - 1.0f;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Distances are measured from pixel centres, hence the half.
                const float dx = static_cast<float>(x) + 0.5f - centre;
                const float dy = static_cast<float>(y) + 0.5f - centre;
                if (std::hypot(dx, dy) <= radius)
                    m_mask->set_pixel(x, y, { 255, 255, 255, 255 });
            }
        }
    }
    Image out(side, side);
    for (int y = 0; y < crop.height() && y < side; ++y) {
        for (int x = 0; x < crop.width() && x < side; ++x) {
            if (m_mask->pixel(x, y).a != 0)
                out.set_pixel(x, y, crop.pixel(x, y));
        }
    }
    return out;
}

std::vector<std::string> PlayerFaces::save(const std::string& session_id, const std::string& root)
{
    std::vector<std::string> ids(SLOTS);
    if (!m_archive)
        return ids;
    // This has to come before the loop, or it would clear what the loop saves.
    FaceStrip::clear_best_faces(root, SLOTS);
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (!m_archive->has_best(slot))
            continue;
        const std::string id = session_id + "_" + std::to_string(slot);
        const FaceSaveResult saved
            = FaceStrip::save(slot, id, m_archive.get(), root, m_slot_track[static_cast<size_t>(slot)]);
        if (saved.ok) {
            ids[static_cast<size_t>(slot)] = id;
            Log::info("[TLW] faces slot %d -> %s (%d frames)", slot, id.c_str(), saved.frame_count);
        }
    }
    m_archive->dispose();
    m_archive.reset();
    return ids;
}

} // namespace tlw
