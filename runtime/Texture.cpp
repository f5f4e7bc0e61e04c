/*
 * Makes SDL textures from images or surfaces and replaces their pixels later. Both factories
 * return an error for empty input or an SDL failure, and otherwise wrap the SDL texture together
 * with an observer of the canvas's lifetime. The destructor and update() ask that observer before
 * they touch SDL, since the stored renderer and texture pointers dangle once the renderer is gone.
 */
#include "runtime/Texture.h"

#include "runtime/Canvas.h"
#include "runtime/Log.h"

#include <SDL.h>

#include <vector>

namespace tlw {

namespace {

// Null means that SDL failed; callers read SDL_GetError() for the reason. A texture whose upload
// fails is destroyed here, so no half-made one gets out.
SDL_Texture* make_texture(SDL_Renderer* renderer, const Image& image)
{
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width(),
        image.height());
    if (!texture)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (SDL_UpdateTexture(texture, nullptr, image.data(), image.pitch()) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

} // namespace

// Takes ownership of `texture`; the renderer is only borrowed.
Texture::Texture(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, LifetimeObserver renderer_alive)
    : m_renderer(renderer)
    , m_texture(texture)
    , m_width(width)
    , m_height(height)
    , m_renderer_alive(std::move(renderer_alive))
{
}

Texture::~Texture()
{
    // Destroying a renderer frees its textures too, so a call after that would free this one
    // twice.
    if (m_texture && m_renderer_alive.alive())
        SDL_DestroyTexture(m_texture);
}

Result<std::shared_ptr<Texture>> Texture::from_image(Canvas& canvas, const Image& image)
{
    if (image.is_empty())
        return make_error("an empty image makes no texture");
    SDL_Texture* texture = make_texture(canvas.renderer(), image);
    if (!texture)
        return make_error(strf("no texture of %dx%d: %s", image.width(), image.height(), SDL_GetError()));
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<Texture>(
        new Texture(canvas.renderer(), texture, image.width(), image.height(), canvas.lifetime().observe()));
}

// The surface stays the caller's to free: SDL copies its pixels into the texture.
Result<std::shared_ptr<Texture>> Texture::from_surface(Canvas& canvas, SDL_Surface* surface)
{
    if (!surface || surface->w <= 0 || surface->h <= 0)
        return make_error("an empty surface makes no texture");
    SDL_Texture* texture = SDL_CreateTextureFromSurface(canvas.renderer(), surface);
    if (!texture)
        return make_error(strf("no texture of %dx%d: %s", surface->w, surface->h, SDL_GetError()));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::shared_ptr<Texture>(
        new Texture(canvas.renderer(), texture, surface->w, surface->h, canvas.lifetime().observe()));
}

Result<void> Texture::update(const Image& image)
{
    if (!m_renderer_alive.alive())
        return make_error("the renderer is gone");
    if (image.is_empty())
        return make_error("an empty image makes no texture");
    // In this branch the SDL texture stays the same object, so a pointer from sdl_texture()
    // remains valid across the update.
    if (image.width() == m_width && image.height() == m_height && m_texture) {
        // A texture made from a surface may keep that surface's format.
        Uint32 format = SDL_PIXELFORMAT_RGBA32;
        // SDL_UpdateTexture expects pixels in the texture's own format and converts nothing, so
        // RGBA bytes sent to another format would show wrong colours.
        SDL_QueryTexture(m_texture, &format, nullptr, nullptr, nullptr);
        int rc;
        if (format == SDL_PIXELFORMAT_RGBA32) {
            rc = SDL_UpdateTexture(m_texture, nullptr, image.data(), image.pitch());
        } else {
            // The converted rows keep the image's pitch, so one stride serves both the conversion
            // and the upload.
            std::vector<uint8_t> converted(static_cast<size_t>(image.pitch()) * static_cast<size_t>(image.height()));
            rc = SDL_ConvertPixels(image.width(), image.height(), SDL_PIXELFORMAT_RGBA32, image.data(), image.pitch(),
                format, converted.data(), image.pitch());
            if (rc == 0)
                rc = SDL_UpdateTexture(m_texture, nullptr, converted.data(), image.pitch());
        }
        if (rc != 0)
            return make_error(strf("the texture could not be updated: %s", SDL_GetError()));
        return {};
    }
    // The replacement is made before the old texture goes, so a failure leaves the old picture and
    // size in place. After success, pointers taken earlier from sdl_texture() are dangling.
    SDL_Texture* replacement = make_texture(m_renderer, image);
    if (!replacement)
        return make_error(strf("no texture of %dx%d: %s", image.width(), image.height(), SDL_GetError()));
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = replacement;
    m_width = image.width();
    m_height = image.height();
    return {};
}

} // namespace tlw
