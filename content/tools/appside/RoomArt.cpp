#include "content/tools/appside/RoomArt.h"

#include "content/tools/appside/SupersampledPaint.h"
#include "platform/Files.h"
#include "runtime/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tlw {
namespace {

using Rgba = SupersampledPaint::Rgba;
// A picture as a function of its pixel plane (x right, y down, in pixels).
using Shape = SupersampledPaint::Shape;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

Rgba rgb(int r, int g, int b, double a = 1.0) { return { r / 255.0, g / 255.0, b / 255.0, a }; }

// `top` laid over `bottom`.
Rgba over(const Rgba& bottom, const Rgba& top)
{
    const double a = top.a + bottom.a * (1 - top.a);
    if (a <= 0)
        return {};
    auto mix = [&](double t, double b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return { mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a };
}

// Signed distance to a rectangle with rounded corners (negative inside).
double rounded_box(double x, double y, double x0, double y0, double x1, double y1, double radius)
{
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Distance to the segment from a to b.
double segment(double x, double y, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay;
    const double t = clamp01(((x - ax) * vx + (y - ay) * vy) / std::max(1e-9, vx * vx + vy * vy));
    return std::hypot(x - ax - t * vx, y - ay - t * vy);
}

struct Stroke {
    double ax, ay, bx, by, radius;
};

// Signed distance to the union of round-ended strokes.
double strokes(double x, double y, const std::vector<Stroke>& list)
{
    double d = 1e9;
    for (const Stroke& s : list)
        d = std::min(d, segment(x, y, s.ax, s.ay, s.bx, s.by) - s.radius);
    return d;
}

// A filled outline: `fill` inside, `rim` in the last `edge` pixels of the inside.
Rgba rimmed(double distance, double edge, const Rgba& rim, const Rgba& fill)
{
    if (distance > 0)
        return {};
    return distance > -edge ? rim : fill;
}

const Rgba WHITE = rgb(255, 255, 255);
const Rgba ORANGE_RIM = rgb(214, 104, 18);
const Rgba ORANGE = rgb(247, 148, 36);

// The switch's box: a warm cream square with rounded corners and a brown rim,
// a little see-through so that it can also back the category column.
Shape switch_box(int side)
{
    return [side](double x, double y) {
        return rimmed(rounded_box(x, y, 0, 0, side, side, 14), 4, rgb(176, 112, 44), rgb(255, 246, 226, 0.9));
    };
}

// The check mark: a thick green tick with a dark green outline.
Shape check_mark()
{
    const std::vector<Stroke> tick { { 16, 40, 36, 60, 9 }, { 36, 60, 76, 16, 9 } };
    return [tick](double x, double y) {
        return rimmed(strokes(x, y, tick), 3, rgb(30, 100, 40), rgb(70, 186, 80));
    };
}

// An orange coin with a white left arrow.
Shape back_coin(int side)
{
    const double c = side / 2.0, s = side * 0.2, stroke = side * 0.035;
    const std::vector<Stroke> arrow { { c + s * 1.1, c, c - s * 1.0, c, stroke },
        { c - s * 1.0, c, c - s * 0.1, c - s * 0.9, stroke }, { c - s * 1.0, c, c - s * 0.1, c + s * 0.9, stroke } };
    return [c, arrow](double x, double y) {
        const double r = std::hypot(x - c, y - c);
        if (r > c - 1)
            return Rgba {};
        if (strokes(x, y, arrow) <= 0)
            return WHITE;
        return r > c - 10 ? ORANGE_RIM : ORANGE;
    };
}

// The body figure of the target joints, seen from the front in a mirror (the
// player's right on the right), its joints where the panel sets its switches
// (positions in the unit square of the picture).
Shape body_figure(int side)
{
    auto p = [side](double u, double v) { return std::array<double, 2> { u * side, v * side }; };
    const auto head = p(0.483, 0.059), neck = p(0.483, 0.23);
    const auto shoulder_l = p(0.377, 0.256), shoulder_r = p(0.588, 0.263);
    const auto elbow_l = p(0.328, 0.372), elbow_r = p(0.622, 0.395);
    const auto hand_l = p(0.254, 0.475), hand_r = p(0.734, 0.489);
    const auto hip_l = p(0.393, 0.576), hip_r = p(0.538, 0.58);
    const auto knee_l = p(0.346, 0.772), knee_r = p(0.562, 0.779);
    const auto foot_l = p(0.313, 0.944), foot_r = p(0.622, 0.946);
    const double limb = side * 0.034, trunk = side * 0.05;
    auto bone = [](const std::array<double, 2>& a, const std::array<double, 2>& b, double r) {
        return Stroke { a[0], a[1], b[0], b[1], r };
    };
    // The limbs, neck and head as strokes; the trunk a rounded box from the
    // shoulders to the hips.
    const std::vector<Stroke> body {
        bone(shoulder_l, elbow_l, limb), bone(elbow_l, hand_l, limb), bone(shoulder_r, elbow_r, limb),
        bone(elbow_r, hand_r, limb), bone(hip_l, knee_l, limb * 1.2), bone(knee_l, foot_l, limb * 1.2),
        bone(hip_r, knee_r, limb * 1.2), bone(knee_r, foot_r, limb * 1.2), bone(head, neck, limb * 1.1),
        bone(head, head, side * 0.055),
    };
    const double top = side * 0.225, bottom = side * 0.6, left = side * 0.355, right = side * 0.61;
    return [body, top, bottom, left, right, trunk](double x, double y) {
        const double d = std::min(strokes(x, y, body), rounded_box(x, y, left, top, right, bottom, trunk));
        return rimmed(d, 4, rgb(70, 92, 112), rgb(206, 222, 234));
    };
}

// The scroll bar's track: a dark see-through rounded bar with a pale rim.
Shape bar_track(int w, int h)
{
    return [w, h](double x, double y) {
        return rimmed(rounded_box(x, y, 0, 0, w, h, 16), 3, rgb(255, 244, 222, 0.55), rgb(24, 20, 18, 0.45));
    };
}

// The scroll bar's grabber: an orange rounded bar, inset to lie in the track.
Shape bar_grabber(int w, int h)
{
    return [w, h](double x, double y) {
        return rimmed(rounded_box(x, y, 5, 5, w - 5, h - 5, 12), 3, ORANGE_RIM, ORANGE);
    };
}

// The room's background: a deep blue evening gradient with a few soft lights.
Shape room_background(int w, int h)
{
    struct Light {
        double x, y, r, a;
    };
    static constexpr std::array<Light, 6> LIGHTS { {
        { 0.12, 0.22, 0.16, 0.08 }, { 0.78, 0.18, 0.22, 0.06 }, { 0.5, 0.62, 0.3, 0.05 },
        { 0.9, 0.7, 0.14, 0.07 }, { 0.28, 0.82, 0.18, 0.05 }, { 0.62, 0.35, 0.1, 0.06 } } };
    return [w, h](double x, double y) {
        const double t = y / h;
        Rgba colour { (34 - 20 * t) / 255.0, (52 - 32 * t) / 255.0, (86 - 48 * t) / 255.0, 1 };
        for (const Light& l : LIGHTS) {
            const double d = std::hypot(x / h - l.x * w / h, y / h - l.y) / l.r;
            colour = over(colour, rgb(150, 190, 255, l.a * std::pow(clamp01(1 - d), 1.5)));
        }
        return colour;
    };
}

// A rounded square of a category sign: its corners and its corner radius.
struct Box {
    double x0, y0, x1, y1, radius;
};

// A category icon: a rounded plate in the category's colour with a white
// sign in its upper part (the label lies over the lower quarter), its
// `marked` strokes in yellow.
Shape category_icon(int w, int h, Rgba plate, std::vector<Stroke> sign, std::vector<Box> boxes, std::vector<Stroke> marked)
{
    return [w, h, plate, sign = std::move(sign), boxes = std::move(boxes), marked = std::move(marked)](double x, double y) {
        const double d = rounded_box(x, y, 0, 0, w, h, 36);
        if (d > 0)
            return Rgba {};
        if (d > -6)
            return rgb(255, 250, 240);
        if (!marked.empty() && strokes(x, y, marked) <= 0)
            return rgb(255, 214, 90);
        if (strokes(x, y, sign) <= 0)
            return WHITE;
        for (const Box& b : boxes)
            if (rounded_box(x, y, b.x0, b.y0, b.x1, b.y1, b.radius) <= 0)
                return WHITE;
        return plate;
    };
}

// An arc of round-ended strokes about (cx, cy) from angle a0 to a1 (degrees,
// y down, so 90 points down), in `steps` pieces.
std::vector<Stroke> arc(double cx, double cy, double r, double a0, double a1, double width, int steps = 36)
{
    std::vector<Stroke> list;
    const double to_rad = 3.14159265358979 / 180;
    for (int i = 0; i < steps; ++i) {
        const double t0 = (a0 + (a1 - a0) * i / steps) * to_rad, t1 = (a0 + (a1 - a0) * (i + 1) / steps) * to_rad;
        list.push_back({ cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1), width });
    }
    return list;
}

// An arrow head at (x, y) pointing along `angle` (degrees, y down).
std::vector<Stroke> arrow_head(double x, double y, double angle, double length, double width)
{
    const double to_rad = 3.14159265358979 / 180;
    std::vector<Stroke> list;
    for (double side : { 150.0, -150.0 }) {
        const double a = (angle + side) * to_rad;
        list.push_back({ x, y, x + length * std::cos(a), y + length * std::sin(a), width });
    }
    return list;
}

std::vector<Stroke> joined(std::initializer_list<std::vector<Stroke>> parts)
{
    std::vector<Stroke> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// An action badge: a rounded plate in the region's colour with a pale rim and
// a white glyph. Every glyph keeps clear of the plate's middle, so that the
// region's colour shows there.
Shape action_badge(int side, Rgba plate, std::vector<Stroke> glyph)
{
    return [side, plate, glyph = std::move(glyph)](double x, double y) {
        const double d = rounded_box(x, y, 2, 2, side - 2, side - 2, 26);
        if (d > 0)
            return Rgba {};
        if (d > -5)
            return rgb(255, 250, 240);
        if (strokes(x, y, glyph) <= 0)
            return WHITE;
        return plate;
    };
}

// The glyphs of the 13 badge keys on a 128-pixel plate (centre 64, 64).
std::vector<std::pair<const char*, std::vector<Stroke>>> badge_glyphs()
{
    const double w = 6; // stroke radius
    std::vector<Stroke> waves;
    for (double y : { 40.0, 88.0 })
        for (int i = 0; i < 4; ++i) {
            const double x0 = 24 + i * 20;
            auto piece = arc(x0 + 10, y, 10, i % 2 ? 0 : 180, i % 2 ? 180 : 360, w * 0.8, 12);
            waves.insert(waves.end(), piece.begin(), piece.end());
        }
    return {
        // Touch: a target of two rings.
        { "touch", joined({ arc(64, 64, 24, 0, 360, w * 0.8, 40), arc(64, 64, 42, 0, 360, w * 0.8, 56) }) },
        // Over: an arrow arching over the top.
        { "over", joined({ arc(64, 74, 40, 180, 360, w), arrow_head(104, 74, 90, 18, w) }) },
        // Arm curl: a quarter turn up the right side.
        { "armcurl", joined({ arc(64, 64, 38, 90, -60, w), arrow_head(83, 31, -150, 18, w) }) },
        // Flying: both arms rising, two arrows up at the sides.
        { "flying", joined({ { { 30, 100, 30, 32, w }, { 98, 100, 98, 32, w } }, arrow_head(30, 28, -90, 18, w),
                        arrow_head(98, 28, -90, 18, w) }) },
        // Push out: arrows away from the middle.
        { "pushout", joined({ { { 84, 64, 108, 64, w }, { 44, 64, 20, 64, w } }, arrow_head(110, 64, 0, 16, w),
                         arrow_head(18, 64, 180, 16, w) }) },
        // Pull in: arrows towards the middle.
        { "pullin", joined({ { { 110, 64, 88, 64, w }, { 18, 64, 40, 64, w } }, arrow_head(86, 64, 180, 16, w),
                        arrow_head(42, 64, 0, 16, w) }) },
        // Swimming: two waves.
        { "swimming", waves },
        // Clam: a shell opening, an arc above and one below.
        { "clam", joined({ arc(64, 64, 40, 200, 340, w), arc(64, 64, 40, 20, 160, w) }) },
        // Archer: a bow on the left with its string.
        { "archer", joined({ arc(64, 64, 44, 120, 240, w), { { 42, 26, 42, 102, w * 0.6 } } }) },
        // Stepping: two footprints, one ahead of the other.
        { "stepping", { { 44, 30, 44, 48, 11 }, { 84, 80, 84, 98, 11 } } },
        // Squat: down onto a floor.
        { "squat", joined({ { { 64, 16, 64, 40, w }, { 28, 104, 100, 104, w } }, arrow_head(64, 42, 90, 16, w) }) },
        // Squat up: up from a floor.
        { "squatup", joined({ { { 64, 44, 64, 20, w }, { 28, 104, 100, 104, w } }, arrow_head(64, 18, -90, 16, w) }) },
        // Grab: a hand closing, an arc open on the right.
        { "grab", joined({ arc(64, 64, 38, 40, 320, w), { { 93, 40, 104, 48, w }, { 93, 88, 104, 80, w } } }) },
    };
}

// The pill behind tag words and the description bubble: a white capsule (the
// users tint it), drawn as a nine-patch with 30-pixel corners.
Shape pill(int w, int h)
{
    return [w, h](double x, double y) {
        const double d = rounded_box(x, y, 0, 0, w, h, 30);
        if (d > 0)
            return Rgba {};
        return d > -2 ? rgb(255, 255, 255, 0.7) : WHITE;
    };
}

bool write(const Image& image, const std::filesystem::path& path)
{
    if (!Files::make_folders(path.parent_path()) || !image.save_png(path.string())) {
        std::fprintf(stderr, "make_ui_art: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

nlohmann::json border(int left, int bottom, int right, int top)
{
    return { { "x", left }, { "y", bottom }, { "z", right }, { "w", top } };
}

} // namespace

bool RoomArt::draw(const std::filesystem::path& out, nlohmann::json& manifest_files)
{
    struct Picture {
        const char* key;
        int w, h;
        Shape shape;
        nlohmann::json border;
    };
    const Picture pictures[] = {
        { "Button/SwitchBG.png", 64, 64, switch_box(64), border(20, 20, 20, 20) },
        { "Button/SwitchON.png", 90, 76, check_mark(), nullptr },
        { "Button/Back_orange.png", 256, 256, back_coin(256), nullptr },
        { "Button/human.png", 400, 400, body_figure(400), nullptr },
        { "GameRoom/ScrollingBarVertBG.png", 38, 100, bar_track(38, 100), border(12, 18, 12, 18) },
        { "GameRoom/ScrollingBarVertFill.png", 38, 100, bar_grabber(38, 100), border(12, 18, 12, 18) },
        { "BackGroundImage/GameRoomBG.png", 640, 360, room_background(640, 360), nullptr },
    };
    for (const auto& picture : pictures) {
        if (!write(SupersampledPaint::paint(picture.w, picture.h, picture.shape), out / picture.key))
            return false;
        nlohmann::json entry = { { "size", { picture.w, picture.h } } };
        if (!picture.border.is_null())
            entry["border"] = picture.border;
        manifest_files[picture.key] = entry;
    }
    return true;
}

bool RoomArt::draw_badges(const std::filesystem::path& out, nlohmann::json& manifest_files)
{
    constexpr int SIDE = 128;
    // The region colours of the catalogue: upper limb, lower limb, fingers.
    const Rgba upper = rgb(0xDE, 0x60, 0x1E), lower = rgb(0x3E, 0x9E, 0x6B), finger = rgb(0xC8, 0x50, 0x8C);
    auto plate_of = [&](const std::string& key) {
        if (key == "stepping" || key == "squat" || key == "squatup")
            return lower;
        return key == "grab" ? finger : upper;
    };
    for (auto& [key, glyph] : badge_glyphs()) {
        const std::string name = std::string("ActionBadges/act_") + key + ".png";
        if (!write(SupersampledPaint::paint(SIDE, SIDE, action_badge(SIDE, plate_of(key), glyph)), out / name))
            return false;
        manifest_files[name] = { { "size", { SIDE, SIDE } } };
    }
    constexpr int PILL_W = 128, PILL_H = 80;
    if (!write(SupersampledPaint::paint(PILL_W, PILL_H, pill(PILL_W, PILL_H)), out / "ActionBadges/pill_bg.png"))
        return false;
    manifest_files["ActionBadges/pill_bg.png"] = { { "size", { PILL_W, PILL_H } }, { "border", border(30, 30, 30, 30) } };
    return true;
}

bool RoomArt::draw_category_icons(const std::filesystem::path& flat_ui)
{
    constexpr int W = 300, H = 260;
    // A standing stick figure's head, trunk, arms and legs.
    const Stroke head { 150, 40, 150, 40, 17 }, trunk { 150, 62, 150, 128, 8 };
    const std::vector<Stroke> arms_up { { 150, 76, 112, 40, 8 }, { 150, 76, 188, 40, 8 } };
    const std::vector<Stroke> arms_down { { 150, 76, 122, 124, 8 }, { 150, 76, 178, 124, 8 } };
    const std::vector<Stroke> legs_standing { { 150, 128, 128, 180, 8 }, { 150, 128, 172, 180, 8 } };
    const std::vector<Stroke> legs_stepping { { 150, 128, 130, 180, 8 }, { 150, 128, 190, 142, 8 }, { 190, 142, 192, 180, 8 } };
    auto join = [](std::vector<Stroke> a, const std::vector<Stroke>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The open hand: a palm, four fingers and the thumb.
    const std::vector<Stroke> hand { { 128, 118, 172, 118, 30 }, { 116, 110, 116, 48, 10 }, { 139, 110, 139, 36, 10 },
        { 162, 110, 162, 38, 10 }, { 185, 110, 185, 52, 10 }, { 106, 128, 78, 96, 11 } };
    // The touch target: two rings and a dot.
    std::vector<Stroke> target { { 150, 92, 150, 92, 11 } };
    for (int i = 0; i < 72; ++i) {
        const double a0 = i * 2 * 3.14159265358979 / 72, a1 = (i + 1) * 2 * 3.14159265358979 / 72;
        for (double r : { 36.0, 66.0 })
            target.push_back({ 150 + r * std::cos(a0), 92 + r * std::sin(a0), 150 + r * std::cos(a1), 92 + r * std::sin(a1), 5 });
    }
    // The four rounded squares of "all".
    std::vector<Box> quarters;
    for (double cx : { 118.0, 182.0 })
        for (double cy : { 60.0, 124.0 })
            quarters.push_back({ cx - 26, cy - 26, cx + 26, cy + 26, 12 });
    struct Icon {
        const char* name;
        Rgba plate;
        std::vector<Stroke> sign;
        std::vector<Box> boxes;
        std::vector<Stroke> marked;
    };
    const Icon icons[] = {
        { "cat_all", rgb(70, 120, 200), {}, quarters, {} },
        { "cat_grab", rgb(222, 96, 30), hand, {}, {} },
        { "cat_touch", rgb(62, 158, 107), target, {}, {} },
        { "cat_uperlimb", rgb(200, 80, 140), join(join({ head, trunk }, legs_standing), arms_up), {}, arms_up },
        { "cat_lowerlimb", rgb(130, 90, 200), join(join({ head, trunk }, arms_down), legs_stepping), {}, legs_stepping },
    };
    for (const Icon& icon : icons)
        if (!write(SupersampledPaint::paint(W, H, category_icon(W, H, icon.plate, icon.sign, icon.boxes, icon.marked)),
                flat_ui / "cat" / (std::string(icon.name) + ".png")))
            return false;
    return true;
}

} // namespace tlw
