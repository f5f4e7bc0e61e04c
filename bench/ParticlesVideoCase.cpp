// The frame_bench scene of a game screen's effects: 64 particle bursts of 32
// particles each, all alive through the run, over a full-screen Ogg Theora
// background playing and looping. The clip (640x360 at 30 fps, 30 frames) is
// written with libtheora's encoder into a temporary file before the run. The
// bare path decodes the same clip with the same decoder into its own IYUV
// texture and moves and draws the same particles with the same arithmetic.
#include "bench/FrameBenchCase.h"
#include "runtime/App.h"
#include "runtime/ParticleBurst.h"
#include "runtime/VideoDecoder.h"
#include "runtime/VideoPlayer.h"
#include "tests/runtime/MediaFixtures.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using tlw::Color;
using tlw::Vec2;

constexpr int BURSTS = 64;
constexpr int PARTICLES = 32;
constexpr int CLIP_W = 640, CLIP_H = 360, CLIP_FPS = 30, CLIP_FRAMES = 30;

// Both paths call this with the same index, so a burst and its bare twin start from equal
// settings. The seed differs per burst, which keeps the 64 bursts from moving alike; the + 1 makes
// the seeds run from 1 to 64.
tlw::ParticleSettings burst_settings(int index)
{
    tlw::ParticleSettings s;
    s.amount = PARTICLES;
    s.lifetime = 60; // longer than any run: every burst stays alive
    s.speed_min = 20;
    s.speed_max = 90;
    s.gravity = { 0, 8 };
    s.size = 28;
    s.scale_start = 1;
    s.scale_end = 0.3f;
    s.seed = uint64_t(index + 1);
    return s;
}

// Lays the bursts out in 8 columns and 8 rows: index 9 is column 1, row 1, at (360, 205), and the
// last, 63, lies at (1800, 1015), still inside the 1920x1080 design area.
Vec2 burst_position(int index) { return { 120.f + float(index % 8) * 240.f, 70.f + float(index / 8) * 135.f }; }

// What ParticleBurst does, written out again for the bare path.
struct BareBurst {
    struct Particle {
        Vec2 position, velocity;
        float age = 0, life = 1;
    };
    tlw::ParticleSettings s;
    Vec2 at;
    uint64_t random;
    std::vector<Particle> particles;

    // A SplitMix64 step: the state advances by a fixed odd constant and the result is mixed by
    // shifts and multiplications. The top 24 bits divided by 2^24 give a value from 0 up to but
    // not including 1, which a float holds exactly.
    float random01()
    {
        uint64_t z = (random += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return float(z >> 40) / float(1 << 24);
    }
    // The seed is read from the member, not from the moved-from parameter, which relies on the
    // settings being declared before the random state.
    BareBurst(tlw::ParticleSettings settings, Vec2 position)
        : s(std::move(settings))
        , at(position)
        , random(s.seed)
    {
        for (int i = 0; i < s.amount; ++i) {
            Particle p;
            // Each particle takes three random numbers in a fixed order: angle, speed, life.
            // Changing the order or the number of draws would change the values of all later
            // particles in the burst.
            float angle = s.direction + (random01() * 2 - 1) * s.spread;
            float speed = s.speed_min + (s.speed_max - s.speed_min) * random01();
            p.velocity = { std::cos(angle) * speed, std::sin(angle) * speed };
            // The random number is multiplied by zero, so the life is exactly the 60 s of the
            // settings, but the draw still moves the sequence on.
            p.life = float(std::max(1e-3, s.lifetime * (1 - 0.0 * random01())));
            particles.push_back(p);
        }
    }
    // The velocity is updated before the position, so gravity already acts on the move of the same
    // step. Swapping the two lines would shift the paths.
    void step(double dt)
    {
        float t = float(dt);
        for (auto& p : particles) {
            p.age += t;
            p.velocity = (p.velocity + s.gravity * t) * 1.f;
            p.position += p.velocity * t;
        }
    }
    // The vertex and index vectors are the caller's scratch space: cleared here, they keep their
    // capacity from burst to burst. A burst ends up as one geometry call.
    void draw(SDL_Renderer* renderer, SDL_Texture* dot, std::vector<SDL_Vertex>& v, std::vector<int>& idx) const
    {
        v.clear();
        idx.clear();
        for (auto& p : particles) {
            float k = std::clamp(p.age / p.life, 0.f, 1.f);
            Color c = tlw::ParticleBurst::ramp(s.colors, k);
            c.a = uint8_t(std::lround(c.a * 1.f));
            if (c.a == 0)
                continue;
            // Half the side of the square, shrinking linearly with age. At 30 s of 60, k is 0.5
            // and the scale 0.65, so half is 28 * 0.65 / 2 = 9.1; at birth it is 14.
            float half = s.size * (s.scale_start + (s.scale_end - s.scale_start) * k) / 2;
            SDL_Color sc { c.r, c.g, c.b, c.a };
            // Taken from the vector's size, not the particle's number, because fully transparent
            // particles add no vertices.
            int base = int(v.size());
            const Vec2 corners[4] = { { -half, -half }, { half, -half }, { half, half }, { -half, half } };
            const SDL_FPoint uv[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
            for (int i = 0; i < 4; ++i) {
                // Particle positions are relative to the burst; the translation puts them on the
                // screen.
                Vec2 q = tlw::Transform2D::translation(at).apply(p.position + corners[i]);
                v.push_back(SDL_Vertex { { q.x, q.y }, sc, uv[i] });
            }
            idx.insert(idx.end(), { base, base + 1, base + 2, base, base + 2, base + 3 });
        }
        SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_ADD);
        SDL_RenderGeometry(renderer, dot, v.data(), int(v.size()), idx.data(), int(idx.size()));
    }
};

class ParticlesVideoCase : public FrameBenchCase {
public:
    // The textures belong to the app's renderer, so the case has to be destroyed while the app
    // still lives. The error-code form of remove keeps a missing clip from throwing out of the
    // destructor.
    ~ParticlesVideoCase() override
    {
        if (m_video)
            SDL_DestroyTexture(m_video);
        if (m_dot)
            SDL_DestroyTexture(m_dot);
        std::error_code ignored;
        std::filesystem::remove(m_clip, ignored);
    }

    std::string name() const override { return "particles_video"; }
    std::string description() const override
    {
        // The total is 64 * 32, written out by hand, so this text has to change along with the
        // constants.
        return "64 particle bursts (2,048 particles, additive) over a looping 640x360 Theora background";
    }

    void build(tlw::App& app, tlw::Node& root) override
    {
        m_renderer = app.renderer();
        m_clip = (std::filesystem::temp_directory_path() / "tlw-frame-bench-clip.ogv").string();
        std::vector<Color> frames;
        // One plain colour per frame, drifting from (20, 30, 90) to (107, 30, 32) at frame 29,
        // inside the byte range.
        for (int i = 0; i < CLIP_FRAMES; ++i)
            frames.push_back(Color::rgb(uint8_t(20 + i * 3), 30, uint8_t(90 - i * 2)));
        // A failed write is only reported; the two opens below each check for themselves.
        if (!tlw::test::write_ogg_theora(m_clip, CLIP_W, CLIP_H, CLIP_FPS, frames))
            std::fprintf(stderr, "frame_bench: the video clip could not be written\n");

        auto& video = root.add<tlw::VideoPlayer>("video");
        video.set_fit(tlw::VideoFit::STRETCH); // the clip is 16:9 already
        if (video.open(m_clip))
            video.play();
        for (int i = 0; i < BURSTS; ++i) {
            auto& burst = root.add<tlw::ParticleBurst>("burst", burst_settings(i));
            burst.set_position(burst_position(i));
            m_bursts.emplace_back(burst_settings(i), burst_position(i));
        }

        // The bare path's own decoder, texture and dot (the same dot the bursts make).
        if (auto decoder = tlw::VideoDecoder::open(m_clip)) {
            m_decoder = std::move(*decoder);
            // The first frame is decoded at once, so it is due to be replaced after one frame
            // time, about 0.033 s.
            m_decoder->next_frame();
            m_next_due = m_decoder->frame_seconds();
            m_video = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, CLIP_W, CLIP_H);
            upload();
        }
        tlw::Image dot = tlw::ParticleBurst::soft_dot();
        m_dot = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, dot.width(), dot.height());
        SDL_UpdateTexture(m_dot, nullptr, dot.data(), dot.pitch());
    }

    void step_bare(double dt) override
    {
        if (m_decoder) {
            m_clock += dt;
            // The loop catches up when a step spans several frames: a first step of 0.1 s decodes
            // three. The small slack keeps rounding in the summed clock from delaying a frame by a
            // whole step.
            while (m_clock + 1e-9 >= m_next_due) {
                if (m_decoder->next_frame()) {
                    m_next_due += m_decoder->frame_seconds();
                } else {
                    // At the end of the clip the time already past it is carried over: with the
                    // clock at 1.01 s and the due time at 1.0 s, the new round starts at 0.01 s.
                    // The subtraction must come before the due time is reset.
                    m_decoder->rewind();
                    m_decoder->next_frame();
                    m_clock -= m_next_due;
                    m_next_due = m_decoder->frame_seconds();
                }
                // Only marks the texture as stale, so several frames decoded in one step cost a
                // single upload, made when drawing.
                m_dirty = true;
            }
        }
        for (auto& burst : m_bursts)
            burst.step(dt);
    }

    void draw_bare(SDL_Renderer* renderer) override
    {
        // Drawn before the bursts, which add their light to it. The texture exists only if the
        // decoder opened, so the upload can rely on the decoder.
        if (m_video) {
            if (m_dirty)
                upload();
            SDL_Color white { 255, 255, 255, 255 };
            const float w = tlw::App::DESIGN_WIDTH, h = tlw::App::DESIGN_HEIGHT;
            SDL_Vertex v[4] = {
                { { 0, 0 }, white, { 0, 0 } },
                { { w, 0 }, white, { 1, 0 } },
                { { w, h }, white, { 1, 1 } },
                { { 0, h }, white, { 0, 1 } },
            };
            const int indices[6] = { 0, 1, 2, 0, 2, 3 };
            SDL_RenderGeometry(renderer, m_video, v, 4, indices, 6);
        }
        for (auto& burst : m_bursts)
            burst.draw(renderer, m_dot, m_vertices, m_indices);
    }

private:
    void upload()
    {
        const tlw::VideoFrame& f = m_decoder->frame();
        // The three planes have strides of their own, which may be wider than the picture.
        SDL_UpdateYUVTexture(m_video, nullptr, f.y.data, f.y.stride, f.cb.data, f.cb.stride, f.cr.data, f.cr.stride);
        m_dirty = false;
    }

    SDL_Renderer* m_renderer = nullptr;
    std::string m_clip;
    std::vector<BareBurst> m_bursts;
    std::unique_ptr<tlw::VideoDecoder> m_decoder;
    double m_clock = 0;
    // The clock time at which the frame now shown gives way to the next one.
    double m_next_due = 0;
    bool m_dirty = false;
    SDL_Texture* m_video = nullptr;
    SDL_Texture* m_dot = nullptr;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
};

} // namespace

std::unique_ptr<FrameBenchCase> make_particles_video_case() { return std::make_unique<ParticlesVideoCase>(); }
