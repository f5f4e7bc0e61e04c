#pragma once
// FaceStripSource: what the face strip writer reads from a face archive (or
// any stand-in): the best face of a slot and its strip frames, oldest first.

#include "sensing/StripFrame.h"

#include <memory>
#include <vector>

namespace tlw {

class FaceStripSource {
public:
    virtual ~FaceStripSource() = default;
    virtual bool has_best(int slot) const = 0;
    // The held best face, or null; copy it before changing it.
    virtual const Image* get_best(int slot) const = 0;
    virtual std::vector<std::shared_ptr<const StripFrame>> get_frames(int slot) const = 0;
};

} // namespace tlw
