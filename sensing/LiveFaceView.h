#pragma once
// LiveFaceView: a body view that can show a face picture on its head.

#include "runtime/Image.h"

namespace tlw {

class LiveFaceView {
public:
    virtual ~LiveFaceView() = default;
    // A square RGBA picture that replaces the face shown; null is ignored.
    virtual void set_live_face(const Image* image) = 0;
};

} // namespace tlw
