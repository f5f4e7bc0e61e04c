#pragma once
// RawFrame: the reader of the developer picture files ("face.raw",
// "face<N>.raw", "matte.raw") that a process outside the app writes into the
// live folder. Little-endian: a 32-byte header (4 bytes not read, the frame
// sequence u32, width and height u16 each, 1 to 2048, the picture's place on
// the screen as box centre x, y, width and height in fractions of the screen,
// and the writer's aspect ratio, all f32), then width x height RGBA pixels,
// rows top to bottom. The header is checked before anything is allocated, so
// a damaged file costs one read of 32 bytes and at most 16 MiB of pixels.
// Stateless: each poll opens, reads and closes the file; no lock is taken.

#include "runtime/Geometry.h"
#include "runtime/Image.h"
#include "runtime/Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tlw {

class Canvas;

// One frame of a raw file.
struct RawFrameRecord {
    uint32_t seq = 0;
    int w = 0;
    int h = 0;
    Rect box;          // left, top, width, height: fractions of the screen
    float aspect = 0;
    Image img;
};

class RawFrame {
public:
    static constexpr int HDR = 32;
    static constexpr int MAX_SIDE = 2048;

    // The frame in the file when it is whole and its sequence differs from
    // `last_seq` (0 before the first frame taken); nothing otherwise.
    static std::optional<RawFrameRecord> poll(const std::string& path, uint32_t last_seq);
    // `texture` updated in place when it has the image's size, else a new one
    // made from the image; null when no texture can be made.
    static std::shared_ptr<Texture> apply(Canvas& canvas, std::shared_ptr<Texture> texture, const Image& image);
    // "face.raw" for a slot below 0, else "face<slot>.raw".
    static std::string face_file_name(int slot);
};

} // namespace tlw
