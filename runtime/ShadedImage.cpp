/*
 * The setters and the animated update just mark the picture dirty; the shading and upload wait for
 * the next draw, so several changes in one frame cost one shader pass before ImageRect draws the
 * texture.
 */
#include "runtime/ShadedImage.h"

#include "runtime/Log.h"

namespace tlw {

ShadedImage::ShadedImage()
    : ShadedImage("shaded_image")
{
}

ShadedImage::ShadedImage(std::string name, Image image, PixelShader shader)
    : ImageRect(std::move(name))
    , m_image(std::move(image))
    , m_shader(std::move(shader))
{
}

void ShadedImage::set_image(Image image)
{
    m_image = std::move(image);
    m_dirty = true;
}

void ShadedImage::set_shader(PixelShader shader)
{
    m_shader = std::move(shader);
    m_dirty = true;
}

void ShadedImage::on_update(double dt)
{
    if (!m_animated)
        return;
    m_time += dt;
    m_dirty = true;
}

void ShadedImage::on_draw(Canvas& canvas)
{
    // An empty image leaves the flag set, so the shading stays pending until a draw finds a
    // picture to work on.
    if (m_dirty && !m_image.is_empty()) {
        m_dirty = false;
        m_shaded = apply_shader(m_image, m_shader, m_time);
        auto& current = texture();
        if (current && current->sdl_texture()) {
            if (auto updated = current->update(m_shaded); !updated)
                Log::warn("[Canvas] the shaded picture was not uploaded: %s", updated.error().c_str());
        } else if (auto made = Texture::from_image(canvas, m_shaded)) {
            set_texture(*made);
        } else {
            Log::warn("[Canvas] no texture for the shaded picture: %s", made.error().c_str());
        }
    }
    ImageRect::on_draw(canvas);
}

} // namespace tlw
