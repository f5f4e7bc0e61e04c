/*
 * Builds one frame record at a time in m_frame, a union of the three layouts, and copies it into
 * the channel with its colour pixels and crops. open() fixes the slot and crop limits and stores
 * the writer's description; publish() then needs the channel open. The fill functions shape the
 * record for their layout before the lock is taken, and slot_ok() picks the same people for the
 * slots, the user count and the crops. LiveSnapshot finds everything through the same
 * geometry_of(), so offsets and limits have to agree on both sides.
 */
#include "zysb/LiveWriter.h"

#include "zysb/ChannelName.h"
#include "zysb/ImageOps.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tlw::zysb {

namespace {

// Cuts the text to size - 1 bytes so that a zero always ends it: "abcdef" into 4 bytes is stored
// as "abc". Zeroing first also wipes the tail behind a short text. The size must be at least 1, or
// size - 1 wraps around.
void copy_text(char* out, size_t size, const std::string& text)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

void store_rect(float out[4], const Rect& r)
{
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.w;
    out[3] = r.h;
}

void store_point(float out[2], const Vec2& p)
{
    out[0] = p.x;
    out[1] = p.y;
}

void store_points(float (&out)[JOINT_COUNT][2], const std::array<Vec2, JOINT_COUNT>& points)
{
    for (int j = 0; j < JOINT_COUNT; ++j)
        store_point(out[j], points[j]);
}

// World joints and confidences, which every layout stores alike.
void store_world(float (&world)[JOINT_COUNT][3], float (&confidence)[JOINT_COUNT], const LivePerson& person)
{
    for (int j = 0; j < JOINT_COUNT; ++j) {
        world[j][0] = person.world[j].x;
        world[j][1] = person.world[j].y;
        world[j][2] = person.world[j].z;
        confidence[j] = person.confidence[j];
    }
}

// Every slot zeroed and marked empty by its id below 0.
template<typename Slot, size_t N>
void clear_slots(Slot (&slots)[N], int32_t Slot::*id)
{
    // Zero alone would not read as empty, because 0 is a valid id: slot_ok() takes ids from 0 up,
    // and LiveSnapshot::occupied() treats any id of 0 or more as a person.
    for (Slot& slot : slots) {
        std::memset(&slot, 0, sizeof slot);
        slot.*id = -1;
    }
}

} // namespace

LiveWriter::LiveWriter(ChannelLayout layout)
    : m_layout(layout)
    , m_geometry(geometry_of(layout))
{
    // Zeroes the whole union, whichever layout is in use, so bytes that no fill function sets are
    // still defined when publish() copies the record out.
    std::memset(&m_frame, 0, sizeof m_frame);
}

LiveWriter::~LiveWriter() { close(); }

// Shared with LiveSnapshot, which sizes and addresses its mapping by the same geometry. The
// default case stands for V1.
const LiveGeometry& LiveWriter::geometry_of(ChannelLayout layout)
{
    switch (layout) {
    case ChannelLayout::ZYT:
        return ZYT_GEOMETRY;
    case ChannelLayout::CANONICAL:
        return CANONICAL_GEOMETRY;
    default:
        return V1_GEOMETRY;
    }
}

// Both the writer's and the reader's open() pass this to ChannelName::resolve(), so given the same
// name they arrive at the same channel.
const char* LiveWriter::default_channel_of(ChannelLayout layout)
{
    switch (layout) {
    case ChannelLayout::ZYT:
        return ZYT_CHANNEL;
    case ChannelLayout::CANONICAL:
        return CANONICAL_CHANNEL;
    default:
        return V1_CHANNEL;
    }
}

const char* LiveWriter::class_name() const
{
    switch (m_layout) {
    case ChannelLayout::ZYT:
        return "ZysbZytWriter";
    case ChannelLayout::CANONICAL:
        return "ZysbCanonicalWriter";
    default:
        return "ZysbSensorWriter";
    }
}

bool LiveWriter::has_operation(std::string_view name) const
{
    // Matched by exact, case-sensitive name. An operation added to the writer is not reported
    // until it is listed here as well.
    static constexpr std::string_view OPERATIONS[]
        = { "open", "publish", "heartbeat", "close", "is_open", "last_error", "set_clock" };
    return std::find(std::begin(OPERATIONS), std::end(OPERATIONS), name) != std::end(OPERATIONS);
}

bool LiveWriter::open(const std::string& name, const WriterInfo& info)
{
    m_info = info;
    // Keeps the count between 1 and the layout's slots: with 6 slots, a request for 0 becomes 1
    // and one for 9 becomes 6. slot_ok() relies on this upper bound to keep slot indexes inside
    // the record.
    m_info.max_users = std::clamp(info.max_users, 1, m_geometry.slots);
    m_crop_size = Size { std::clamp(info.crop_size.width, 0, MAX_CROP_SIDE),
        std::clamp(info.crop_size.height, 0, MAX_CROP_SIDE) };
    // Either both sides are set or neither is: 256 x 0 becomes 0 x 0, as does any size in a layout
    // without a crop area. That lets crop_wanted() test the width alone.
    if (m_crop_size.width == 0 || m_crop_size.height == 0 || m_geometry.crops_offset == 0)
        m_crop_size = {};
    // publish() increments before use, so the first frame is number 1. Readers take frame number 0
    // to mean that nothing has been published yet.
    m_frames = 0;
    m_error.clear();
    std::string channel = ChannelName::resolve(default_channel_of(m_layout), name);
    if (!m_channel.open(channel, m_layout, m_geometry.total_bytes, info.source_name, m_error))
        return false;
    // Readers know the writer's description (its slot count above all) from
    // the moment they open, before the first frame.
    WriterBlock block {};
    fill_writer_block(block);
    // The block sits at the very start of the frame record, where LiveSnapshot::open() reads it by
    // itself. It goes in under the lock like any frame, so a reader cannot accept a half-written
    // description.
    m_channel.begin_frame();
    std::memcpy(m_channel.body() + m_geometry.frame_offset, &block, sizeof block);
    m_channel.end_frame();
    return true;
}

void LiveWriter::fill_writer_block(WriterBlock& block) const
{
    block.max_users = m_info.max_users;
    block.sensor_type = m_info.sensor_type;
    block.capabilities = m_info.capabilities;
    block.joints_tracked = m_info.joints_tracked;
    block.joints_synthesized = m_info.joints_synthesized;
    block.joint_count = JOINT_COUNT;
    block.fps = m_info.fps;
    block.face_feed_hz = m_info.face_feed_hz;
    block.crop_w = m_crop_size.width;
    block.crop_h = m_crop_size.height;
    block.capture_w = m_info.capture_size.width;
    block.capture_h = m_info.capture_size.height;
    copy_text(block.model, TEXT_BYTES, m_info.model);
    copy_text(block.serial, TEXT_BYTES, m_info.serial);
    copy_text(block.firmware, TEXT_BYTES, m_info.firmware);
    copy_text(block.pose_model, TEXT_BYTES, m_info.pose_model);
    copy_text(block.matting_model, TEXT_BYTES, m_info.matting_model);
    copy_text(block.tracker, TEXT_BYTES, m_info.tracker);
}

// A refused colour frame does not stop publish(): the people still go out, marked as without
// colour, and m_error keeps the reason. A missing image, or a layout without a colour area, gives
// 0 x 0 with no error.
Size LiveWriter::accepted_color_size(const Image* color)
{
    if (!color || m_geometry.color_offset == 0)
        return {};
    if (!ImageOps::well_formed(*color)) {
        m_error = "colour frame without its pixels";
        return {};
    }
    if (color->width > MAX_COLOR_WIDTH || color->height > MAX_COLOR_HEIGHT) {
        m_error = "colour frame larger than the channel's 1920x1080";
        return {};
    }
    return Size { color->width, color->height };
}

// People who fail this are skipped silently. Each loop over frame.people has to apply it before
// using person.slot as an index.
bool LiveWriter::slot_ok(const LivePerson& person) const
{
    return person.slot >= 0 && person.slot < m_info.max_users && person.id >= 0;
}

void LiveWriter::fill_zyt(const LiveFrame& frame, Size color)
{
    ZytFrame& f = m_frame.zyt;
    clear_slots(f.slots, &ZytSlot::person_id);
    for (const LivePerson& person : frame.people) {
        if (!slot_ok(person))
            continue;
        ZytSlot& s = f.slots[person.slot];
        s.person_id = person.id;
        s.tracking_state = person.tracking_state;
        s.identity_confidence = person.identity_confidence;
        store_points(s.screen, person.screen);
        store_world(s.world, s.confidence, person);
        store_rect(s.crop_rect, person.crop_rect);
        store_point(s.head_viewport, person.head_viewport);
        store_point(s.grip, person.grip);
        // Provisional: write_crop() may still reset it to 0 before the record is copied into the
        // channel.
        s.crop_present = crop_wanted(person, color);
    }
}

void LiveWriter::fill_canonical(const LiveFrame& frame, Size color)
{
    CanonicalFrame& f = m_frame.canonical;
    clear_slots(f.slots, &CanonicalSlot::track_id);
    // Pixel joints refer to the colour frame, or to the capture size when
    // the frame carries no colour.
    float width = float(color.width > 0 ? color.width : m_info.capture_size.width);
    // Chosen by the colour width, like the line above, so both sides come from the same source.
    float height = float(color.width > 0 ? color.height : m_info.capture_size.height);
    for (const LivePerson& person : frame.people) {
        if (!slot_ok(person))
            continue;
        CanonicalSlot& s = f.slots[person.slot];
        s.track_id = person.id;
        s.tracking_state = person.tracking_state;
        // Start values beyond any real pixel position, so the first joint replaces all four.
        float min_x = 1e9f, min_y = 1e9f, max_x = -1e9f, max_y = -1e9f;
        for (int j = 0; j < JOINT_COUNT; ++j) {
            float x = person.screen[j].x;
            // Turns y up into y down. On a 1080-pixel-high frame, y = 0.75 becomes 0.25 and lands
            // on pixel row 270.
            float y_down = 1.0f - person.screen[j].y;
            s.screen[j][0] = x;
            s.screen[j][1] = y_down;
            s.pixel[j][0] = x * width;
            s.pixel[j][1] = y_down * height;
            min_x = std::min(min_x, s.pixel[j][0]);
            max_x = std::max(max_x, s.pixel[j][0]);
            min_y = std::min(min_y, s.pixel[j][1]);
            max_y = std::max(max_y, s.pixel[j][1]);
        }
        store_world(s.world, s.confidence, person);
        // The tight box around the joints in pixels, with no margin and no clamping: joints
        // outside the picture push it past the edges.
        store_rect(s.bounds_px, Rect { min_x, min_y, max_x - min_x, max_y - min_y });
    }
}

void LiveWriter::fill_v1(const LiveFrame& frame, Size color)
{
    V1Frame& f = m_frame.v1;
    clear_slots(f.slots, &V1Slot::user_index);
    for (const LivePerson& person : frame.people) {
        if (!slot_ok(person))
            continue;
        V1Slot& s = f.slots[person.slot];
        s.user_index = person.id;
        s.tracking_state = person.tracking_state;
        // Unlike the canonical layout, the joints stay as given, normalised with y up.
        store_points(s.joints, person.screen);
        store_world(s.world, s.confidence, person);
        store_rect(s.crop_rect, person.crop_rect);
        store_point(s.head_viewport, person.head_viewport);
        s.crop_present = crop_wanted(person, color);
    }
}

int32_t LiveWriter::crop_wanted(const LivePerson& person, Size color) const
{
    return m_crop_size.width > 0 && (person.crop || color.width > 0) ? 1 : 0;
}

// Scales one crop straight into its slot's place in the channel, so it may only run between
// begin_frame() and end_frame(). Slot 2 starts 2 * CROP_CAPACITY bytes into the crop area,
// whatever size the crops have. A person's own crop without valid pixels clears the flag instead.
void LiveWriter::write_crop(const LiveFrame& frame, const LivePerson& person, int32_t& present)
{
    if (!present)
        return;
    uint8_t* out = m_channel.body() + m_geometry.crops_offset + CROP_CAPACITY * size_t(person.slot);
    // Without a crop of its own the person is cut out of the colour frame,
    // which crop_wanted() made sure is there.
    if (!person.crop)
        ImageOps::crop_nearest(*frame.color, person.crop_rect, out, m_crop_size.width, m_crop_size.height);
    else if (ImageOps::well_formed(*person.crop))
        ImageOps::resize_nearest(*person.crop, out, m_crop_size.width, m_crop_size.height);
    else
        present = 0;
}

bool LiveWriter::publish(const LiveFrame& frame)
{
    if (!m_channel.is_open()) {
        m_error = "the writer is not open";
        return false;
    }
    // Settled first, because the fill functions need the size for pixel joints and crop flags.
    Size color = accepted_color_size(frame.color);
    FrameHead* head = nullptr;
    WriterBlock* block = nullptr;
    size_t frame_bytes = m_geometry.frame_bytes;
    switch (m_layout) {
    case ChannelLayout::ZYT:
        fill_zyt(frame, color);
        head = &m_frame.zyt.head;
        block = &m_frame.zyt.writer;
        break;
    case ChannelLayout::CANONICAL:
        fill_canonical(frame, color);
        head = &m_frame.canonical.head;
        block = &m_frame.canonical.writer;
        break;
    default:
        fill_v1(frame, color);
        head = &m_frame.v1.head;
        block = &m_frame.v1.writer;
        break;
    }
    // The whole record is copied over the old one each time, so the description has to be in every
    // frame, not just the one from open().
    fill_writer_block(*block);
    int users = 0;
    for (const LivePerson& person : frame.people)
        users += slot_ok(person) ? 1 : 0;
    head->frame_number = ++m_frames;
    head->capture_time = m_channel.now();
    head->user_count = users;
    head->color_w = color.width;
    head->color_h = color.height;
    head->color_present = color.width > 0 ? 1 : 0;
    // The oldest layout carries colour without matte.
    head->matte_present = color.width > 0 && frame.matte_in_alpha && m_layout != ChannelLayout::V1 ? 1 : 0;

    uint8_t* body = m_channel.body();
    // Everything up to end_frame() can make a reader retry its copy, which is why the record was
    // prepared beforehand.
    m_channel.begin_frame();
    if (color.width > 0) {
        size_t bytes = size_t(color.width) * size_t(color.height) * 4;
        std::memcpy(body + m_geometry.color_offset, frame.color->rgba.data(), bytes);
    }
    for (const LivePerson& person : frame.people) {
        if (!slot_ok(person))
            continue;
        if (m_layout == ChannelLayout::ZYT)
            write_crop(frame, person, m_frame.zyt.slots[person.slot].crop_present);
        else if (m_layout == ChannelLayout::V1)
            write_crop(frame, person, m_frame.v1.slots[person.slot].crop_present);
    }
    // Has to follow the crop loop, since write_crop() can still clear crop_present in m_frame.
    // Copied earlier, the record would announce crops that were not written.
    std::memcpy(body + m_geometry.frame_offset, &m_frame, frame_bytes);
    m_channel.end_frame();
    m_channel.beat();
    return true;
}

} // namespace tlw::zysb
