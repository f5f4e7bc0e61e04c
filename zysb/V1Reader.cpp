/*
 * Answers the per-slot questions of the oldest layout from the snapshot. Each getter asks
 * occupied() for the slot and gives a neutral value (-1, an empty list, zeros or nullptr) when it
 * gets none.
 */
#include "zysb/V1Reader.h"

#include "zysb/OperationList.h"

namespace tlw::zysb {

namespace {

// has_operation() answers from this list, so an operation missing here counts as absent for
// callers that ask first.
constexpr std::string_view OPERATIONS[] = { "open", "close", "poll", "heartbeat_age", "sensor_type", "user_count",
    "get_tracking_state", "get_world", "get_confidence", "get_user_index", "get_joints", "get_crop_rect",
    "get_head_viewport", "get_crop_image", "get_fullcolor_image", "frame_sequence", "set_clock" };

} // namespace

V1Reader::V1Reader()
    : LiveReaderBase(ChannelLayout::V1)
{
}

bool V1Reader::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

int V1Reader::get_user_index(int slot) const
{
    const V1Slot* s = occupied(slot);
    return s ? s->user_index : -1;
}

std::vector<Vec2> V1Reader::get_joints(int slot) const
{
    const V1Slot* s = occupied(slot);
    return s ? points_of(s->joints) : std::vector<Vec2> {};
}

Rect V1Reader::get_crop_rect(int slot) const
{
    const V1Slot* s = occupied(slot);
    return s ? rect_of(s->crop_rect) : Rect {};
}

Vec2 V1Reader::get_head_viewport(int slot) const
{
    const V1Slot* s = occupied(slot);
    return s ? point_of(s->head_viewport) : Vec2 {};
}

const Image* V1Reader::get_crop_image(int slot)
{
    // Set before the slot is checked, so that a request for an empty slot also turns crop copying
    // on.
    m_snapshot.set_copy_crops(true);
    return occupied(slot) ? m_snapshot.crop(slot) : nullptr;
}

const Image* V1Reader::get_fullcolor_image()
{
    m_snapshot.set_copy_color(true);
    return m_snapshot.color();
}

} // namespace tlw::zysb
