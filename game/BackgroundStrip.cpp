/*
 * Scales a tall picture to the screen's width and slides it down one step per call, holding the
 * sprite weakly so that steps taken after it is gone do nothing.
 */
#include "game/BackgroundStrip.h"

#include "runtime/Texture.h"
#include "runtime/Tween.h"

namespace tlw {

bool BackgroundStrip::is_strip(Vec2 picture_size)
{
    return picture_size.x > 0 && picture_size.y > 5 * picture_size.x;
}

float BackgroundStrip::height_for(Vec2 picture_size)
{
    return picture_size.x > 0 ? picture_size.y * W / picture_size.x : H;
}

float BackgroundStrip::top_at(int step, float height)
{
    // For a height of 6480 the offset at step 0 is -5400, at step 50 it is -2700, and at step 99,
    // the last before the counter wraps, it is -54.
    return (H - height) * (1.0f - static_cast<float>(step) / STEPS);
}

void BackgroundStrip::build(Node& layer, std::shared_ptr<Texture> picture)
{
    if (!picture)
        return;
    const float height = height_for(picture->size());
    auto& sprite = layer.add<ImageRect>("BackgroundStrip", std::move(picture), StretchMode::SCALE);
    sprite.set_size({ W, height });
    sprite.set_position({ 0, top_at(0, height) });
    sprite.set_pointer_policy(PointerPolicy::IGNORE);
    m_sprite = sprite.weak_as<ImageRect>();
}

void BackgroundStrip::step()
{
    ImageRect* sprite = m_sprite.get();
    if (sprite == nullptr)
        return;
    m_step = (m_step + 1) % STEPS;
    // The old glide is killed first, so two tweens never pull on the position at once.
    if (m_glide)
        m_glide->kill();
    m_glide = Tween::create(*sprite);
    m_glide->move_to({ 0, top_at(m_step, sprite->size().y) }, GLIDE_SEC);
}

} // namespace tlw
