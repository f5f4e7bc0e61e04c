#pragma once
// ImageOps: the few pixel operations the library needs on RGBA images.

#include "zysb/zysb.h"

#include <cstdint>

namespace tlw::zysb {

class ImageOps {
public:
    // Nearest-neighbour resize of `source` into `out_width` x `out_height`
    // RGBA pixels at `out` (row stride out_width * 4).
    static void resize_nearest(const Image& source, uint8_t* out, int out_width, int out_height);
    // Nearest-neighbour copy of the normalised rectangle `rect` (y up) of
    // `source` into `out` (out_width x out_height RGBA).
    static void crop_nearest(const Image& source, const Rect& rect, uint8_t* out, int out_width, int out_height);
    // True when the image's pixel buffer holds width * height * 4 bytes.
    static bool well_formed(const Image& image);
};

} // namespace tlw::zysb
