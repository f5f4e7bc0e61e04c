/*
 * Turns the sensing host's framing record and the tracked joints into a coaching picture. Each
 * update takes the record first, which moves the target, switches the glows and emits zone_changed
 * and prompt, then reads the points that feed the figure and the badge. A moved target only sets a
 * dirty flag; the next draw in SHADOW mode rebuilds the silhouette texture and the dashes. Raise
 * actions arrive apart from this, through HInput, and one is let through per call of
 * set_listen_raise.
 */
#include "cardio/FramingView.h"

#include "cardio/CardioPalette.h"
#include "common/ActionEvent.h"
#include "common/HInput.h"
#include "common/Joints.h"
#include "common/Sensor.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Texture.h"
#include "sensing/SensorHost.h"
#include "sensing/SkeletonView.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tlw {

namespace {

using json = nlohmann::json;

constexpr Color GLOW = rgbf(1.0, 0.588, 0.118);
constexpr Color LINE_BROWN = rgbf(0.47, 0.31, 0.12, 0.7);
constexpr Color LINE_WORD = rgbf(0.47, 0.31, 0.12);
constexpr Color OUTLINE = rgbf(0.47, 0.35, 0.2, 0.6);
constexpr Color BEIGE = rgbf(0.902, 0.847, 0.753);

// The silhouette template: centred on x 100 with the soles at y 378.
enum Point { HEAD, NECK, SL, SR, EL, ER, WL, WR, MID, HL, HR, KL, KR, AL, AR, POINT_COUNT };
// The entries must stay in the order of Point, because SEGMENTS and paint_silhouette index them by
// it.
constexpr std::array<Vec2, POINT_COUNT> TEMPLATE { {
    { 100, 48 }, { 100, 84 }, { 60, 98 }, { 140, 98 }, { 48, 162 }, { 152, 162 }, { 44, 218 }, { 156, 218 },
    { 100, 150 }, { 78, 206 }, { 122, 206 }, { 76, 292 }, { 124, 292 }, { 76, 378 }, { 124, 378 },
} };
constexpr std::array<std::array<int, 2>, 15> SEGMENTS { {
    { NECK, MID }, { MID, HL }, { MID, HR }, { HL, HR }, { SL, SR }, { SL, EL }, { EL, WL }, { SR, ER }, { ER, WR },
    { HL, KL }, { KL, AL }, { HR, KR }, { KR, AR }, { NECK, SL }, { NECK, SR },
} };

double number_or(const json& record, const char* key, double fallback)
{
    // The tests run in this order because reading a missing key of a const json is undefined and
    // converting a wrong type throws.
    if (!record.is_object() || !record.contains(key) || !record[key].is_number())
        return fallback;
    const double v = record[key].get<double>();
    return std::isfinite(v) ? v : fallback;
}

std::string text_or(const json& record, const char* key, const char* fallback)
{
    if (!record.is_object() || !record.contains(key) || !record[key].is_string())
        return fallback;
    return record[key].get<std::string>();
}

// The compared values are fractions of the view box, so the tolerance is about 0.001 of a canvas
// unit across its width of 1200.
bool about(double a, double b) { return std::fabs(a - b) <= 1e-6; }

// A target value of the record, kept within a range that no arithmetic of
// the drawing can overflow (far outside the picture either way).
double target_value(const json& record, const char* key, double fallback)
{
    return std::clamp(number_or(record, key, fallback), -100.0, 100.0);
}

// A sequence number as an integer; a value beyond the integers reads as 0.
long long sequence_of(const json& record)
{
    if (!record.is_object() || !record.contains("prompt_seq"))
        return 0;
    const json& v = record["prompt_seq"];
    if (v.is_number_integer())
        return v.get<long long>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The bound lies just under the largest long long (about 9.22e18), since casting a double
        // beyond the range is undefined. A fraction is cut off: 3.7 reads as 3.
        return std::isfinite(d) && std::fabs(d) < 9e18 ? static_cast<long long>(d) : 0;
    }
    return 0;
}

// A canvas coordinate as a pixel index within [lo, hi].
int pixel_in(float v, int lo, int hi)
{
    // Both tests are negated so that a NaN also ends at lo, and the cast below sees only values
    // strictly between the bounds.
    if (!(v > float(lo)))
        return lo;
    if (!(v < float(hi)))
        return hi;
    return int(v);
}

// The check badge: a white tick on an orange disc with a soft dark shadow.
class CheckBadge : public Control {
public:
    CheckBadge()
        : Control("check_badge")
    {
        set_size({ 80, 80 });
        set_pointer_policy(PointerPolicy::IGNORE);
    }

protected:
    void on_draw(Canvas& canvas) override
    {
        const Vec2 centre { 40, 40 };
        // Four discs of radius 48, 46, 44 and 42 with alpha 12, 18, 24 and 30 overlap, so the
        // shadow darkens towards the badge.
        for (int i = 8; i >= 1; i -= 2)
            canvas.fill_circle(centre + Vec2 { 0, 3 }, 40 + float(i), Color { 0, 0, 0, uint8_t(12 + (8 - i) * 3) });
        canvas.fill_circle(centre, 40, cardio_palette::ORANGE);
        TextStyle style = resolved_theme().text_style();
        style.size = 46;
        TextEffects effects;
        effects.color = cardio_palette::WHITE;
        canvas.draw_text("\u2713", Rect { 0, 0, 80, 80 }, style, effects, HAlign::CENTER, VAlign::CENTER);
    }
};

} // namespace

FramingView::FramingView()
    : Control("framing_view")
{
    set_rect({ 0, 0, float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    set_pointer_policy(PointerPolicy::IGNORE);
    m_figure = &add<SkeletonView>();
    m_figure->set_name("figure");
    m_figure->set_position(VIEW_BOX.position());
    m_figure->set_scale({ VIEW_SCALE, VIEW_SCALE });
    m_badge = &add<CheckBadge>();
    m_badge->hide();
    m_height = 0.72f * VIEW_BOX.h;
    m_centre_x = VIEW_BOX.x + 0.5f * VIEW_BOX.w;
    m_foot_y = VIEW_BOX.y + (1 - 0.1f) * VIEW_BOX.h;
}

FramingView::~FramingView() = default;

void FramingView::set_mode(Mode mode)
{
    m_mode = mode;
    m_figure->set_visible(mode != Mode::NONE);
    // Glows belong to SHADOW alone. Coming back to it does not light them by itself; take_record
    // sets them at the next zone change.
    if (mode != Mode::SHADOW) {
        m_left_glow = false;
        m_right_glow = false;
    }
}

void FramingView::set_listen_raise(bool on)
{
    m_listen_raise = on;
    m_raised_latch = false;
}

void FramingView::show_check(bool on)
{
    m_badge->set_visible(on);
    if (on)
        place_badge();
}

void FramingView::on_enter()
{
    // The element can enter the tree more than once, and a second connection would run on_action
    // twice per event. Without an HInput the flag stays false and the next entry tries again.
    if (m_connected)
        return;
    if (HInput* input = app()->service<HInput>()) {
        input->action.connect(lifetime(), [this](const ActionEvent& event) { on_action(event); });
        m_connected = true;
    }
}

void FramingView::on_action(const ActionEvent& event)
{
    if (!m_listen_raise || m_raised_latch || event.name != RAISE_JUDGE || !event.is(ActionStage::COMPLETE))
        return;
    // Latched before the signal goes out, so a slot that calls set_listen_raise to arm the view
    // again is not overruled afterwards.
    m_raised_latch = true;
    const Vec2 at = raised_wrist();
    show_check(true);
    raised.emit(at);
}

Vec2 FramingView::raised_wrist() const
{
    if (m_points.size() != size_t(JOINT_COUNT))
        return VIEW_CENTRE;
    const Vec2 left = m_points[size_t(Joint::WRIST_L)];
    const Vec2 right = m_points[size_t(Joint::WRIST_R)];
    // Canvas y grows downwards, so the smaller y is the higher hand; at equal height the right
    // wrist is taken.
    const Vec2 wrist = left.y < right.y ? left : right;
    // The points span 1920 x 1080, so (960, 540) lands on (960, 417.5), the centre of the box.
    return { VIEW_BOX.x + VIEW_SCALE * wrist.x, VIEW_BOX.y + VIEW_SCALE * wrist.y };
}

void FramingView::place_badge()
{
    // Without a full set of joints the badge keeps its last place instead of jumping to the box
    // centre that raised_wrist falls back to.
    if (m_points.size() != size_t(JOINT_COUNT))
        return;
    const Vec2 wrist = raised_wrist();
    m_badge->set_position({ wrist.x + 14, wrist.y - 70 });
}

void FramingView::take_record(const json& record)
{
    const bool first = m_framing.empty();
    const double cx = target_value(record, "target_cx", 0.5);
    const double foot = target_value(record, "target_foot_y", 0.1);
    const double height = target_value(record, "target_height", 0.72);
    // Compares with the previous record, so m_framing must not be replaced before this test. An
    // unchanged target leaves the flag alone and costs no rebuild.
    if (first || !about(cx, target_value(m_framing, "target_cx", 0.5))
        || !about(foot, target_value(m_framing, "target_foot_y", 0.1))
        || !about(height, target_value(m_framing, "target_height", 0.72))) {
        // The foot fraction is measured up from the bottom of the box: 0.1 gives 80 + 0.9 * 675 =
        // 687.5. A centre of 0.6 gives 360 + 720 = 1080.
        m_centre_x = VIEW_BOX.x + float(cx) * VIEW_BOX.w;
        m_foot_y = VIEW_BOX.y + (1 - float(foot)) * VIEW_BOX.h;
        m_height = float(height) * VIEW_BOX.h;
        m_geometry_dirty = true;
    }
    // Stored ahead of the signals below, so their slots already read the new record through
    // framing().
    m_framing = record;
    const std::string zone = text_or(record, "zone_name", "none");
    if (zone != m_zone) {
        m_zone = zone;
        zone_changed.emit(zone);
        // Tested after zone_changed, so a slot that switches the mode decides whether the glows
        // follow this zone.
        if (m_mode == Mode::SHADOW) {
            m_left_glow = zone == "left";
            m_right_glow = zone == "right";
        }
    }
    const long long seq = sequence_of(record);
    // The first number seen is only a starting point, so a prompt already standing in the record
    // is not announced. After that any difference counts, a lower number too: 5, 5, 6 emits once.
    if (!m_seen_seq) {
        m_seen_seq = true;
        m_last_seq = seq;
    } else if (seq != m_last_seq) {
        m_last_seq = seq;
        prompt.emit(text_or(record, "prompt_name", "none"));
    }
}

void FramingView::read_points()
{
    m_slot = -1;
    m_points.clear();
    Sensor* sensor = app()->service<Sensor>();
    if (sensor && sensor->is_connected_to_sensor()) {
        // The lowest tracked slot is the primary one, chosen afresh each frame.
        for (int slot = 0; slot < sensor->max_users(); ++slot) {
            if (sensor->get_tracking_state(slot) > 0) {
                m_slot = slot;
                break;
            }
        }
    }
    if (m_slot >= 0) {
        const std::vector<Vec2> joints = sensor->get_joints(m_slot);
        // A list of another length leaves m_points empty while m_slot still names the slot, so the
        // users of the points test their count.
        if (joints.size() == size_t(JOINT_COUNT)) {
            m_points.reserve(joints.size());
            // Mirrors x and turns y downwards: a joint at (0.25, 0.75) becomes (1440, 270).
            for (const Vec2& p : joints)
                m_points.push_back({ 1920.0f - 1920.0f * p.x, (1.0f - p.y) * 1080.0f });
        }
    }
    m_figure->set_points(m_points);
}

void FramingView::on_update(double dt)
{
    (void)dt;
    if (SensorHost* host = app()->service<SensorHost>()) {
        const json record = host->framing();
        // An empty record is skipped, which keeps the last target and zone and lets take_record
        // know its first call by an empty m_framing.
        if (record.is_object() && !record.empty())
            take_record(record);
    }
    read_points();
    // Runs after read_points so that the badge follows the wrist of this frame.
    if (m_badge->is_visible())
        place_badge();
}

Image FramingView::paint_silhouette(Vec2& origin) const
{
    // At the default height of 486 the scale is 1.35, which puts the neck, 294 template units
    // above the soles, at y 687.5 - 396.9 = 290.6.
    const float k = silhouette_scale();
    std::array<Vec2, POINT_COUNT> at {};
    for (size_t i = 0; i < at.size(); ++i)
        at[i] = { m_centre_x + (TEMPLATE[i].x - 100) * k, m_foot_y - (378 - TEMPLATE[i].y) * k };
    // Every segment is a capsule (its end discs are the points' discs, of the
    // same radius), and the head a larger disc: each pass is the union of
    // 15 capsules and one disc, measured as a distance from its edge.
    const float reach = 50 * k + 2;
    float x0 = at[0].x, y0 = at[0].y, x1 = x0, y1 = y0;
    for (const Vec2& p : at) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Only the part on the canvas is painted.
    const int left = pixel_in(std::floor(x0 - reach), 0, App::DESIGN_WIDTH - 1);
    const int top = pixel_in(std::floor(y0 - reach), 0, App::DESIGN_HEIGHT - 1);
    // The right and bottom bounds are exclusive, hence the clamp to the full width here and to
    // width - 1 for the left. A target wholly off the canvas still gives a picture of at least 1 x
    // 1.
    const int w = std::max(1, pixel_in(std::ceil(x1 + reach), 0, App::DESIGN_WIDTH) - left);
    const int h = std::max(1, pixel_in(std::ceil(y1 + reach), 0, App::DESIGN_HEIGHT) - top);
    origin = { float(left), float(top) };
    // Both buffers hold the distance to the nearest shape edge, negative inside; the start value
    // means far from everything.
    std::vector<float> outline(size_t(w) * size_t(h), 1e9f);
    std::vector<float> fill(outline.size(), 1e9f);
    // Lowers the distances around one capsule. Taking the minimum makes a union, so crossing limbs
    // do not add up to a darker patch. Only the box around the outline radius is visited, which
    // also covers the smaller fill.
    auto stamp = [&](Vec2 a, Vec2 b, float outline_r, float fill_r) {
        const int sx0 = pixel_in(std::min(a.x, b.x) - outline_r - 2 - float(left), 0, w - 1);
        const int sx1 = pixel_in(std::max(a.x, b.x) + outline_r + 2 - float(left), 0, w - 1);
        const int sy0 = pixel_in(std::min(a.y, b.y) - outline_r - 2 - float(top), 0, h - 1);
        const int sy1 = pixel_in(std::max(a.y, b.y) + outline_r + 2 - float(top), 0, h - 1);
        const Vec2 ab = b - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        for (int y = sy0; y <= sy1; ++y) {
            for (int x = sx0; x <= sx1; ++x) {
                const Vec2 p { float(left + x) + 0.5f, float(top + y) + 0.5f };
                const Vec2 ap = p - a;
                // t marks the nearest point of the segment, held between its ends. The head is
                // stamped with a equal to b, where the length is 0 and the division must be
                // skipped.
                const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
                const Vec2 d = ap - ab * t;
                const float dist = std::sqrt(d.x * d.x + d.y * d.y);
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                outline[i] = std::min(outline[i], dist - outline_r);
                fill[i] = std::min(fill[i], dist - fill_r);
            }
        }
    };
    for (const auto& segment : SEGMENTS)
        stamp(at[size_t(segment[0])], at[size_t(segment[1])], 31 * k, 26 * k);
    stamp(at[HEAD], at[HEAD], 50 * k, 46 * k);
    Image image(w, h, { 0, 0, 0, 0 });
    const float outline_alpha = OUTLINE.a / 255.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // Coverage runs over one pixel across the edge: a distance of -0.5 counts as full, 0
            // as half and 0.5 as none.
            const float f = std::clamp(0.5f - fill[i], 0.0f, 1.0f);
            // The outline shows only where the fill leaves room. With fill 0.25, full outline
            // coverage and alpha 0.6, o is 0.45 and the pixel's alpha 0.70.
            const float o = std::clamp(0.5f - outline[i], 0.0f, 1.0f) * outline_alpha * (1 - f);
            const float a = f + o;
            if (a <= 0)
                continue;
            // Dividing by the total alpha keeps the colour unmultiplied; the test above rules out
            // a division by 0.
            auto mix = [&](uint8_t fill_c, uint8_t outline_c) { return uint8_t(std::lround((fill_c * f + outline_c * o) / a)); };
            image.set_pixel(x, y,
                { mix(BEIGE.r, OUTLINE.r), mix(BEIGE.g, OUTLINE.g), mix(BEIGE.b, OUTLINE.b), uint8_t(std::lround(a * 255)) });
        }
    }
    return image;
}

void FramingView::build_silhouette(Canvas& canvas)
{
    m_geometry_dirty = false;
    ++m_builds;
    Vec2 origin;
    const Image picture = paint_silhouette(origin);
    auto texture = Texture::from_image(canvas, picture);
    // A failed texture leaves a null pointer that on_draw skips. The flag is already cleared, so
    // the next attempt waits for a change of the target.
    m_silhouette = texture ? *texture : nullptr;
    m_silhouette_rect = { origin.x, origin.y, float(picture.width()), float(picture.height()) };
    m_dashes.clear();
    const float y = m_foot_y + 6;
    // Dashes of 22 with gaps of 14: 30 of them, the last from 1464 to 1486.
    for (float x = 420; x < 1500; x += 36) {
        const Vec2 ends[2] = { { x, y }, { std::min(x + 22, 1500.0f), y } };
        tessellate_polyline(ends, 8, false, m_dashes);
    }
}

void FramingView::on_draw(Canvas& canvas)
{
    if (m_left_glow) {
        const GradientStop stops[2] = { { 0, GLOW }, { 1, GLOW.with_alpha(0) } };
        canvas.fill_gradient({ 150, 195, 300, 590 }, stops, GradientAxis::HORIZONTAL);
    }
    if (m_right_glow) {
        const GradientStop stops[2] = { { 0, GLOW.with_alpha(0) }, { 1, GLOW } };
        canvas.fill_gradient({ 1470, 195, 300, 590 }, stops, GradientAxis::HORIZONTAL);
    }
    if (m_mode != Mode::SHADOW)
        return;
    // Built here because the texture needs a canvas. Several changes between two draws, or while
    // another mode hides the silhouette, cost a single build.
    if (m_geometry_dirty)
        build_silhouette(canvas);
    canvas.fill_mesh(m_dashes, LINE_BROWN);
    if (canvas.fonts()) {
        TextStyle style = resolved_theme().text_style();
        style.size = 30;
        // The baseline at y - 16: the word's box ends a little below it.
        canvas.draw_text("\u7dda", Vec2 { 1470, m_foot_y + 6 - 16 - 30 }, style, LINE_WORD);
    }
    if (m_silhouette)
        canvas.draw_texture(*m_silhouette, m_silhouette_rect);
}

} // namespace tlw
