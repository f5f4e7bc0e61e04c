#pragma once
// ParticleBurst: a one-shot burst of particles. The particles are emitted at
// once when the burst enters the tree (or on emit()), or spread evenly over
// the burst's lifetime when it says so; they fly from the burst's
// position with a random speed inside a cone (direction and spread), fall
// with gravity, change colour along a ramp and size from a start to an end
// scale over their lifetime, and are drawn as soft dots (or a texture of the
// caller's) with additive or normal blending. When the last particle has
// died the burst emits `finished` and frees itself (unless told to stay).
// It is a node: the whole-app pause holds it unless it keeps running.
//
// Cost: per frame, a few multiplications per live particle; drawing is one
// SDL_RenderGeometry call per burst. The soft dot is a 32x32 texture made on
// the first draw.

#include "runtime/Canvas.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "runtime/Texture.h"

#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace tlw {

// A colour at a point of a particle's life (0 born, 1 dead); between stops
// the colour blends linearly.
struct ColorStop {
    float at = 0;
    Color color;
};

struct ParticleSettings {
    int amount = 32;
    double lifetime = 1.0; // seconds
    double lifetime_randomness = 0; // 0..1: a particle lives lifetime * (1 - randomness * random)
    float direction = -std::numbers::pi_v<float> / 2; // radians from +x towards +y: straight up
    float spread = std::numbers::pi_v<float>; // radians either side of the direction
    float speed_min = 200; // design pixels a second
    float speed_max = 400;
    Vec2 gravity { 0, 600 }; // design pixels a second squared
    float damping = 0; // the fraction of speed lost each second, 0..1
    float emission_radius = 0; // particles start anywhere in a disc of this radius
    float size = 24; // design pixels across at scale 1
    // When above `size`, each particle draws its own width between `size` and
    // this, kept for its whole life.
    float size_max = 0;
    float scale_start = 1;
    float scale_end = 0.2f;
    std::vector<ColorStop> colors { { 0, { 255, 240, 160, 255 } }, { 1, { 255, 80, 20, 0 } } };
    // Multiplies the ramp's colour.
    Color tint { 255, 255, 255, 255 };
    // Each particle starts turned by a random angle in this range (radians).
    float rotation_min = 0;
    float rotation_max = 0;
    // Releases spread evenly over `lifetime` instead of all at the start.
    bool emit_over_life = false;
    bool additive = true;
    uint64_t seed = 1; // the same seed gives the same burst
};

class ParticleBurst : public Node {
public:
    explicit ParticleBurst(ParticleSettings settings = {});
    ParticleBurst(std::string name, ParticleSettings settings);
    ~ParticleBurst() override;

    const ParticleSettings& settings() const { return m_settings; }
    // Replaces the soft dot; drawn tinted by the colour ramp.
    void set_texture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }
    // The caller's picture, or null while the soft dot stands in.
    std::shared_ptr<Texture> texture() const { return m_own_texture ? nullptr : m_texture; }
    // Whether the burst frees itself when its last particle dies (default true).
    void set_free_when_done(bool free) { m_free_when_done = free; }

    // Emits the burst again from its position (the first burst is automatic).
    void emit();
    size_t live_count() const { return m_particles.size(); }
    // Particles still to be released by an emission over the life.
    int pending_count() const { return m_pending; }
    bool is_done() const { return m_emitted && !m_running; }

    // The colour of the ramp at `t` (0..1).
    static Color ramp(const std::vector<ColorStop>& stops, float t);
    // The default particle picture: a white dot whose alpha falls off
    // smoothly from the centre to the rim.
    static Image soft_dot();

    Signal<> finished;

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    struct Particle {
        Vec2 position; // in the burst's coordinates
        Vec2 velocity;
        float age = 0;
        float life = 1;
        float size = 24;
        float rotation = 0;
    };

    float random01();
    Particle spawn();
    void release_due();
    bool ensure_texture(Canvas& canvas);

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    int m_pending = 0; // releases still to come of an emission over the life
    double m_emit_clock = 0;
    int m_emitted_count = 0; // of the current emission
    bool m_emitted = false; // at least once
    bool m_running = false; // particles live from the last emit()
    bool m_free_when_done = true;
    uint64_t m_random;
    std::shared_ptr<Texture> m_texture;
    bool m_own_texture = false;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
};

} // namespace tlw
