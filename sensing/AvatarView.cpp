/*
 * Turns body points into a stack of textured quads and draws them in array order. A one-time build
 * gives the elements their textures, sizes and tints; accepted points then update the smoothed
 * shoulder width and go through placement, which divides by those picture sizes. The face runs on
 * its own path: several sources swap its texture and size, and its scale is recomputed when either
 * the picture or the head placement changes. Until a first pose is accepted, neither face polling
 * nor drawing happens.
 */
#include "sensing/AvatarView.h"

#include "common/Joints.h"
#include "platform/JsonFile.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/Texture.h"
#include "sensing/AvatarArt.h"
#include "sensing/RawFrame.h"
#include "shell/GS.h"
#include "shell/Paths.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float EASE = 0.1f;
constexpr size_t POINTS = JOINT_COUNT;

// There is no bounds check here: set_points turns away spans shorter than POINTS before any
// placement starts.
Vec2 at(std::span<const Vec2> p, Joint j) { return p[size_t(joint_index(j))]; }
float angle_of(Vec2 v) { return std::atan2(v.y, v.x); }
Vec2 midpoint(Vec2 a, Vec2 b) { return (a + b) * 0.5f; }
Vec2 rotated(Vec2 v, float angle)
{
    // With y pointing down, a positive angle turns clockwise on the screen.
    const float c = std::cos(angle), s = std::sin(angle);
    return { v.x * c - v.y * s, v.x * s + v.y * c };
}
// Zero stands for "no value yet", so the first reading is taken whole. Later calls close a tenth
// of the gap: 100 with a raw 120 gives 102. The pace follows the number of calls, not the time
// between them.
float ease(float smoothed, float raw) { return smoothed == 0.0f ? raw : smoothed + (raw - smoothed) * EASE; }

struct Segment {
    Joint from;
    Joint to;
    AvatarView::Piece piece;
    const char* art;
    Color tint;
    float width;
};

// Widths are fractions of the smoothed shoulder width. The order of the rows does not affect what
// covers what; the Piece index does.
const Segment SEG_DEFS[] = {
    { Joint::HIP_L, Joint::KNEE_L, AvatarView::THIGH_L, "thigh", AvatarView::LEG_COL, 0.52f },
    { Joint::KNEE_L, Joint::ANKLE_L, AvatarView::SHIN_L, "shin", AvatarView::LEG_COL, 0.4f },
    { Joint::HIP_R, Joint::KNEE_R, AvatarView::THIGH_R, "thigh", AvatarView::LEG_COL, 0.52f },
    { Joint::KNEE_R, Joint::ANKLE_R, AvatarView::SHIN_R, "shin", AvatarView::LEG_COL, 0.4f },
    { Joint::SHOULDER_L, Joint::ELBOW_L, AvatarView::ARM_UPPER_L, "arm_upper", AvatarView::ARM_TOP, 0.38f },
    { Joint::ELBOW_L, Joint::WRIST_L, AvatarView::ARM_LOWER_L, "arm_lower", AvatarView::ARM_FORE, 0.3f },
    { Joint::SHOULDER_R, Joint::ELBOW_R, AvatarView::ARM_UPPER_R, "arm_upper", AvatarView::ARM_TOP, 0.38f },
    { Joint::ELBOW_R, Joint::WRIST_R, AvatarView::ARM_LOWER_R, "arm_lower", AvatarView::ARM_FORE, 0.3f },
};

struct Patch {
    Joint joint;
    AvatarView::Piece piece;
    Color tint;
    float diameter;
};

// Diameters follow the limbs that meet at the joint: the elbow's 0.34 lies between the arm widths
// 0.38 and 0.3, the knee's 0.46 between 0.52 and 0.4.
const Patch PATCH_DEFS[] = {
    { Joint::SHOULDER_L, AvatarView::PATCH_SHOULDER_L, AvatarView::ARM_TOP, 0.38f },
    { Joint::SHOULDER_R, AvatarView::PATCH_SHOULDER_R, AvatarView::ARM_TOP, 0.38f },
    { Joint::ELBOW_L, AvatarView::PATCH_ELBOW_L, AvatarView::ARM_TOP, 0.34f },
    { Joint::ELBOW_R, AvatarView::PATCH_ELBOW_R, AvatarView::ARM_TOP, 0.34f },
    { Joint::KNEE_L, AvatarView::PATCH_KNEE_L, AvatarView::LEG_COL, 0.46f },
    { Joint::KNEE_R, AvatarView::PATCH_KNEE_R, AvatarView::LEG_COL, 0.46f },
};

// Applies to torso art alone; the generated shirt keeps the element's default uv.
constexpr Rect TORSO_ART_UV { 0.2f, 0.04f, 0.6f, 0.95f };

Vec2 size_of(const Image& image) { return { float(image.width()), float(image.height()) }; }
float larger_side(const AvatarElement& e) { return std::max(e.size.x, e.size.y); }

// A sprite centred between two joints spanning `along` pixels and `across` pixels.
void place_between(AvatarElement& e, Vec2 a, Vec2 b, float along, float across)
{
    // The picture's x axis runs from a to b, so limb art has to lie lengthwise with its left end
    // at the first joint. Both sides of e.size must be nonzero. A 240 x 72 capsule asked to span
    // 120 by 36 gets a scale of 0.5 on both axes.
    e.center = midpoint(a, b);
    e.angle = angle_of(b - a);
    e.scale = { along / e.size.x, across / e.size.y };
    e.visible = true;
}

void place_uniform(AvatarElement& e, Vec2 center, float angle, float scale, bool mirrored = false)
{
    e.center = center;
    e.angle = angle;
    e.scale = { mirrored ? -scale : scale, scale };
    e.visible = true;
}

} // namespace

std::array<Vec2, 4> AvatarElement::placed_corners() const
{
    // Free corners are final positions already; centre, angle and scale play no part in them.
    if (free_corners)
        return corners;
    const Vec2 half = size * 0.5f;
    const Vec2 local[4] = { { -half.x, -half.y }, { half.x, -half.y }, { half.x, half.y }, { -half.x, half.y } };
    std::array<Vec2, 4> out;
    // Scaling comes before turning, so a mirrored picture flips about its own axis whatever its
    // angle. The index order is kept: with a negative x scale, entry 0 is still the picture's top
    // left but lands on the other side.
    for (size_t i = 0; i < 4; ++i)
        out[i] = center + rotated({ local[i].x * scale.x, local[i].y * scale.y }, angle);
    return out;
}

FaceHole FaceHole::read(const std::string& path)
{
    if (path.empty())
        return {};
    const nlohmann::json json = JsonFile::read(path);
    if (!json.is_object())
        return {};
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = json.find(key);
        if (it == json.end() || !it->is_number())
            return std::nullopt;
        return it->get<double>();
    };
    const auto cx = number("cx"), cy = number("cy"), r = number("r");
    // A missing r counts as 0 and so fails the minimum. One unusable value rejects the whole file,
    // so values from it never mix with default ones.
    if (r.value_or(0.0) < MIN_R || !cx || !cy)
        return {};
    return { *cx, *cy, *r };
}

AvatarView::AvatarView()
    : BodyView("avatar_view")
{
}

AvatarView::~AvatarView() = default;

void AvatarView::on_enter()
{
    build();
}

std::shared_ptr<Texture> AvatarView::make_texture(const Image& image)
{
    // A null texture is tolerated: the element keeps its picture size and is still placed, and
    // on_draw passes over it.
    if (!app() || !app()->canvas())
        return nullptr;
    auto made = Texture::from_image(*app()->canvas(), image);
    if (!made)
        return nullptr;
    // SDL's renderer has no mipmaps: linear filtering.
    if ((*made)->sdl_texture())
        SDL_SetTextureScaleMode((*made)->sdl_texture(), SDL_ScaleModeLinear);
    return *made;
}

void AvatarView::build()
{
    // Both on_enter and set_points come here. Without an app the flag stays unset, so a later call
    // can still build.
    if (m_built || !app())
        return;
    m_built = true;
    std::string set = "casual";
    if (auto* gs = app()->service<GS>()) {
        set = gs->avatar_set;
        m_head_body = gs->head_body;
    }
    auto* paths = app()->service<Paths>();
    // An art piece of the set, or nothing (a missing, unreadable or unsafely named one).
    auto piece = [&](const char* name) -> std::optional<Image> {
        if (!paths || paths->AVATAR.empty())
            return std::nullopt;
        const std::string path = paths->avatar(set, name);
        if (path.empty())
            return std::nullopt;
        auto image = Image::load(path);
        if (!image || image->is_empty())
            return std::nullopt;
        return std::move(*image);
    };
    m_hole = paths && !paths->AVATAR.empty() ? FaceHole::read(paths->avatar_set_file(set, "head_hole.json")) : FaceHole {};

    const Image capsule = AvatarArt::capsule();
    const auto capsule_texture = make_texture(capsule);
    auto generated = [&](AvatarElement& e, Color tint) {
        e.texture = capsule_texture;
        e.size = size_of(capsule);
        e.tint = tint;
    };
    // One art piece serves the left and the right element; it is read once.
    struct Art {
        bool tried = false;
        bool found = false;
        std::shared_ptr<Texture> texture;
        Vec2 size;
    };
    // A failed load is remembered through `tried`, so the second side falls back to the capsule
    // without another attempt. `found` speaks of the image, not the texture: art whose texture
    // could not be made does not get the capsule.
    auto take = [&](AvatarElement& e, const char* name, Color tint, Art& art) {
        if (!art.tried) {
            art.tried = true;
            if (auto image = piece(name)) {
                art.found = true;
                art.texture = make_texture(*image);
                art.size = size_of(*image);
            }
        }
        if (!art.found) {
            generated(e, tint);
            return false;
        }
        e.texture = art.texture;
        e.size = art.size;
        e.tint = {};
        return true;
    };

    Art thigh, shin, upper, lower, shoe, hand;
    bool arm_art = false;
    for (const Segment& s : SEG_DEFS) {
        // Relies on the four arm pieces standing next to each other in Piece; a piece inserted
        // among them would count as arm art.
        const bool arm = s.piece >= ARM_UPPER_L && s.piece <= ARM_LOWER_R;
        Art& art = s.piece == THIGH_L || s.piece == THIGH_R ? thigh
            : s.piece == SHIN_L || s.piece == SHIN_R        ? shin
            : s.piece == ARM_UPPER_L || s.piece == ARM_UPPER_R ? upper
                                                               : lower;
        const bool found = take(m_elements[s.piece], s.art, s.tint, art);
        arm_art = arm_art || (arm && found);
    }
    for (Piece p : { SHOE_L, SHOE_R })
        take(m_elements[p], "shoe", SHOE_COL, shoe);
    for (Piece p : { HAND_L, HAND_R })
        take(m_elements[p], "hand", AvatarArt::SKIN, hand);

    AvatarElement& torso = m_elements[TORSO];
    torso.free_corners = true;
    if (auto image = piece("torso")) {
        m_torso_art = true;
        torso.texture = make_texture(*image);
        torso.size = size_of(*image);
        torso.uv = TORSO_ART_UV;
    } else {
        const Image shirt = AvatarArt::shirt();
        torso.texture = make_texture(shirt);
        torso.size = size_of(shirt);
        torso.tint = TORSO_TINT;
    }
    generated(m_elements[NECK], AvatarArt::SKIN);

    // Patches hide the joins of generated limbs; any torso or arm art does without them.
    const bool patches = !m_torso_art && !arm_art;
    const Image circle = AvatarArt::circle();
    const auto circle_texture = patches ? make_texture(circle) : nullptr;
    for (const Patch& d : PATCH_DEFS) {
        AvatarElement& e = m_elements[d.piece];
        // Absent patches still get a size, but place and on_draw both skip them.
        e.present = patches;
        e.texture = circle_texture;
        e.size = size_of(circle);
        e.tint = d.tint;
    }

    const Image face = AvatarArt::face();
    m_drawn_face = make_texture(face);
    m_drawn_face_size = size_of(face);
    m_elements[FACE].texture = m_drawn_face;
    m_elements[FACE].size = m_drawn_face_size;

    AvatarElement& head = m_elements[HEAD];
    // The head frame has no generated substitute. Without its art the face is placed directly on
    // the head joint.
    head.present = false;
    if (auto image = piece("head")) {
        head.present = true;
        head.texture = make_texture(*image);
        head.size = size_of(*image);
    }
}

void AvatarView::set_points(std::span<const Vec2> points)
{
    build();
    if (points.size() < POINTS)
        return;
    const float raw_shoulders = (at(points, Joint::SHOULDER_R) - at(points, Joint::SHOULDER_L)).length();
    // The raw width is tested before easing, so a collapsed reading leaves the smoothed width and
    // the last pose untouched. It also keeps m_shoulders at 8 or more once set, so zero can go on
    // meaning "no value yet" in ease.
    if (raw_shoulders < MIN_SHOULDERS)
        return;
    m_shoulders = ease(m_shoulders, raw_shoulders);
    place(points);
    m_has_pose = true;
}

void AvatarView::place(std::span<const Vec2> p)
{
    const float sw = m_shoulders;
    for (const Segment& s : SEG_DEFS) {
        const Vec2 a = at(p, s.from), b = at(p, s.to);
        // Joints that coincide still give a limb one pixel long plus its overlaps.
        const float length = std::max((b - a).length(), 1.0f);
        const float width = sw * s.width;
        // Both ends run past their joints so that neighbouring limbs overlap. With shoulders of
        // 100, a thigh is 52 wide and reaches 14.56 further at each end, so joints 120 apart give
        // a length of 149.12.
        const float overlap = 0.28f * width;
        place_between(m_elements[s.piece], a, b, length + 2 * overlap, width);
    }

    const Vec2 top = at(p, Joint::SPINE_SHOULDER), base = at(p, Joint::SPINE_BASE);
    const Vec2 down = base - top;
    AvatarElement& torso = m_elements[TORSO];
    // The joints are pushed outwards from the spine to give the body some breadth: a left shoulder
    // 50 pixels from the spine puts its corner 56 away. The hem also drops by 18% of the spine's
    // length, along the spine, so it leans with the body.
    torso.corners = {
        top + (at(p, Joint::SHOULDER_L) - top) * 1.12f,
        top + (at(p, Joint::SHOULDER_R) - top) * 1.12f,
        base + (at(p, Joint::HIP_R) - base) * 1.3f + down * 0.18f,
        base + (at(p, Joint::HIP_L) - base) * 1.3f + down * 0.18f,
    };
    torso.visible = true;

    const Vec2 head = at(p, Joint::HEAD);
    place_between(m_elements[NECK], top, head, std::max((head - top).length(), 1.0f), sw * 0.26f);

    for (const Patch& d : PATCH_DEFS) {
        AvatarElement& e = m_elements[d.piece];
        if (e.present)
            place_uniform(e, at(p, d.joint), 0, sw * d.diameter / e.size.x);
    }

    const float hips_x = midpoint(at(p, Joint::HIP_L), at(p, Joint::HIP_R)).x;
    const struct {
        Piece piece;
        Joint ankle;
        Joint foot;
    } shoes[] = { { SHOE_L, Joint::ANKLE_L, Joint::FOOT_L }, { SHOE_R, Joint::ANKLE_R, Joint::FOOT_R } };
    for (const auto& s : shoes) {
        AvatarElement& e = m_elements[s.piece];
        // Shoes stay level whatever the leg does. The side of the hips on which the foot joint
        // lies decides the mirroring, not whether it is the left or right shoe, so crossed legs
        // swap the direction.
        place_uniform(e, at(p, s.ankle) + Vec2 { 0, sw * 0.12f }, 0, sw * 0.62f / larger_side(e), at(p, s.foot).x < hips_x);
    }

    const struct {
        Piece piece;
        Joint elbow;
        Joint hand;
    } hands[] = { { HAND_L, Joint::ELBOW_L, Joint::HAND_L }, { HAND_R, Joint::ELBOW_R, Joint::HAND_R } };
    for (const auto& h : hands) {
        AvatarElement& e = m_elements[h.piece];
        // An arm pointing straight up has the angle -PI / 2, so the added quarter turn leaves the
        // picture upright there: hand art is expected with its far end at the top.
        place_uniform(e, at(p, h.hand), angle_of(at(p, h.hand) - at(p, h.elbow)) + PI / 2, sw * 0.42f / larger_side(e));
    }
    place_head(p);
}

void AvatarView::place_head(std::span<const Vec2> p)
{
    const float sw = m_shoulders;
    const Vec2 head = at(p, Joint::HEAD), neck = at(p, Joint::NECK);
    const float tilt = angle_of(head - neck) + PI / 2;
    const float neck_length = (head - neck).length();
    // The floor of a quarter of the shoulder width keeps the head from shrinking away when the
    // head and neck joints nearly meet.
    m_neck = ease(m_neck, std::max(neck_length, sw * 0.25f));
    const float nh = m_neck;

    AvatarElement& face = m_elements[FACE];
    AvatarElement& frame = m_elements[HEAD];
    if (frame.present) {
        const float hw = frame.size.x, hh = frame.size.y;
        // Straight up when the head sits on the neck.
        const Vec2 up = neck_length > 0 ? (head - neck) / neck_length : Vec2 { 0, -1 };
        const float base_height = std::max(nh * 2.6f, sw * 0.95f);
        float height = base_height;
        if (m_head_body > 0) {
            const Vec2 ankles = midpoint(at(p, Joint::ANKLE_L), at(p, Joint::ANKLE_R));
            // A positive m_head_body sets the frame's height as a share of the distance from the
            // shoulders to the ankles, taken from the current points without smoothing.
            height = (ankles - at(p, Joint::SPINE_SHOULDER)).length() * float(m_head_body);
        }
        const float k = height / hh;
        // The second shift moves the frame by half the height difference, which leaves its lower
        // edge in place: with a base of 100 and a height of 140 the centre rises by 20 while the
        // lower half grows by 20. The head therefore grows away from the neck.
        const Vec2 centre = head - up * (nh * 0.35f) + up * ((height - base_height) * 0.5f);
        place_uniform(frame, centre, tilt, k);
        // The hole's centre is measured from the middle of the art and turned with the frame, so
        // the face stays in the hole when the head tilts. The default hole lies a tenth of the
        // height below the middle.
        const Vec2 offset { float((m_hole.cx - 0.5) * hw * k), float((m_hole.cy - 0.5) * hh * k) };
        face.center = centre + rotated(offset, tilt);
        m_face_diameter = float(2 * m_hole.r * std::max(hw, hh) * k);
    } else {
        face.center = head;
        m_face_diameter = std::max(nh * 2.3f, sw * 0.85f);
    }
    face.angle = tilt;
    face.visible = true;
    scale_face();
}

void AvatarView::scale_face()
{
    AvatarElement& face = m_elements[FACE];
    // The height alone sets the scale, so a picture that is not square keeps its proportions and
    // its width may differ from the diameter.
    const float s = face.size.y > 0 ? m_face_diameter / face.size.y : 0;
    face.scale = { s, s };
}

void AvatarView::show_face(const std::shared_ptr<Texture>& texture, Vec2 size, FaceSource source)
{
    AvatarElement& face = m_elements[FACE];
    face.texture = texture;
    face.size = size;
    m_face_source = source;
    // A new picture may have another size, so the last diameter is applied again at once instead
    // of waiting for the next pose.
    scale_face();
}

void AvatarView::set_live_face(const Image* image)
{
    // An absent picture does not clear the face; the previous one stays until the hold time has
    // run out.
    if (!image || image->is_empty())
        return;
    if (app() && app()->canvas())
        m_live_face = RawFrame::apply(*app()->canvas(), m_live_face, *image);
    show_face(m_live_face, size_of(*image), FaceSource::LIVE);
    m_last_face_time = app() ? app()->time() : 0;
    m_had_face = true;
}

void AvatarView::on_update(double dt)
{
    if (m_has_pose)
        update_face_sources(dt);
}

void AvatarView::update_face_sources(double dt)
{
    auto* paths = app()->service<Paths>();
    const double now = app()->time();
    if (paths && !paths->LIVE.empty()) {
        // The sequence number of the last frame taken goes into the next poll. A frame from here
        // replaces a live face and renews the same hold time, as both share m_live_face and
        // m_last_face_time.
        if (auto frame = RawFrame::poll(paths->LIVE + "/" + RawFrame::face_file_name(face_slot), m_face_seq)) {
            m_face_seq = frame->seq;
            m_last_face_time = now;
            m_had_face = true;
            if (app()->canvas())
                m_live_face = RawFrame::apply(*app()->canvas(), m_live_face, frame->img);
            show_face(m_live_face, size_of(frame->img), FaceSource::DEVELOPER_FILE);
            return;
        }
    }
    // During the hold the reload clock stands still and later resumes from where it stopped.
    if (m_had_face && now - m_last_face_time < FACE_HOLD_SECONDS)
        return;
    m_face_clock += dt;
    // The clock starts at 0.9, so the first file face is tried after about 0.1 s instead of a full
    // second. Setting it to 0 drops any overshoot.
    if (m_face_clock >= FACE_RELOAD_SECONDS) {
        m_face_clock = 0;
        reload_file_face();
    }
}

void AvatarView::reload_file_face()
{
    auto* paths = app()->service<Paths>();
    if (paths && !paths->LIVE.empty()) {
        // The file is read and cut again on each reload without a check for changes, so a replaced
        // picture appears at the next one. If it can no longer be loaded, the drawn face returns.
        if (auto picture = Image::load(paths->face()); picture && !picture->is_empty()) {
            const Image cut = AvatarArt::cut_to_circle(*picture);
            if (app()->canvas())
                m_file_face = RawFrame::apply(*app()->canvas(), m_file_face, cut);
            show_face(m_file_face, size_of(cut), FaceSource::FILE_FACE);
            return;
        }
    }
    show_face(m_drawn_face, m_drawn_face_size, FaceSource::DRAWN);
}

void AvatarView::on_draw(Canvas& canvas)
{
    if (!m_has_pose)
        return;
    // Array order is the Piece order, so later pieces cover earlier ones. HEAD comes after FACE,
    // which lets the face show through the frame's hole.
    for (const AvatarElement& e : m_elements) {
        if (!e.present || !e.visible || !e.texture)
            continue;
        const auto corners = e.placed_corners();
        // The element's uv counts only with free corners; sprites pass a default Rect instead.
        canvas.draw_texture_quad(*e.texture, corners, e.tint, e.free_corners ? e.uv : Rect {});
    }
}

} // namespace tlw
