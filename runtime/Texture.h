#pragma once
// Texture: an SDL texture of the App's renderer, made from an Image or an SDL
// surface on the main thread. Shared (std::shared_ptr) by whoever draws it;
// it frees its SDL texture when the last holder lets go, unless the renderer
// went first (SDL freed it then).

#include "runtime/Image.h"
#include "runtime/Lifetime.h"
#include "runtime/Result.h"

#include <memory>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace tlw {

class Canvas;

class Texture {
public:
    static Result<std::shared_ptr<Texture>> from_image(Canvas& canvas, const Image& image);
    static Result<std::shared_ptr<Texture>> from_surface(Canvas& canvas, SDL_Surface* surface);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Null once the renderer is gone.
    SDL_Texture* sdl_texture() const { return m_renderer_alive.alive() ? m_texture : nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    Vec2 size() const { return { float(m_width), float(m_height) }; }

    // New pixels: uploaded into the same SDL texture while the size stays,
    // into a new one when it changes.
    Result<void> update(const Image& image);

private:
    Texture(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, LifetimeObserver renderer_alive);

    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture;
    int m_width;
    int m_height;
    LifetimeObserver m_renderer_alive;
};

} // namespace tlw
