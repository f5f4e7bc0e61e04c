/*
 * Simulates and draws a burst of particles. emit() either spawns them all or sets up a clock from
 * which release_due() spawns them as they fall due; on_update() moves them, drops the dead and,
 * once none are live or pending, emits finished. on_draw() turns the survivors into one batch of
 * textured quads. Positions stay in the burst's own coordinates until drawing, when the canvas
 * transform is applied.
 */
#include "runtime/ParticleBurst.h"

#include "runtime/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

constexpr int DOT_SIZE = 32;


// Rounds to the nearest byte and expects t in 0..1, beyond which the result may not fit a byte.
uint8_t lerp_byte(uint8_t a, uint8_t b, float t) { return uint8_t(std::lround(a + (float(b) - float(a)) * t)); }

} // namespace

ParticleBurst::ParticleBurst(ParticleSettings settings)
    : ParticleBurst("particles", std::move(settings))
{
}

// A seed of 0 is replaced by a fixed constant. The seed is read from m_settings, since the
// parameter has been moved from; this relies on m_settings being declared before m_random.
ParticleBurst::ParticleBurst(std::string name, ParticleSettings settings)
    : Node(std::move(name))
    , m_settings(std::move(settings))
    , m_random(m_settings.seed ? m_settings.seed : 0x9E3779B97F4A7C15ull)
{
}

ParticleBurst::~ParticleBurst() = default;

float ParticleBurst::random01()
{
    // splitmix64: small, fast and the same on every platform.
    uint64_t z = (m_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result is at least 0 and never reaches 1.
    return float(z >> 40) / float(1 << 24);
}

Image ParticleBurst::soft_dot()
{
    Image dot(DOT_SIZE, DOT_SIZE);
    float r = DOT_SIZE / 2.f;
    for (int y = 0; y < DOT_SIZE; ++y)
        for (int x = 0; x < DOT_SIZE; ++x) {
            // Measured from pixel centres, which keeps the dot symmetric: with r = 16, columns 15
            // and 16 give -0.03125 and 0.03125.
            float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            // Capped at 1 so the corners stay transparent; beyond 1 the formula below would rise
            // again. At d = 0.5 the alpha is 0.5625 * 255, rounded to 143.
            float d = std::min(1.f, std::sqrt(dx * dx + dy * dy));
            float a = (1 - d * d) * (1 - d * d);
            dot.set_pixel(x, y, { 255, 255, 255, uint8_t(std::lround(255 * a)) });
        }
    return dot;
}

Color ParticleBurst::ramp(const std::vector<ColorStop>& stops, float t)
{
    if (stops.empty())
        return {};
    // The stops must be in ascending order of `at`. Before the first and after the last, the end
    // colours hold.
    if (t <= stops.front().at)
        return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        const ColorStop& a = stops[i - 1];
        const ColorStop& b = stops[i];
        if (t <= b.at) {
            float span = b.at - a.at;
            // The earlier stops did not match, so t lies above a.at and k within 0..1. Between
            // alpha 255 at 0 and alpha 0 at 1, t = 0.25 gives 191.
            float k = span > 0 ? (t - a.at) / span : 1.f;
            return { lerp_byte(a.color.r, b.color.r, k), lerp_byte(a.color.g, b.color.g, k),
                lerp_byte(a.color.b, b.color.b, k), lerp_byte(a.color.a, b.color.a, k) };
        }
    }
    return stops.back().color;
}

void ParticleBurst::on_enter()
{
    // An emit() made before entering, or a second entry into the tree, does not start another
    // automatic burst.
    if (!m_emitted)
        emit();
}

// The random draws happen in a fixed order, and some are skipped by the settings. Adding, removing
// or reordering one changes the burst that a given seed produces.
ParticleBurst::Particle ParticleBurst::spawn()
{
    const ParticleSettings& s = m_settings;
    Particle p;
    float angle = s.direction + (random01() * 2 - 1) * s.spread;
    float speed = s.speed_min + (s.speed_max - s.speed_min) * random01();
    p.velocity = { std::cos(angle) * speed, std::sin(angle) * speed };
    if (s.emission_radius > 0) {
        float a = random01() * 2 * std::numbers::pi_v<float>;
        // The square root spreads the starts evenly over the disc's area: a draw of 0.25 gives
        // half the radius, which encloses a quarter of the area.
        float r = s.emission_radius * std::sqrt(random01());
        p.position = { std::cos(a) * r, std::sin(a) * r };
    }
    double randomness = std::clamp(s.lifetime_randomness, 0.0, 1.0);
    // The floor of a millisecond keeps the division by life in on_draw valid. With lifetime 2 and
    // randomness 0.5, particles live between 1 and 2 seconds.
    p.life = float(std::max(1e-3, s.lifetime * (1 - randomness * random01())));
    p.size = s.size_max > s.size ? s.size + (s.size_max - s.size) * random01() : s.size;
    if (s.rotation_max != s.rotation_min)
        p.rotation = s.rotation_min + (s.rotation_max - s.rotation_min) * random01();
    else
        p.rotation = s.rotation_min;
    return p;
}

// New particles join those still alive from an earlier emission. A negative amount counts as none.
void ParticleBurst::emit()
{
    const ParticleSettings& s = m_settings;
    m_emitted = true;
    m_running = true;
    int amount = std::max(0, s.amount);
    m_particles.reserve(m_particles.size() + size_t(amount));
    if (s.emit_over_life && amount > 1 && s.lifetime > 0) {
        // The first particle leaves at once, the rest one every lifetime / amount.
        m_pending = amount;
        m_emit_clock = 0;
        m_emitted_count = 0;
        release_due();
        return;
    }
    for (int i = 0; i < amount; ++i)
        m_particles.push_back(spawn());
}

void ParticleBurst::release_due()
{
    // Due times come from the count, not from a running sum, so errors do not build up: lifetime 1
    // and amount 4 release at 0, 0.25, 0.5 and 0.75. The tiny tolerance absorbs rounding, and a
    // long frame may release several at once.
    const double step = m_settings.lifetime / std::max(1, m_settings.amount);
    while (m_pending > 0 && m_emit_clock + 1e-9 >= step * m_emitted_count) {
        Particle p = spawn();
        // A particle released part-way into a frame has already lived the rest of it.
        p.age = float(std::max(0.0, m_emit_clock - step * m_emitted_count));
        m_particles.push_back(p);
        --m_pending;
        ++m_emitted_count;
    }
}

void ParticleBurst::on_update(double dt)
{
    if (!m_running)
        return;
    const ParticleSettings& s = m_settings;
    float t = float(dt);
    // Raising to the power of t makes the damping independent of the frame rate: at 0.5, a full
    // second keeps half the speed and half a second about 0.707.
    float keep = s.damping > 0 ? std::pow(std::clamp(1 - s.damping, 0.f, 1.f), t) : 1.f;
    for (auto& p : m_particles) {
        p.age += t;
        p.velocity = (p.velocity + s.gravity * t) * keep;
        p.position += p.velocity * t;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.life; });
    // Released after the ageing loop, because release_due() already gives new particles their age
    // within this frame.
    if (m_pending > 0) {
        m_emit_clock += dt;
        release_due();
    }
    if (m_particles.empty() && m_pending == 0 && !is_queued_for_free()) {
        m_running = false;
        // A listener of finished may destroy this node, so the weak handle is checked before any
        // member is touched again.
        Weak<Node> self = weak();
        finished.emit();
        if (self && m_free_when_done)
            free_later();
    }
}

bool ParticleBurst::ensure_texture(Canvas& canvas)
{
    if (m_texture && m_texture->sdl_texture())
        return true;
    if (m_texture && !m_own_texture)
        return false; // the caller's texture outlived its renderer
    // Also reached when the burst's own dot has lost its SDL texture; a new one is then made.
    auto made = Texture::from_image(canvas, soft_dot());
    if (!made) {
        Log::warn("[Particles] no particle texture: %s", made.error().c_str());
        return false;
    }
    m_texture = *made;
    m_own_texture = true;
    return true;
}

void ParticleBurst::on_draw(Canvas& canvas)
{
    if (m_particles.empty() || !ensure_texture(canvas))
        return;
    const ParticleSettings& s = m_settings;
    const Transform2D& transform = canvas.transform();
    float opacity = canvas.opacity();
    m_vertices.clear();
    m_indices.clear();
    m_vertices.reserve(m_particles.size() * 4);
    m_indices.reserve(m_particles.size() * 6);
    for (auto& p : m_particles) {
        float k = std::clamp(p.age / p.life, 0.f, 1.f);
        Color c = ramp(s.colors, k);
        // A tint channel of 255 leaves the ramp's channel unchanged, and 0 removes it.
        c = { uint8_t(c.r * s.tint.r / 255), uint8_t(c.g * s.tint.g / 255), uint8_t(c.b * s.tint.b / 255),
            uint8_t(c.a * s.tint.a / 255) };
        c.a = uint8_t(std::lround(c.a * opacity));
        if (c.a == 0)
            continue;
        float half = p.size * (s.scale_start + (s.scale_end - s.scale_start) * k) / 2;
        if (half <= 0)
            continue;
        SDL_Color sc { c.r, c.g, c.b, c.a };
        // Counts vertices rather than particles, as skipped particles add none.
        int base = int(m_vertices.size());
        Vec2 corners[4] = { { -half, -half }, { half, -half }, { half, half }, { -half, half } };
        if (p.rotation != 0) {
            float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
            for (Vec2& q : corners)
                q = { q.x * cs - q.y * sn, q.x * sn + q.y * cs };
        }
        const SDL_FPoint uv[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
        for (int i = 0; i < 4; ++i) {
            // The corners are turned about the particle's centre first; the canvas transform then
            // places the whole quad.
            Vec2 q = transform.apply(p.position + corners[i]);
            m_vertices.push_back(SDL_Vertex { { q.x, q.y }, sc, uv[i] });
        }
        // Two triangles share the diagonal from corner 0 to corner 2.
        m_indices.insert(m_indices.end(), { base, base + 1, base + 2, base, base + 2, base + 3 });
    }
    if (m_vertices.empty())
        return;
    // The blend mode belongs to the texture, which others may draw too: it is
    // put back afterwards.
    SDL_Texture* texture = m_texture->sdl_texture();
    SDL_BlendMode before = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &before);
    SDL_SetTextureBlendMode(texture, s.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(canvas.renderer(), texture, m_vertices.data(), int(m_vertices.size()), m_indices.data(),
        int(m_indices.size()));
    SDL_SetTextureBlendMode(texture, before);
}

} // namespace tlw
