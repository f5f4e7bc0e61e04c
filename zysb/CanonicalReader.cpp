#include "zysb/CanonicalReader.h"

#include "zysb/OperationList.h"
#include "zysb/ReaderText.h"

namespace tlw::zysb {

namespace {

constexpr std::string_view OPERATIONS[] = { "open", "close", "poll", "heartbeat_age_ms", "last_error",
    "sensor_type", "user_count", "get_tracking_state", "get_world", "get_confidence", "get_track_id", "get_screen",
    "get_pixel", "get_bounds_px", "set_copy_color", "get_color_image", "matte_present", "frame_sequence",
    "accepted_frames", "tear_retries", "rejected_snapshots", "invalid_dimensions", "last_poll_usec", "session_id",
    "source_name", "color_present", "set_clock" };

std::vector<Vec2> points_of(const float (&points)[JOINT_COUNT][2])
{
    std::vector<Vec2> out(JOINT_COUNT);
    for (int j = 0; j < JOINT_COUNT; ++j)
        out[j] = Vec2 { points[j][0], points[j][1] };
    return out;
}

} // namespace

CanonicalReader::CanonicalReader()
    : m_snapshot(ChannelLayout::CANONICAL)
{
}

bool CanonicalReader::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

const CanonicalSlot* CanonicalReader::occupied(int slot) const
{
    if (!m_snapshot.is_open() || slot < 0 || slot >= MAX_USERS_CANONICAL)
        return nullptr;
    const CanonicalSlot& s = m_snapshot.frame().slots[slot];
    return s.track_id >= 0 ? &s : nullptr;
}

int CanonicalReader::sensor_type() const { return m_snapshot.is_open() ? m_snapshot.frame().writer.sensor_type : 0; }

int CanonicalReader::user_count() const { return m_snapshot.is_open() ? m_snapshot.frame().head.user_count : 0; }

int CanonicalReader::get_tracking_state(int slot) const
{
    const CanonicalSlot* s = occupied(slot);
    return s ? s->tracking_state : 0;
}

std::vector<Vec3> CanonicalReader::get_world(int slot) const
{
    const CanonicalSlot* s = occupied(slot);
    if (!s)
        return {};
    std::vector<Vec3> out(JOINT_COUNT);
    for (int j = 0; j < JOINT_COUNT; ++j)
        out[j] = Vec3 { s->world[j][0], s->world[j][1], s->world[j][2] };
    return out;
}

std::vector<float> CanonicalReader::get_confidence(int slot) const
{
    const CanonicalSlot* s = occupied(slot);
    if (!s)
        return {};
    return std::vector<float>(s->confidence, s->confidence + JOINT_COUNT);
}

int CanonicalReader::get_track_id(int slot) const
{
    const CanonicalSlot* s = occupied(slot);
    return s ? s->track_id : -1;
}

std::vector<Vec2> CanonicalReader::get_screen(int slot) const
{
    const CanonicalSlot* s = occupied(slot);
    return s ? points_of(s->screen) : std::vector<Vec2> {};
}

std::vector<Vec2> CanonicalReader::get_pixel(int slot) const
{
    const CanonicalSlot* s = occupied(slot);
    return s ? points_of(s->pixel) : std::vector<Vec2> {};
}

Rect CanonicalReader::get_bounds_px(int slot) const
{
    const CanonicalSlot* s = occupied(slot);
    return s ? Rect { s->bounds_px[0], s->bounds_px[1], s->bounds_px[2], s->bounds_px[3] } : Rect {};
}

bool CanonicalReader::matte_present() const
{
    return m_snapshot.is_open() && m_snapshot.frame().head.color_present && m_snapshot.frame().head.matte_present;
}

std::string CanonicalReader::session_id() const
{
    return m_snapshot.is_open() ? field_text(m_snapshot.channel().header().session_id) : "";
}

std::string CanonicalReader::source_name() const
{
    return m_snapshot.is_open() ? field_text(m_snapshot.channel().header().source_name) : "";
}

bool CanonicalReader::color_present() const { return m_snapshot.is_open() && m_snapshot.frame().head.color_present; }

} // namespace tlw::zysb
