#pragma once
// The three layouts of the live sensor channel, as they lie in shared memory
// after the channel header: one frame record, then the colour frame's pixels
// (RGBA), then one crop area per slot (RGBA). Everything after the header is
// written under the sequence lock. The layouts are plain data, native byte
// order; docs/sensing-library.md describes them for other writers.

#include "zysb/ChannelHeader.h"
#include "zysb/zysb.h"

#include <cstddef>
#include <cstdint>

namespace tlw::zysb {

constexpr int MAX_COLOR_WIDTH = 1920;
constexpr int MAX_COLOR_HEIGHT = 1080;
constexpr size_t COLOR_CAPACITY = size_t(MAX_COLOR_WIDTH) * MAX_COLOR_HEIGHT * 4;
constexpr int MAX_CROP_SIDE = 256;
constexpr size_t CROP_CAPACITY = size_t(MAX_CROP_SIDE) * MAX_CROP_SIDE * 4;
constexpr size_t TEXT_BYTES = 48;

// The writer's description of itself, repeated in every frame.
struct WriterBlock {
    int32_t max_users;
    int32_t sensor_type;
    uint32_t capabilities;
    uint32_t joints_tracked;
    uint32_t joints_synthesized;
    int32_t joint_count;
    float fps;
    float face_feed_hz;
    int32_t crop_w;
    int32_t crop_h;
    int32_t capture_w;
    int32_t capture_h;
    char model[TEXT_BYTES];
    char serial[TEXT_BYTES];
    char firmware[TEXT_BYTES];
    char pose_model[TEXT_BYTES];
    char matting_model[TEXT_BYTES];
    char tracker[TEXT_BYTES];
};

// Common head of every frame record.
struct FrameHead {
    uint64_t frame_number; // the writer's published frames, from 1; 0 none yet
    double capture_time;   // seconds on the writer's clock
    int32_t user_count;
    int32_t color_w;
    int32_t color_h;
    int32_t color_present;
    int32_t matte_present;
    int32_t reserved;
};

struct ZytSlot {
    int32_t person_id; // below 0: empty
    int32_t tracking_state;
    float identity_confidence;
    int32_t crop_present;
    float screen[JOINT_COUNT][2]; // normalised, y up
    float world[JOINT_COUNT][3];
    float confidence[JOINT_COUNT];
    float crop_rect[4]; // normalised, y up: x, y (lower left), w, h
    float head_viewport[2];
    float grip[2];
};

struct ZytFrame {
    WriterBlock writer;
    FrameHead head;
    ZytSlot slots[MAX_USERS_ZYT];
};

struct CanonicalSlot {
    int32_t track_id; // below 0: empty
    int32_t tracking_state;
    float screen[JOINT_COUNT][2]; // normalised, y down
    float pixel[JOINT_COUNT][2];  // colour-image pixels, y down
    float bounds_px[4];           // x, y (upper left), w, h in pixels
    float world[JOINT_COUNT][3];
    float confidence[JOINT_COUNT];
};

struct CanonicalFrame {
    WriterBlock writer;
    FrameHead head;
    CanonicalSlot slots[MAX_USERS_CANONICAL];
};

struct V1Slot {
    int32_t user_index; // below 0: empty
    int32_t tracking_state;
    int32_t crop_present;
    int32_t reserved;
    float joints[JOINT_COUNT][2]; // normalised, y up
    float world[JOINT_COUNT][3];
    float confidence[JOINT_COUNT];
    float crop_rect[4];
    float head_viewport[2];
};

struct V1Frame {
    WriterBlock writer;
    FrameHead head;
    V1Slot slots[MAX_USERS_V1];
};

// Where each part of a layout lies in the segment.
struct LiveGeometry {
    ChannelLayout layout;
    int slots;
    size_t frame_offset;
    size_t frame_bytes;
    size_t color_offset; // 0: no colour area
    size_t crops_offset; // 0: no crop areas
    size_t total_bytes;
};

constexpr LiveGeometry make_geometry(ChannelLayout layout, int slots, size_t frame_bytes, bool color, bool crops)
{
    size_t frame_offset = CHANNEL_BODY_OFFSET;
    size_t end = align_up(frame_offset + frame_bytes, 64);
    size_t color_offset = 0;
    if (color) {
        color_offset = end;
        end = align_up(end + COLOR_CAPACITY, 64);
    }
    size_t crops_offset = 0;
    if (crops) {
        crops_offset = end;
        end += CROP_CAPACITY * size_t(slots);
    }
    return { layout, slots, frame_offset, frame_bytes, color_offset, crops_offset, end };
}

constexpr LiveGeometry ZYT_GEOMETRY = make_geometry(ChannelLayout::ZYT, MAX_USERS_ZYT, sizeof(ZytFrame), true, true);
constexpr LiveGeometry CANONICAL_GEOMETRY
    = make_geometry(ChannelLayout::CANONICAL, MAX_USERS_CANONICAL, sizeof(CanonicalFrame), true, false);
constexpr LiveGeometry V1_GEOMETRY = make_geometry(ChannelLayout::V1, MAX_USERS_V1, sizeof(V1Frame), true, true);

} // namespace tlw::zysb
