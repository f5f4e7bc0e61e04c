#pragma once
// ChestScore: the score plaque that rides on the player's chest while a body
// is tracked: the plaque picture with a white rim, the score on it and a medal
// above it. The element's position is the plaque's centre; it starts at the
// canvas origin and eases a quarter of the remaining way to its target every
// frame while it follows one. Every picture is optional.

#include "runtime/Control.h"
#include "runtime/Geometry.h"
#include "runtime/Image.h"
#include "runtime/Lifetime.h"

#include <memory>
#include <optional>

namespace tlw {

class ImageRect;
class Label;
class Texture;

class ChestScore : public Control {
public:
    static constexpr float PLAQUE_W = 252.0f;
    static constexpr float PLAQUE_H = 143.0f;
    static constexpr float OUTLINE_PX = 5.0f;
    static constexpr float MEDAL_SIZE = 116.0f;
    // How far below the chest point the plaque sits.
    static constexpr float CHEST_DROP = 36.0f;
    static constexpr float FOLLOW_SHARE = 0.25f;
    // Every colour channel of a rim copy is multiplied by this.
    static constexpr int RIM_GAIN = 20;

    ChestScore();

    // Builds the plaque from the optional plaque picture (decoded, so that its
    // whitened rim copy can be made) and the optional medal; starts hidden.
    // Needs the element in the tree.
    void setup(const std::optional<Image>& plaque, std::shared_ptr<Texture> medal);
    void set_score(int64_t value);
    void set_winner(bool on);
    void update_chest(Vec2 chest, bool tracked);

    Vec2 target() const { return m_target; }
    bool following() const { return m_following; }
    const Label* score_label() const { return m_score.get(); }
    const ImageRect* medal() const { return m_medal.get(); }
    bool has_plaque() const { return m_has_plaque; }

    // The picture with every colour channel times `gain`, clamped; alpha kept.
    static Image whitened(const Image& picture, int gain = RIM_GAIN);

protected:
    void on_update(double dt) override;

private:
    Weak<Label> m_score;
    Weak<ImageRect> m_medal;
    Vec2 m_target { 960.0f, 480.0f };
    bool m_following = false;
    bool m_has_plaque = false;
};

} // namespace tlw
