#pragma once
// ToonLook: a cartoon look for a camera picture, run on the CPU once per new
// picture. Per pixel: the colour is saturated, posterised into `levels`
// steps, softened back towards the saturated colour and brightened; where
// the luma or the alpha changes fast (neighbours 1.5 texels away, as a
// linearly filtered shader would read them) an ink outline is laid over it.
// The alpha, the person matte, is kept. One pass over the image with the
// luma and alpha of each row precomputed; no call per pixel.

#include "runtime/Image.h"

namespace tlw {

struct ToonLook {
    double levels = 6.0;
    double saturation = 1.0;
    double edge_strength = 1.0;
    double softness = 0.0;
    double brightness = 1.0;

    Image apply(const Image& picture) const;
    // Into `out`, reusing its memory when it already has the picture's size.
    void apply(const Image& picture, Image& out) const;
};

} // namespace tlw
