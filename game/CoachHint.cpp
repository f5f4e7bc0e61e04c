/*
 * Watches the current action for repeated near misses and then points at the joint concerned.
 * note_event() collects the peaks and, when the latest ones lie close together, raise() starts the
 * ring, the cue and the dialog phrase. One of note_points() and note_untracked() has to be called
 * each frame, since they advance the clock m_t on which window, hold and cooldown are measured.
 * note_points() also drives animate(), which fades and moves the ring and the arrow; on_draw()
 * paints the limb and the ring from that state.
 */
#include "game/CoachHint.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/AudioStream.h"
#include "runtime/Canvas.h"
#include "runtime/Log.h"
#include "runtime/ShadedImage.h"
#include "shell/DialogSystem.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tlw {

namespace {

constexpr std::array<const char*, 12> PHRASE_JUDGES { "arm_curl_v3", "flying_v3", "raise_left_v3", "raise_right_v3",
    "overhead_alt_v3", "push_out_v3", "pull_in_v3", "clam_v3", "swimming_v3", "punch_alt_v3", "archer_v3",
    "stepping_v3" };
constexpr std::array<const char*, 5> UPWARD_JUDGES { "arm_curl_v3", "raise_left_v3", "raise_right_v3",
    "overhead_alt_v3", "stepping_v3" };
// Ringed joint -> the joint at the root of its limb segment.
constexpr std::array<std::pair<int, int>, 6> SEGMENT { { { 5, 4 }, { 9, 8 }, { 7, 5 }, { 11, 9 }, { 13, 12 },
    { 17, 16 } } };
constexpr int JOINTS = 25;
constexpr float ARROW_GAP = 16.0f;
// The sweep runs from 0 to 1.6 but animate() holds the band at 1.3, so for the last 0.3 of each
// round it rests beyond the arrow's right end before starting over.
constexpr float SWEEP_WRAP = 1.6f;
constexpr float SHINE_WIDTH = 0.26f;
constexpr float SHINE_STRENGTH = 0.62f;
constexpr Color SHINE_COLOR { 255, 250, 230, 255 };
constexpr int RING_SEGMENTS = 64;
// Off the canvas: a root point this far out is not drawn from.
constexpr float OFF_CANVAS = -500.0f;

uint8_t alpha_byte(float a) { return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f)); }

Color rgba(float r, float g, float b, float a)
{
    return { static_cast<uint8_t>(std::lround(r * 255)), static_cast<uint8_t>(std::lround(g * 255)),
        static_cast<uint8_t>(std::lround(b * 255)), alpha_byte(a) };
}

float smoothstep(float lo, float hi, float x)
{
    const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Color mix_toward_shine(Color c, float w)
{
    if (w <= 0.0f)
        return c;
    auto mix = [w](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * w));
    };
    return { mix(c.r, SHINE_COLOR.r), mix(c.g, SHINE_COLOR.g), mix(c.b, SHINE_COLOR.b), c.a };
}

} // namespace

CoachHint::CoachHint()
{
    set_name("CoachHint");
    set_rect({ 0, 0, 1920, 1080 });
    set_pointer_policy(PointerPolicy::IGNORE);
}

std::string CoachHint::phrase_key(std::string_view judge)
{
    for (const char* name : PHRASE_JUDGES) {
        if (judge == name)
            return std::string("coach/hint_") + name;
    }
    return PHRASE_FALLBACK;
}

// y grows downwards, so (0, 1) points down. A judge in neither group gets no direction, and
// animate() then leaves the ring without an arrow.
std::optional<Vec2> CoachHint::direction(std::string_view judge)
{
    if (judge == "flying_v3")
        return Vec2 { 0, 1 };
    for (const char* name : UPWARD_JUDGES) {
        if (judge == name)
            return Vec2 { 0, -1 };
    }
    return std::nullopt;
}

int CoachHint::segment_root(int joint)
{
    for (auto [ringed, root] : SEGMENT) {
        if (ringed == joint)
            return root;
    }
    return -1;
}

float CoachHint::saturation(Color c)
{
    const float hi = std::max({ c.r, c.g, c.b }) / 255.0f;
    const float lo = std::min({ c.r, c.g, c.b }) / 255.0f;
    // Near black counts as colourless, which also avoids a division by zero.
    return hi <= 0.001f ? 0.0f : (hi - lo) / hi;
}

// A bell curve over the arrow's length, with u from 0 to 1. At the band's centre a vivid pixel
// gets 0.62, and 0.26 away from it 0.62 / e, about 0.23. At a saturation of 0.18 or less the
// weight is 0, so white and grey parts keep their colour.
float CoachHint::shine_weight(float u, float position, float saturation)
{
    const float d = (u - position) / SHINE_WIDTH;
    return std::exp(-d * d) * SHINE_STRENGTH * smoothstep(0.18f, 0.40f, saturation);
}

Color CoachHint::shine_pixel(Color c, float u, float position)
{
    return mix_toward_shine(c, shine_weight(u, position, saturation(c)));
}

void CoachHint::on_enter()
{
    // The element may enter the tree again; a second pass would add another arrow and cue.
    if (m_built)
        return;
    m_built = true;
    const auto resources = AppFolders::resources();
    auto arrow_image = Image::load((resources / ARROW_PICTURE).string());
    if (arrow_image && !arrow_image.value().is_empty()) {
        const Image& source = arrow_image.value();
        const int w = static_cast<int>(ARROW_LEN);
        const int h = std::max(1, static_cast<int>(std::lround(ARROW_LEN * source.height() / source.width())));
        auto& arrow = add<ShadedImage>("CoachArrow", source.resized(w, h));
        arrow.set_size({ static_cast<float>(w), static_cast<float>(h) });
        arrow.set_pivot({ w / 2.0f, h / 2.0f });
        arrow.set_pointer_policy(PointerPolicy::IGNORE);
        arrow.hide();
        m_arrow = arrow.weak_as<ShadedImage>();
    } else {
        Log::warn("[CoachHint] no arrow picture: %s", (resources / ARROW_PICTURE).string().c_str());
    }
    // The first cue file that exists, read whole.
    for (const std::string& path :
        { (resources / CUE_SOUND).string(), UiSkin::root_dir(*app()) + "/" + CUE_IN_UI_ART }) {
        // A missing file, or one whose bytes cannot be read, passes the turn to the next path, but
        // one that is read and does not decode ends the search and leaves the hint without a cue.
        if (!Files::is_file(path))
            continue;
        auto bytes = Files::read_bytes(path);
        if (!bytes)
            continue;
        auto stream = AudioStream::from_mp3_bytes(std::move(bytes.value()));
        if (!stream) {
            Log::warn("[CoachHint] cue unreadable: %s", path.c_str());
            break;
        }
        auto& cue = add<AudioPlayer>("CoachCue");
        cue.set_stream(stream.value());
        cue.set_volume_db(CUE_DB);
        m_cue = cue.weak_as<AudioPlayer>();
        break;
    }
}

void CoachHint::note_event(const std::string& name, int stage, double progress, double value)
{
    if (action_name.empty() || name != action_name)
        return;
    // Stage 2 wipes the slate: the collected peaks no longer count, and a hint on show fades out.
    if (stage == 2) {
        m_swings.clear();
        dismiss();
        return;
    }
    // Only a progress event that names a joint and got far enough is a near miss.
    if (stage != 1 || value < 0 || progress < MIN_PEAK)
        return;
    // Recorded even while a hint shows or the cooldown runs; those hold back the raising, not the
    // collecting.
    m_swings.push_back({ m_t, progress });
    while (!m_swings.empty() && m_t - m_swings.front().t > WINDOW_SEC)
        m_swings.pop_front();
    if (static_cast<int>(m_swings.size()) < SWING_N || showing || m_t - m_hidden_at < COOLDOWN_SEC)
        return;
    double lo = 1e9;
    double hi = -1e9;
    for (auto it = m_swings.end() - SWING_N; it != m_swings.end(); ++it) {
        lo = std::min(lo, it->progress);
        hi = std::max(hi, it->progress);
    }
    if (hi - lo > SWING_TOL)
        return;
    raise(static_cast<int>(value));
}

void CoachHint::raise(int joint)
{
    // Refuses before anything changes, so no cooldown or count is spent. The range check also
    // protects the later indexing of m_points.
    if (joint < 0 || joint >= JOINTS || !m_points_valid || !hints_on)
        return;
    m_joint = joint;
    showing = true;
    m_shown_at = m_t;
    m_ring_placed = false;
    m_alpha = 0.0f;
    ++assists;
    if (m_cue) {
        m_cue->play();
        ++m_cue_plays;
    }
    say_phrase();
}

void CoachHint::say_phrase()
{
    if (!m_dialog) {
        auto& dialog = add<DialogSystem>();
        dialog.set_theme_id("default");
        dialog.set_portrait_enabled(true);
        m_dialog = dialog.weak_as<DialogSystem>();
    }
    m_dialog->start_flow({ DialogLine { phrase_key(action_name), HOLD_SEC, {}, std::nullopt } });
}

void CoachHint::note_points(const std::vector<Vec2>& points, double delta)
{
    m_t += delta;
    if (points.size() >= JOINTS) {
        m_points.assign(points.begin(), points.begin() + JOINTS);
        m_points_valid = true;
    }
    if (showing && m_t - m_shown_at > HOLD_SEC)
        dismiss();
    animate(delta);
}

void CoachHint::note_untracked(double delta)
{
    m_t += delta;
    m_points_valid = false;
    hide_now();
}

void CoachHint::hide_now()
{
    // note_untracked() comes here on every call, so the time is taken only when a hint was really
    // showing; otherwise the cooldown would keep restarting while no body is tracked.
    if (showing)
        m_hidden_at = m_t;
    showing = false;
    m_alpha = 0.0f;
    m_joint = -1;
    m_ring_placed = false;
    if (m_arrow)
        m_arrow->hide();
    if (m_dialog)
        m_dialog->stop();
}

// Keeps m_joint and m_alpha, unlike hide_now(), so that animate() can fade the ring out while it
// still follows the joint.
void CoachHint::dismiss()
{
    if (!showing)
        return;
    m_hidden_at = m_t;
    showing = false;
    if (m_dialog)
        m_dialog->stop();
}

void CoachHint::animate(double delta)
{
    if (delta > 0) {
        const float target = showing ? 1.0f : 0.0f;
        const float step = static_cast<float>(delta / (showing ? FADE_IN : FADE_OUT));
        m_alpha = m_alpha < target ? std::min(target, m_alpha + step) : std::max(target, m_alpha - step);
        m_sweep = std::fmod(m_sweep + delta / SWEEP_SEC, static_cast<double>(SWEEP_WRAP));
    }
    const bool live = m_alpha > 0.01f && m_joint >= 0 && m_points_valid;
    if (!live) {
        // The joint is let go once the fade is over. A hint just raised also has an alpha near 0,
        // hence the test of showing.
        if (m_alpha <= 0.01f && !showing)
            m_joint = -1;
        if (m_arrow)
            m_arrow->hide();
        return;
    }
    const Vec2 target = m_points[static_cast<size_t>(m_joint)];
    if (!m_ring_placed) {
        m_ring = target;
        m_ring_placed = true;
    } else {
        // Capped at 1 so that a long frame lands on the joint and does not overshoot it.
        m_ring += (target - m_ring) * static_cast<float>(std::min(1.0, FOLLOW * delta));
    }
    const auto d = direction(action_name);
    if (!m_arrow)
        return;
    if (!d) {
        m_arrow->hide();
        return;
    }
    ShadedImage& arrow = *m_arrow;
    // Half the arrow's length is added because its position is its middle; the near end then sits
    // 16 outside the ring's radius.
    m_arrow_centre = m_ring + *d * (RING_R + ARROW_GAP + ARROW_LEN / 2);
    arrow.set_position(m_arrow_centre);
    arrow.set_rotation(std::atan2(d->y, d->x));
    arrow.set_opacity(m_alpha);
    arrow.show();
    const float position = std::clamp(static_cast<float>(m_sweep), -0.3f, 1.3f);
    // The band's weight per column once a frame; each pixel adds only its saturation.
    const int width = arrow.image().width();
    std::vector<float> band(static_cast<size_t>(std::max(width, 0)));
    for (int x = 0; x < width; ++x)
        band[static_cast<size_t>(x)] = shine_weight((static_cast<float>(x) + 0.5f) / static_cast<float>(width), position, 1.0f);
    // The lambda owns the band, so it can run after this function has returned. The band was
    // computed with a saturation of 1, where that factor is 1, so multiplying by the pixel's own
    // factor gives the same weight as shine_pixel(). at.x must stay within the picture's width.
    arrow.set_shader([band = std::move(band)](Color c, const PixelContext& at) {
        const float w = band[static_cast<size_t>(at.x)] * smoothstep(0.18f, 0.40f, saturation(c));
        return mix_toward_shine(c, w);
    });
}

void CoachHint::on_draw(Canvas& canvas)
{
    if (m_joint < 0 || !m_points_valid || m_alpha <= 0.01f || !m_ring_placed)
        return;
    const float a = m_alpha;
    // The radius swings by 7 percent either way, once in about 1.85 s (2 pi / 3.4).
    const float p = 1.0f + 0.07f * static_cast<float>(std::sin(3.4 * m_t));
    const int root = segment_root(m_joint);
    // Joints absent from SEGMENT have no root and get the ring alone.
    if (root >= 0) {
        const Vec2 from = m_points[static_cast<size_t>(root)];
        if (from.x >= OFF_CANVAS && from.y >= OFF_CANVAS) {
            canvas.draw_line(from, m_ring, 46, rgba(1.0f, 0.78f, 0.3f, 0.42f * a));
            canvas.draw_line(from, m_ring, 20, rgba(1.0f, 0.97f, 0.86f, 0.34f * a));
        }
    }
    const float r = RING_R * p;
    // Painted from back to front: a shadow 5 lower, a pale band 20 wide, then an orange one 11
    // wide that leaves 4.5 of the pale showing on either side.
    canvas.draw_circle(m_ring + Vec2 { 0, 5 }, r, 20, rgba(0, 0, 0, 0.28f * a), RING_SEGMENTS);
    canvas.draw_circle(m_ring, r, 20, rgba(1.0f, 0.98f, 0.9f, a), RING_SEGMENTS);
    canvas.draw_circle(m_ring, r, 11, rgba(0.95f, 0.63f, 0.24f, a), RING_SEGMENTS);
}

} // namespace tlw
