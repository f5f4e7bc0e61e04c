#pragma once
// BackgroundStrip: a background picture much taller than wide, drawn 1920
// wide at its own aspect ratio with its bottom edge on the screen's bottom
// edge. Each step glides it down a hundredth of its overhang, uncovering
// its upper part; the hundredth step brings it back to its start.

#include "runtime/Geometry.h"
#include "runtime/ImageRect.h"
#include "runtime/Lifetime.h"

#include <memory>

namespace tlw {

class Texture;
class Tween;

class BackgroundStrip {
public:
    static constexpr int STEPS = 100;
    static constexpr double GLIDE_SEC = 1.0;
    static constexpr float W = 1920.0f;
    static constexpr float H = 1080.0f;

    // Whether a picture of this size is a strip: more than five times as high as wide.
    static bool is_strip(Vec2 picture_size);
    // The strip's drawn height for a picture of this size.
    static float height_for(Vec2 picture_size);
    // The strip's top edge after `step` steps.
    static float top_at(int step, float height);

    // Adds the strip picture to `layer`.
    void build(Node& layer, std::shared_ptr<Texture> picture);
    bool exists() const { return static_cast<bool>(m_sprite); }
    ImageRect* sprite() const { return m_sprite.get(); }
    int step_count() const { return m_step; }
    // One step: the counter goes up (wrapping from 100 to 0) and the strip glides there.
    void step();

private:
    Weak<ImageRect> m_sprite;
    std::shared_ptr<Tween> m_glide;
    int m_step = 0;
};

} // namespace tlw
