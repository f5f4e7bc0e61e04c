#pragma once
// ShadedImage: an ImageRect whose picture is an Image run through a
// PixelShader on the CPU (a toon look, a shine). The shaded picture is made
// again when the image or the shader changes, and every frame while it is
// animated (the shader gets the node's running time), then uploaded into the
// same texture. A held node (the pause) keeps its last picture.

#include "runtime/ImageRect.h"
#include "runtime/PixelShader.h"

namespace tlw {

class ShadedImage : public ImageRect {
public:
    ShadedImage();
    explicit ShadedImage(std::string name, Image image = {}, PixelShader shader = {});

    void set_image(Image image);
    const Image& image() const { return m_image; }
    void set_shader(PixelShader shader);
    // Shaded again every frame, with the time running.
    void set_animated(bool animated) { m_animated = animated; }
    double shader_time() const { return m_time; }
    // The picture as last shaded (empty before the first draw).
    const Image& shaded() const { return m_shaded; }

protected:
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    Image m_image;
    PixelShader m_shader;
    bool m_animated = false;
    bool m_dirty = true;
    double m_time = 0;
    Image m_shaded;
};

} // namespace tlw
