/*
 * Builds a plaque out of stacked pictures and a score label, then makes it trail a moving chest
 * point. setup() creates the children and leaves the element hidden; until it has run, set_score()
 * and set_winner() have nothing to change. update_chest() stores the target and shows or hides the
 * element, while on_update() does the moving, so the position changes with the frames and not with
 * the chest updates.
 */
#include "game/ChestScore.h"

#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/Texture.h"

#include <algorithm>
#include <array>
#include <string>

namespace tlw {

namespace {

constexpr std::array<Vec2, 8> RIM_DIRECTIONS { {
    { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { 0, 1 }, { 1, 1 },
} };
// Centred on (58, 0), so the number sits to the right of the plaque's middle.
constexpr Rect SCORE_BOX { -32, -38, 180, 76 };
constexpr int SCORE_FONT = 58;
constexpr int SCORE_OUTLINE = 12;
constexpr Color SCORE_OUTLINE_COLOR { 31, 20, 10, 255 };
// The medal overlaps the plaque's top edge by this much.
constexpr float MEDAL_OVERLAP = 14.0f;

ImageRect& centred_picture(Node& parent, const char* name, std::shared_ptr<Texture> texture, Vec2 centre, Vec2 size)
{
    auto& picture = parent.add<ImageRect>(name, std::move(texture), StretchMode::SCALE);
    picture.set_rect({ centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y });
    picture.set_pointer_policy(PointerPolicy::IGNORE);
    return picture;
}

} // namespace

ChestScore::ChestScore()
{
    set_name("ChestScore");
    set_pointer_policy(PointerPolicy::IGNORE);
}

Image ChestScore::whitened(const Image& picture, int gain)
{
    Image out = picture;
    uint8_t* px = out.data();
    const size_t count = static_cast<size_t>(out.width()) * static_cast<size_t>(out.height());
    for (size_t i = 0; i < count; ++i) {
        // The product is an int, so it is clamped before it is narrowed to a byte. With a gain of
        // 20 a channel of 12 becomes 240 and one of 13 or more becomes 255, while 0 stays 0; the
        // fourth byte, alpha, is skipped.
        for (size_t c = 0; c < 3; ++c)
            px[i * 4 + c] = static_cast<uint8_t>(std::min(255, px[i * 4 + c] * gain));
    }
    return out;
}

void ChestScore::setup(const std::optional<Image>& plaque, std::shared_ptr<Texture> medal)
{
    const Vec2 plaque_size { PLAQUE_W, PLAQUE_H };
    m_has_plaque = false;
    if (plaque && !plaque->is_empty() && is_in_tree()) {
        // The picture is scaled to the plaque's size on each axis when drawn,
        // so the rim copies are whitened at the picture's own size.
        auto face = Texture::from_image(*app()->canvas(), *plaque);
        auto rim = Texture::from_image(*app()->canvas(), whitened(*plaque));
        if (face && rim) {
            // The copies, each shifted by 5 along one or both axes, go in before the face, so that
            // their edges show around it as the rim.
            for (Vec2 d : RIM_DIRECTIONS)
                centred_picture(*this, "PlaqueRim", rim.value(), d * OUTLINE_PX, plaque_size);
            centred_picture(*this, "Plaque", face.value(), {}, plaque_size);
            m_has_plaque = true;
        } else {
            Log::warn("[ChestScore] plaque picture not uploaded");
        }
    }
    if (medal) {
        // -71.5 - 58 + 14 = -115.5, which puts the medal's lower edge at -57.5, 14 below the
        // plaque's top.
        const Vec2 centre { 0.0f, -PLAQUE_H / 2 - MEDAL_SIZE / 2 + MEDAL_OVERLAP };
        m_medal = centred_picture(*this, "Medal", std::move(medal), centre, { MEDAL_SIZE, MEDAL_SIZE })
                      .weak_as<ImageRect>();
        m_medal->hide();
    }
    auto& score = add<Label>("ChestScoreLabel", "0");
    score.set_rect(SCORE_BOX);
    score.set_align(HAlign::CENTER, VAlign::CENTER);
    score.set_font_size(SCORE_FONT);
    score.set_text_color({ 255, 255, 255, 255 });
    score.set_outline(SCORE_OUTLINE, SCORE_OUTLINE_COLOR);
    score.set_pointer_policy(PointerPolicy::IGNORE);
    m_score = score.weak_as<Label>();
    hide();
}

void ChestScore::set_score(int64_t value)
{
    if (m_score)
        m_score->set_text(std::to_string(value));
}

void ChestScore::set_winner(bool on)
{
    if (m_medal)
        m_medal->set_visible(on);
}

void ChestScore::update_chest(Vec2 chest, bool tracked)
{
    m_target = { chest.x, chest.y + CHEST_DROP };
    // Losing the body stops the movement and hides the plaque where it is; when tracking returns,
    // it eases on from there.
    m_following = tracked;
    set_visible(tracked);
}

void ChestScore::on_update(double dt)
{
    (void)dt;
    // A per-frame blend, not scaled by the frame time.
    if (m_following)
        set_position(position() + (m_target - position()) * FOLLOW_SHARE);
}

} // namespace tlw
