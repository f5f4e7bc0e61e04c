#include "zysb/V1Reader.h"

#include "zysb/OperationList.h"

namespace tlw::zysb {

namespace {

constexpr std::string_view OPERATIONS[] = { "open", "close", "poll", "heartbeat_age", "sensor_type", "user_count",
    "get_tracking_state", "get_world", "get_confidence", "get_user_index", "get_joints", "get_crop_rect",
    "get_head_viewport", "get_crop_image", "get_fullcolor_image", "frame_sequence", "set_clock" };

} // namespace

V1Reader::V1Reader()
    : m_snapshot(ChannelLayout::V1)
{
}

bool V1Reader::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

const V1Slot* V1Reader::occupied(int slot) const
{
    if (!m_snapshot.is_open() || slot < 0 || slot >= MAX_USERS_V1)
        return nullptr;
    const V1Slot& s = m_snapshot.frame().slots[slot];
    return s.user_index >= 0 ? &s : nullptr;
}

int V1Reader::sensor_type() const { return m_snapshot.is_open() ? m_snapshot.frame().writer.sensor_type : 0; }

int V1Reader::user_count() const { return m_snapshot.is_open() ? m_snapshot.frame().head.user_count : 0; }

int V1Reader::get_tracking_state(int slot) const
{
    const V1Slot* s = occupied(slot);
    return s ? s->tracking_state : 0;
}

std::vector<Vec3> V1Reader::get_world(int slot) const
{
    const V1Slot* s = occupied(slot);
    if (!s)
        return {};
    std::vector<Vec3> out(JOINT_COUNT);
    for (int j = 0; j < JOINT_COUNT; ++j)
        out[j] = Vec3 { s->world[j][0], s->world[j][1], s->world[j][2] };
    return out;
}

std::vector<float> V1Reader::get_confidence(int slot) const
{
    const V1Slot* s = occupied(slot);
    if (!s)
        return {};
    return std::vector<float>(s->confidence, s->confidence + JOINT_COUNT);
}

int V1Reader::get_user_index(int slot) const
{
    const V1Slot* s = occupied(slot);
    return s ? s->user_index : -1;
}

std::vector<Vec2> V1Reader::get_joints(int slot) const
{
    const V1Slot* s = occupied(slot);
    if (!s)
        return {};
    std::vector<Vec2> out(JOINT_COUNT);
    for (int j = 0; j < JOINT_COUNT; ++j)
        out[j] = Vec2 { s->joints[j][0], s->joints[j][1] };
    return out;
}

Rect V1Reader::get_crop_rect(int slot) const
{
    const V1Slot* s = occupied(slot);
    return s ? Rect { s->crop_rect[0], s->crop_rect[1], s->crop_rect[2], s->crop_rect[3] } : Rect {};
}

Vec2 V1Reader::get_head_viewport(int slot) const
{
    const V1Slot* s = occupied(slot);
    return s ? Vec2 { s->head_viewport[0], s->head_viewport[1] } : Vec2 {};
}

const Image* V1Reader::get_crop_image(int slot)
{
    m_snapshot.set_copy_crops(true);
    return occupied(slot) ? m_snapshot.crop(slot) : nullptr;
}

const Image* V1Reader::get_fullcolor_image()
{
    m_snapshot.set_copy_color(true);
    return m_snapshot.color();
}

} // namespace tlw::zysb
