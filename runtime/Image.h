#pragma once
// Image: pixels in memory, 8-bit RGBA (straight alpha), row by row with no
// padding. Plain data that any thread may use; PNG decodes through stb_image
// (silent, faults as values), JPEG decoding and all saving go through
// SDL_image, the rest is ours. Out-of-range reads give a
// transparent pixel and out-of-range writes are ignored; operations that make
// a new image never fail.

#include "runtime/Geometry.h"
#include "runtime/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SDL_Surface;

namespace tlw {

enum class ResizeFilter { NEAREST, BILINEAR, LANCZOS };
enum class FlipAxis { HORIZONTAL, VERTICAL };
enum class BlitMode { COPY, BLEND };

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = { 0, 0, 0, 0 });

    static Result<Image> load(const std::string& path);
    static Result<Image> load_from_bytes(std::span<const uint8_t> bytes);
    // A copy of an SDL surface of any format (nothing when it is null).
    static Result<Image> from_surface(SDL_Surface* surface);
    // Saving writes a temporary file beside `path` and renames it over the old one.
    Result<void> save_png(const std::string& path) const;
    Result<void> save_jpeg(const std::string& path, int quality = 90) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool is_empty() const { return m_width == 0 || m_height == 0; }
    const uint8_t* data() const { return m_pixels.data(); }
    uint8_t* data() { return m_pixels.data(); }
    int pitch() const { return m_width * 4; }

    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color color);
    void fill(Color color);

    // The part inside `rect` (clamped to the image).
    Image cropped(int x, int y, int width, int height) const;
    // Resized to width x height; bilinear and Lanczos (a = 3) sample pixel
    // centres with the edges clamped and, when shrinking, widen the kernel to
    // cover every source pixel.
    Image resized(int width, int height, ResizeFilter filter = ResizeFilter::BILINEAR) const;
    Image flipped(FlipAxis axis) const;
    // Draws `source` with its top-left at (x, y): COPY replaces the pixels,
    // BLEND lays the source over them by its alpha. Clipped to this image.
    void blit(const Image& source, int x, int y, BlitMode mode = BlitMode::BLEND);

    bool operator==(const Image&) const = default;

private:
    Result<void> save(const std::string& path, bool jpeg, int quality) const;
    size_t index(int x, int y) const { return (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4; }

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace tlw
