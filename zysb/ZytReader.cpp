/*
 * Answers for the zyt layout from two places: person data and the writer's details come from the
 * frame held in the snapshot, while the writer's pid, its liveness and the heartbeat age are asked
 * of the channel. Per-slot getters go through occupied() and give a neutral value when it returns
 * no slot.
 */
#include "zysb/ZytReader.h"

#include "zysb/OperationList.h"
#include "zysb/ReaderText.h"

namespace tlw::zysb {

namespace {

constexpr double LIVE_HEARTBEAT_SEC = 1.0;

// The names has_operation() answers for; an operation added to the class must be listed here too,
// or callers that ask first will pass it by.
constexpr std::string_view OPERATIONS[] = { "open", "close", "poll", "max_users", "live_writer_pid", "is_live",
    "heartbeat_age_sec", "last_error", "face_feed_hz", "get_grip", "sensor_type", "user_count", "get_tracking_state",
    "get_world", "get_confidence", "get_person_id", "get_identity_confidence", "get_screen", "get_crop_rect",
    "get_head_viewport", "get_crop_image", "user_image_size", "set_copy_crops", "set_copy_color", "get_color_image",
    "matte_present", "frame_sequence", "model", "serial", "firmware", "pose_model", "matting_model", "tracker", "fps",
    "full_color_size", "capabilities", "joints_tracked", "joints_synthesized", "joint_count", "set_clock" };

} // namespace

ZytReader::ZytReader()
    : LiveReaderBase(ChannelLayout::ZYT)
{
}

bool ZytReader::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

bool ZytReader::open(const std::string& name) { return m_snapshot.open(name); }

int ZytReader::max_users() const { return m_snapshot.is_open() ? m_snapshot.frame().writer.max_users : 0; }

int ZytReader::live_writer_pid() const { return m_snapshot.channel().is_open() ? m_snapshot.channel().writer_pid() : 0; }

// The tests run in this order so that publishing() and the heartbeat are asked only of an open
// channel. A publishing writer last heard 0.4 s ago is live; at exactly 1.0 s it no longer is.
bool ZytReader::is_live() const
{
    return m_snapshot.channel().is_open() && m_snapshot.channel().publishing()
        && m_snapshot.channel().heartbeat_age() < LIVE_HEARTBEAT_SEC;
}

double ZytReader::heartbeat_age_sec() const { return m_snapshot.channel().heartbeat_age(); }

int ZytReader::get_person_id(int slot) const
{
    const ZytSlot* s = occupied(slot);
    // An empty slot gives -1 and not 0, because 0 is a valid person id.
    return s ? s->person_id : -1;
}

float ZytReader::get_identity_confidence(int slot) const
{
    const ZytSlot* s = occupied(slot);
    return s ? s->identity_confidence : 0.0f;
}

std::vector<Vec2> ZytReader::get_screen(int slot) const
{
    const ZytSlot* s = occupied(slot);
    return s ? points_of(s->screen) : std::vector<Vec2> {};
}

Rect ZytReader::get_crop_rect(int slot) const
{
    const ZytSlot* s = occupied(slot);
    return s ? rect_of(s->crop_rect) : Rect {};
}

Vec2 ZytReader::get_head_viewport(int slot) const
{
    const ZytSlot* s = occupied(slot);
    return s ? point_of(s->head_viewport) : Vec2 {};
}

float ZytReader::face_feed_hz() const { return m_snapshot.is_open() ? m_snapshot.frame().writer.face_feed_hz : 0.0f; }

Vec2 ZytReader::get_grip(int slot) const
{
    const ZytSlot* s = occupied(slot);
    return s ? point_of(s->grip) : Vec2 {};
}

Size ZytReader::user_image_size() const
{
    // A closed reader answers 0 x 0, which callers read the same way as a writer that gives no
    // crops.
    if (!m_snapshot.is_open())
        return {};
    return Size { m_snapshot.frame().writer.crop_w, m_snapshot.frame().writer.crop_h };
}

// These texts, like fps() below, are read without asking is_open(): they tell what the snapshot's
// frame holds at the moment of the call.
std::string ZytReader::model() const { return field_text(m_snapshot.frame().writer.model); }
std::string ZytReader::serial() const { return field_text(m_snapshot.frame().writer.serial); }
std::string ZytReader::firmware() const { return field_text(m_snapshot.frame().writer.firmware); }
std::string ZytReader::pose_model() const { return field_text(m_snapshot.frame().writer.pose_model); }
std::string ZytReader::matting_model() const { return field_text(m_snapshot.frame().writer.matting_model); }
std::string ZytReader::tracker() const { return field_text(m_snapshot.frame().writer.tracker); }
float ZytReader::fps() const { return m_snapshot.frame().writer.fps; }

Size ZytReader::full_color_size() const
{
    const FrameHead& head = m_snapshot.frame().head;
    // color_w and color_h count only while the head marks a colour frame as present; otherwise the
    // size is 0 x 0, whatever they hold.
    return head.color_present ? Size { head.color_w, head.color_h } : Size {};
}

uint32_t ZytReader::capabilities() const { return m_snapshot.frame().writer.capabilities; }

uint32_t ZytReader::joints_tracked() const
{
    // A closed reader reports all 25 joints as tracked (33554431), the same value WriterInfo
    // starts with, rather than a mask of 0 that would rule every joint out.
    return m_snapshot.is_open() ? m_snapshot.frame().writer.joints_tracked : ALL_JOINTS_MASK;
}

uint32_t ZytReader::joints_synthesized() const { return m_snapshot.frame().writer.joints_synthesized; }

int ZytReader::joint_count() const { return JOINT_COUNT; }

} // namespace tlw::zysb
