#pragma once
// PixelShader: a function run on the CPU for every pixel of an image, the
// canvas's shader hook. It gets the pixel's colour and where it stands (with
// the whole source image, so that it may look at the neighbours, and a time
// in seconds for animated looks) and returns the new colour. Two ready-made
// looks: a toon look (flat bands of light and an outline at the shape's edge)
// and a shine (a bright band sweeping across the picture over time).
// Cost: one call per pixel each time the image is shaded; a 256x256 picture
// is 65,536 calls.

#include "runtime/Image.h"

#include <functional>

namespace tlw {

struct PixelContext {
    int x = 0;
    int y = 0;
    const Image* source = nullptr; // the unshaded image
    double time = 0; // seconds
};

using PixelShader = std::function<Color(Color, const PixelContext&)>;

// A new image, each pixel the shader's answer for the source's pixel.
Image apply_shader(const Image& source, const PixelShader& shader, double time = 0);

// Flat bands: the brightness of each pixel rounded to one of `levels` steps,
// its hue kept; pixels at the edge of the opaque shape become `outline`
// (pass a transparent outline for none).
PixelShader toon_shader(int levels = 4, Color outline = { 20, 20, 30, 255 });

// A band `width` pixels wide, tilted by `slope` (x per y), sweeping from left
// to right across the picture every `period` seconds; it brightens towards
// `tint` by up to `strength` (0..1) where the picture is not transparent.
PixelShader shine_shader(double period = 2.0, float width = 40, float strength = 0.7f,
    Color tint = { 255, 255, 255, 255 }, float slope = 0.5f);

} // namespace tlw
