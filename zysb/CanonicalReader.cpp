/*
 * Answers per-slot and per-channel queries from the snapshot that the base class holds. Slot
 * queries go through occupied(), and a null result turns into a neutral value instead of an error.
 * The session and source texts are read straight from the mapped header, so they check the mapping
 * first.
 */
#include "zysb/CanonicalReader.h"

#include "zysb/OperationList.h"
#include "zysb/ReaderText.h"

namespace tlw::zysb {

namespace {

// has_operation() answers from this list alone, so an operation added to the class must be named
// here too.
constexpr std::string_view OPERATIONS[] = { "open", "close", "poll", "heartbeat_age_ms", "last_error",
    "sensor_type", "user_count", "get_tracking_state", "get_world", "get_confidence", "get_track_id", "get_screen",
    "get_pixel", "get_bounds_px", "set_copy_color", "get_color_image", "matte_present", "frame_sequence",
    "accepted_frames", "tear_retries", "rejected_snapshots", "invalid_dimensions", "last_poll_usec", "session_id",
    "source_name", "color_present", "set_clock" };

} // namespace

CanonicalReader::CanonicalReader()
    : LiveReaderBase(ChannelLayout::CANONICAL)
{
}

bool CanonicalReader::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

int CanonicalReader::get_track_id(int slot) const
{
    const CanonicalSlot* s = occupied(slot);
    // -1 stands for a slot without a person.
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
    return s ? rect_of(s->bounds_px) : Rect {};
}

std::string CanonicalReader::session_id() const
{
    // The order matters: header() dereferences the mapping, and reading pages that a writer has
    // cut off would kill the process with a bus error.
    return m_snapshot.is_open() && m_snapshot.channel().intact() ? field_text(m_snapshot.channel().header().session_id) : "";
}

std::string CanonicalReader::source_name() const
{
    return m_snapshot.is_open() && m_snapshot.channel().intact() ? field_text(m_snapshot.channel().header().source_name) : "";
}

} // namespace tlw::zysb
