/*
 * Turns encoded pictures into packed RGBA pixels, edits those pixels and writes them back to disk.
 * Loading from a path or from bytes meets in decode(), which picks the decoder by the leading
 * bytes, not by a file name. Both savers meet in save(), which writes under a temporary name and
 * then renames. Library surfaces and buffers live only inside one call; an Image holds its own
 * copy of the pixels.
 */
#include "runtime/Image.h"

#include "runtime/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace tlw {

// Negative sizes become 0. The buffer is sized from the members, not the parameters, so it relies
// on m_width and m_height being declared before m_pixels and thus being clamped first.
Image::Image(int width, int height, Color fill)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4)
{
    // The parameter hides the method of the same name, hence the explicit this.
    this->fill(fill);
}

// The caller keeps ownership of the surface; only the converted copy made here is freed.
Result<Image> Image::from_surface(SDL_Surface* surface)
{
    if (!surface)
        return make_error("no surface");
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is the layout
    // m_pixels uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return make_error(strf("the picture could not be converted: %s", SDL_GetError()));
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may include padding, while an Image row is
    // exactly width * 4 bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.m_pixels.data() + image.index(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
            static_cast<size_t>(image.pitch()));
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

namespace {

// A suffix no other write shares: 64 fresh random bits.
std::string unique_suffix()
{
    std::random_device random;
    return strf("%08x%08x", unsigned(random()), unsigned(random()));
}

constexpr uint8_t PNG_SIGNATURE[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

bool is_png(std::span<const uint8_t> bytes)
{
    return bytes.size() >= sizeof PNG_SIGNATURE && std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), bytes.begin());
}

// PNG goes through stb_image, which reports a damaged file as a value and
// prints nothing (libpng under SDL_image prints its own lines on stderr).
// Other formats (JPEG) go through SDL_image.
Result<Image> decode(std::span<const uint8_t> bytes)
{
    // Both decoders take the length as an int, so a larger size would be cut by the casts below.
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return make_error("the image data is too large");
    if (is_png(bytes)) {
        int width = 0, height = 0, channels = 0;
        // The last argument asks for 4 channels whatever the file holds, so grey or RGB files also
        // arrive as RGBA; channels receives the file's own count and is not needed.
        stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
        if (!pixels)
            return make_error(strf("PNG data could not be decoded: %s", stbi_failure_reason()));
        Image image(width, height);
        std::memcpy(image.data(), pixels, static_cast<size_t>(image.pitch()) * static_cast<size_t>(height));
        stbi_image_free(pixels);
        return image;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        return make_error(strf("image data unreadable: %s", SDL_GetError()));
    // The 1 hands rw over to SDL_image, which closes it on failure too, so no path here closes it.
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface)
        return make_error(strf("image data could not be decoded: %s", IMG_GetError()));
    auto image = Image::from_surface(surface);
    SDL_FreeSurface(surface);
    return image;
}

} // namespace

Result<Image> Image::load(const std::string& path)
{
    size_t size = 0;
    void* bytes = SDL_LoadFile(path.c_str(), &size);
    if (!bytes)
        return make_error(strf("%s could not be read: %s", path.c_str(), SDL_GetError()));
    // An empty file is answered before decode(). The bytes can be freed right after, since the
    // decoded image no longer refers to them.
    auto image = size ? decode({ static_cast<const uint8_t*>(bytes), size }) : Result<Image>(make_error("no image data"));
    SDL_free(bytes);
    if (!image.ok())
        return make_error(strf("%s could not be read: %s", path.c_str(), image.error().c_str()));
    return image;
}

Result<Image> Image::load_from_bytes(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return make_error("no image data");
    return decode(bytes);
}

Result<void> Image::save_png(const std::string& path) const { return save(path, false, 0); }

Result<void> Image::save_jpeg(const std::string& path, int quality) const { return save(path, true, std::clamp(quality, 1, 100)); }

Result<void> Image::save(const std::string& path, bool jpeg, int quality) const
{
    if (is_empty())
        return make_error(strf("%s: an empty image is not saved", path.c_str()));
    // The surface borrows m_pixels without copying, so this image must stay unchanged until the
    // surface is freed. SDL takes a non-const pointer, hence the cast.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(m_pixels.data()), m_width, m_height,
        32, pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return make_error(strf("%s: no surface: %s", path.c_str(), SDL_GetError()));
    // A name of this write's own: two processes saving one path at once
    // (two runs' screenshots) must not rename each other's file away.
    std::string temporary = path + "." + unique_suffix() + ".tmp";
    // The temporary lies in the same folder as the target, so the rename stays within one file
    // system and a failed write leaves the old file as it was.
    int rc = jpeg ? IMG_SaveJPG(surface, temporary.c_str(), quality) : IMG_SavePNG(surface, temporary.c_str());
    SDL_FreeSurface(surface);
    std::error_code ec;
    if (rc != 0) {
        std::filesystem::remove(temporary, ec);
        return make_error(strf("%s could not be written: %s", path.c_str(), IMG_GetError()));
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The message is taken before the clean-up, because remove() overwrites ec.
        const std::string reason = ec.message();
        std::filesystem::remove(temporary, ec);
        return make_error(strf("%s could not be replaced: %s", path.c_str(), reason.c_str()));
    }
    return {};
}

Color Image::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return { 0, 0, 0, 0 };
    const uint8_t* p = m_pixels.data() + index(x, y);
    return { p[0], p[1], p[2], p[3] };
}

void Image::set_pixel(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint8_t* p = m_pixels.data() + index(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(Color c)
{
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = c.r;
        m_pixels[i + 1] = c.g;
        m_pixels[i + 2] = c.b;
        m_pixels[i + 3] = c.a;
    }
}

// Both edges are clamped separately, so the part outside is cut off, not shifted in: x = -2 with
// width 5 gives columns 0 to 2, an image 3 wide. A rectangle wholly outside gives an empty image.
Image Image::cropped(int x, int y, int width, int height) const
{
    int x0 = std::clamp(x, 0, m_width), y0 = std::clamp(y, 0, m_height);
    int x1 = std::clamp(x + std::max(0, width), 0, m_width), y1 = std::clamp(y + std::max(0, height), 0, m_height);
    Image out(x1 - x0, y1 - y0);
    for (int row = 0; row < out.m_height; ++row)
        std::memcpy(out.m_pixels.data() + out.index(0, row), m_pixels.data() + index(x0, y0 + row),
            static_cast<size_t>(out.pitch()));
    return out;
}

Image Image::flipped(FlipAxis axis) const
{
    Image out(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            int sx = axis == FlipAxis::HORIZONTAL ? m_width - 1 - x : x;
            int sy = axis == FlipAxis::VERTICAL ? m_height - 1 - y : y;
            std::memcpy(out.m_pixels.data() + out.index(x, y), m_pixels.data() + index(sx, sy), 4);
        }
    return out;
}

void Image::blit(const Image& source, int x, int y, BlitMode mode)
{
    // The target range is clipped first and the source position follows from it: a source 10 wide
    // at x = -3 fills columns 0 to 6 from its own columns 3 to 9. Without overlap the range is
    // empty and the loops do nothing.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(m_width, x + source.m_width), y1 = std::min(m_height, y + source.m_height);
    for (int dy = y0; dy < y1; ++dy) {
        if (mode == BlitMode::COPY && x1 > x0) {
            std::memcpy(m_pixels.data() + index(x0, dy), source.m_pixels.data() + source.index(x0 - x, dy - y),
                static_cast<size_t>(x1 - x0) * 4);
            continue;
        }
        for (int dx = x0; dx < x1; ++dx) {
            const uint8_t* s = source.m_pixels.data() + source.index(dx - x, dy - y);
            uint8_t* d = m_pixels.data() + index(dx, dy);
            // Straight-alpha "over": out = s a_s + d a_d (1 - a_s), divided by the out alpha.
            int sa = s[3], da = d[3];
            // Kept at the finer scale until the final division to avoid rounding twice. With sa =
            // 128 over da = 255 this is 32640 + 32385 = 65025, full alpha; red 255 over 0 then
            // gives 128.
            int oa = sa * 255 + da * (255 - sa); // alpha in 1/65025
            // Both pixels are fully transparent; the division below would be by zero.
            if (oa == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>((s[k] * sa * 255 + d[k] * da * (255 - sa) + oa / 2) / oa);
            // Adding 127 rounds to the nearest step when going back to 0..255.
            d[3] = static_cast<uint8_t>((oa + 127) / 255);
        }
    }
}

} // namespace tlw
