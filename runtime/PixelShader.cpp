/*
 * Runs a colour function over an image and builds two such functions. apply_shader walks the
 * pixels and passes each colour with its position and the untouched source, so neighbours are read
 * unshaded whatever the order. The toon and shine builders fix their settings first and return a
 * lambda holding copies of them.
 */
#include "runtime/PixelShader.h"

#include <algorithm>
#include <cmath>

namespace tlw {

Image apply_shader(const Image& source, const PixelShader& shader, double time)
{
    // An empty std::function would throw when called, so the picture comes back unchanged.
    if (!shader)
        return source;
    Image out(source.width(), source.height());
    PixelContext context;
    context.source = &source;
    context.time = time;
    const uint8_t* in = source.data();
    uint8_t* to = out.data();
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            context.x = x;
            context.y = y;
            Color c = shader({ in[0], in[1], in[2], in[3] }, context);
            to[0] = c.r;
            to[1] = c.g;
            to[2] = c.b;
            to[3] = c.a;
            in += 4;
            to += 4;
        }
    return out;
}

PixelShader toon_shader(int levels, Color outline)
{
    // At least two levels, because the banding divides by levels - 1.
    levels = std::max(2, levels);
    return [levels, outline](Color c, const PixelContext& at) -> Color {
        if (c.a == 0)
            return c;
        if (outline.a > 0 && at.source) {
            // The edge of the shape: an opaque pixel beside a transparent one (or the border).
            const Image& s = *at.source;
            const int dx[4] = { -1, 1, 0, 0 }, dy[4] = { 0, 0, -1, 1 };
            for (int i = 0; i < 4; ++i) {
                int nx = at.x + dx[i], ny = at.y + dy[i];
                if (nx < 0 || ny < 0 || nx >= s.width() || ny >= s.height() || s.pixel(nx, ny).a < 128)
                    return outline.with_alpha(uint8_t(outline.a * c.a / 255));
            }
        }
        float r = c.r / 255.f, g = c.g / 255.f, b = c.b / 255.f;
        float light = std::max({ r, g, b });
        // Black has no hue to scale and would divide by zero below.
        if (light <= 0)
            return c;
        // The brightest channel is rounded up to its band; the others follow, so the hue stays.
        float band = std::ceil(light * float(levels - 1) - 1e-4f) / float(levels - 1);
        // With 4 levels, light 0.5 goes up to ceil(1.5) / 3 = 0.667, so k is 1.333. The small
        // subtraction keeps a value already on a band from jumping to the next.
        float k = band / light;
        auto channel = [k](float v) { return uint8_t(std::lround(std::clamp(v * k, 0.f, 1.f) * 255)); };
        return { channel(r), channel(g), channel(b), c.a };
    };
}

PixelShader shine_shader(double period, float width, float strength, Color tint, float slope)
{
    period = period > 0 ? period : 1;
    width = std::max(1.f, width);
    strength = std::clamp(strength, 0.f, 1.f);
    return [period, width, strength, tint, slope](Color c, const PixelContext& at) -> Color {
        if (c.a == 0 || !at.source)
            return c;
        float h = float(at.source->height());
        // The band's centre runs from before the left edge to past the right one.
        float travel = float(at.source->width()) + std::fabs(slope) * h + 2 * width;
        float phase = float(std::fmod(at.time, period) / period);
        // At both ends the band is wholly outside the picture, so the restart is not seen. For
        // width 40, slope 0.5 and a 200x100 picture, the centre runs from -40 towards 290, while
        // `along` stays below 250.
        float centre = -width - (slope < 0 ? std::fabs(slope) * h : 0) + phase * travel;
        float along = float(at.x) + slope * float(at.y);
        float d = std::fabs(along - centre) / (width / 2);
        if (d >= 1)
            return c;
        // Full strength at the centre, fading to nothing at d = 1.
        float k = strength * (1 - d * d);
        auto mix = [k](uint8_t from, uint8_t to) { return uint8_t(std::lround(from + (float(to) - float(from)) * k)); };
        return { mix(c.r, tint.r), mix(c.g, tint.g), mix(c.b, tint.b), c.a };
    };
}

} // namespace tlw
