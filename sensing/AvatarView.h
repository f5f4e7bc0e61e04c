#pragma once
// AvatarView: the paper doll, a body view that shows the player as a cut-out
// figure: textured limbs, a torso over four free corners, shoes, hands, a
// neck and the face, optionally inside a head frame with a round hole. Each
// piece comes from the avatar art set named by avatar_set of GS (read once,
// when the view enters the tree); a missing piece is replaced by a generated
// white shape tinted in the piece's colour (AvatarArt), so the doll works
// without any art. Only the figure's sizes (shoulder width, neck length) are
// smoothed; positions follow the points as given.
//
// The face shows, by what came last: a live face (set_live_face), the
// developer face file of face_slot, or, 2 s after the last of those, the
// file face "face.png" cut to a circle (reloaded once a second), else the
// drawn face. Per frame: one open of the developer face file once the doll
// has a pose; placing a pose moves at most 22 ready-made elements, and no
// texture is made per frame unless a face picture of a new size arrives.

#include "sensing/BodyView.h"
#include "sensing/LiveFaceView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tlw {

class Texture;

// The round hole of the head art, in fractions: the centre from the art's
// left and top edges, the radius of its larger side.
struct FaceHole {
    double cx = 0.5;
    double cy = 0.6;
    double r = 0.33;
    static constexpr double MIN_R = 0.12;

    bool operator==(const FaceHole&) const = default;
    // "head_hole.json"; the default hole for a missing, unreadable or
    // unusable file (not an object, r below MIN_R, cx or cy missing).
    static FaceHole read(const std::string& path);
};

// One picture of the doll, a sprite centred at `center`, turned by `angle`
// (radians, y down) and scaled (a negative x scale mirrors it), or, for the
// torso, the texture's `uv` part over four free corners.
struct AvatarElement {
    std::shared_ptr<Texture> texture;
    Vec2 size;         // the picture's pixels
    Color tint;
    bool present = true;
    bool visible = false;
    Vec2 center;
    float angle = 0;
    Vec2 scale { 1, 1 };
    bool free_corners = false;
    std::array<Vec2, 4> corners {}; // top left, top right, bottom right, bottom left
    Rect uv { 0, 0, 1, 1 };

    // Where the picture's corners land (top left, top right, bottom right, bottom left).
    std::array<Vec2, 4> placed_corners() const;
};

class AvatarView : public BodyView, public LiveFaceView {
public:
    static constexpr Color ARM_TOP { 92, 158, 219, 255 };   // 0.36, 0.62, 0.86
    static constexpr Color ARM_FORE { 102, 168, 230, 255 }; // 0.4, 0.66, 0.9
    static constexpr Color LEG_COL { 71, 84, 115, 255 };    // 0.28, 0.33, 0.45
    static constexpr Color SHOE_COL { 217, 217, 230, 255 }; // 0.85, 0.85, 0.9
    static constexpr Color TORSO_TINT { 77, 140, 217, 255 }; // 0.3, 0.55, 0.85
    static constexpr double FACE_HOLD_SECONDS = 2.0;
    static constexpr double FACE_RELOAD_SECONDS = 1.0;
    static constexpr double FACE_CLOCK_START = 0.9;
    static constexpr float MIN_SHOULDERS = 8;

    // Element indexes, in drawing order from the bottom up.
    enum Piece {
        THIGH_L, SHIN_L, THIGH_R, SHIN_R,
        SHOE_L, SHOE_R,
        TORSO, NECK,
        ARM_UPPER_L, ARM_LOWER_L, ARM_UPPER_R, ARM_LOWER_R,
        PATCH_SHOULDER_L, PATCH_SHOULDER_R, PATCH_ELBOW_L, PATCH_ELBOW_R, PATCH_KNEE_L, PATCH_KNEE_R,
        HAND_L, HAND_R,
        FACE, HEAD,
        PIECE_COUNT
    };

    enum class FaceSource { DRAWN, LIVE, DEVELOPER_FILE, FILE_FACE };

    AvatarView();
    ~AvatarView() override;

    void set_points(std::span<const Vec2> points) override;
    void set_live_face(const Image* image) override;

    const AvatarElement& element(Piece piece) const { return m_elements[piece]; }
    bool has_pose() const { return m_has_pose; }
    bool has_patches() const { return m_elements[PATCH_SHOULDER_L].present; }
    bool has_head_frame() const { return m_elements[HEAD].present; }
    const FaceHole& face_hole() const { return m_hole; }
    float smoothed_shoulder_width() const { return m_shoulders; }
    float smoothed_neck_length() const { return m_neck; }
    FaceSource face_source() const { return m_face_source; }
    uint32_t face_sequence() const { return m_face_seq; }

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    void build();
    void place(std::span<const Vec2> p);
    void place_head(std::span<const Vec2> p);
    void update_face_sources(double dt);
    void reload_file_face();
    void show_face(const std::shared_ptr<Texture>& texture, Vec2 size, FaceSource source);
    void scale_face();
    std::shared_ptr<Texture> make_texture(const Image& image);

    std::array<AvatarElement, PIECE_COUNT> m_elements;
    bool m_built = false;
    bool m_torso_art = false;
    FaceHole m_hole;
    double m_head_body = 0;
    float m_shoulders = 0;
    float m_neck = 0;
    bool m_has_pose = false;
    float m_face_diameter = 0;

    std::shared_ptr<Texture> m_drawn_face;
    Vec2 m_drawn_face_size;
    std::shared_ptr<Texture> m_live_face;
    std::shared_ptr<Texture> m_file_face;
    FaceSource m_face_source = FaceSource::DRAWN;
    uint32_t m_face_seq = 0;
    double m_last_face_time = 0;
    bool m_had_face = false;
    double m_face_clock = FACE_CLOCK_START;
};

} // namespace tlw
