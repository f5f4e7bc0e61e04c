/*
 * Reads one picture record from a raw file and puts its pixels into a texture. poll() checks the
 * header before it reads pixels, and returns a record only when everything was read. The caller
 * keeps the returned sequence number and passes it to the next poll, while apply() takes the
 * earlier texture back for reuse.
 */
#include "sensing/RawFrame.h"

#include "runtime/Log.h"

#include <cstdio>
#include <cstring>

namespace tlw {

namespace {

uint32_t read_u32(const uint8_t* p)
{
    // Each byte is widened before its shift, and building the value from bytes makes it
    // independent of the host's byte order and alignment.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int read_u16(const uint8_t* p)
{
    return int(p[0]) | int(p[1]) << 8;
}

float read_f32(const uint8_t* p)
{
    uint32_t bits = read_u32(p);
    float f;
    // Copying the bits avoids reading an integer through a float pointer, which the aliasing rules
    // forbid.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::optional<RawFrameRecord> RawFrame::poll(const std::string& path, uint32_t last_seq)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    uint8_t header[HDR];
    if (std::fread(header, 1, HDR, file.get()) != HDR)
        return std::nullopt;
    RawFrameRecord frame;
    frame.seq = read_u32(header + 4);
    frame.w = read_u16(header + 8);
    frame.h = read_u16(header + 10);
    if (frame.seq == last_seq || frame.w < 1 || frame.w > MAX_SIDE || frame.h < 1 || frame.h > MAX_SIDE)
        return std::nullopt;
    const float cx = read_f32(header + 12);
    const float cy = read_f32(header + 16);
    const float bw = read_f32(header + 20);
    const float bh = read_f32(header + 24);
    // The file stores the box centre: cx 0.5 with width 0.4 gives a left edge of 0.3.
    frame.box = { cx - bw / 2, cy - bh / 2, bw, bh };
    frame.aspect = read_f32(header + 28);

    // Only now, with the size known to be sane, are the pixels allocated.
    Image image(frame.w, frame.h);
    const size_t bytes = static_cast<size_t>(frame.w) * static_cast<size_t>(frame.h) * 4;
    // A short read returns nothing, so the caller's sequence number is unchanged and a later poll
    // can still take this frame.
    if (std::fread(image.data(), 1, bytes, file.get()) != bytes)
        return std::nullopt;
    frame.img = std::move(image);
    return frame;
}

std::shared_ptr<Texture> RawFrame::apply(Canvas& canvas, std::shared_ptr<Texture> texture, const Image& image)
{
    // The size tests come first, so update() only sees a matching image; if it fails, a new
    // texture is made below.
    if (texture && texture->width() == image.width() && texture->height() == image.height() && texture->update(image))
        return texture;
    auto made = Texture::from_image(canvas, image);
    return made ? *made : nullptr;
}

std::string RawFrame::face_file_name(int slot)
{
    return slot < 0 ? std::string("face.raw") : strf("face%d.raw", slot);
}

} // namespace tlw
