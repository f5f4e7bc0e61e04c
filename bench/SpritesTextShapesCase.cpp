// The frame_bench scene of a busy game screen: 1,000 textured sprites in 16
// pictures with tints, 200 text labels and 100 shapes (filled polygons and
// stroked arcs), each its own node. The bare path draws the same textures
// with the same vertices; the label texts are rendered once by the same font
// calls the labels make, and the shapes are tessellated once.
#include "bench/FrameBenchCase.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/Label.h"
#include "runtime/Tessellation.h"
#include "runtime/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

using tlw::Color;
using tlw::Rect;
using tlw::Vec2;

constexpr int SPRITES = 1000;
constexpr int LABELS = 200;
constexpr int SHAPES = 100;
constexpr int PICTURES = 16;
constexpr int PICTURE_SIZE = 64;
constexpr int FONT_SIZE = 28;

// A fixed sequence of numbers, so that every run draws the same scene.
class Sequence {
public:
    // A linear congruential step modulo 2^64. Its upper 24 bits are used because the low bits of
    // such a generator repeat after short periods. Dividing by 0xFFFFFF lets the result reach both
    // ends of the range.
    float next(float low, float high)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<float>((m_state >> 40) & 0xFFFFFF) / float(0xFFFFFF);
    }

private:
    uint64_t m_state = 12345;
};

tlw::Image picture(int index)
{
    // A disc that fades out to its rim, a colour a picture.
    tlw::Image image(PICTURE_SIZE, PICTURE_SIZE);
    // With 16 pictures the values fit a byte: index 15 gives red 240 and green 100. Red would wrap
    // from index 17 on.
    Color base { uint8_t(60 + index * 12), uint8_t(250 - index * 10), uint8_t(index * 37 % 256), 255 };
    float r = PICTURE_SIZE / 2.f;
    for (int y = 0; y < PICTURE_SIZE; ++y)
        for (int x = 0; x < PICTURE_SIZE; ++x) {
            // Distance of the pixel's centre from the disc's centre, in radii. Halfway out, d is
            // 0.5 and alpha 0.75, stored as 191; from the rim to the corners it is 0.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float alpha = d >= 1 ? 0 : 1 - d * d;
            image.set_pixel(x, y, base.with_alpha(uint8_t(alpha * 255)));
        }
    return image;
}

// Adds one rectangle as two triangles, with the whole texture stretched over it. `dest` is in the
// node's own space and `at` is the node's position, so the sum matches what the tree draws for a
// node that is only moved.
void push_quad(std::vector<SDL_Vertex>& out, std::vector<int>& indices, const Rect& dest, Color tint, Vec2 at)
{
    SDL_Color c { tint.r, tint.g, tint.b, tint.a };
    int base = static_cast<int>(out.size());
    out.push_back({ { dest.x + at.x, dest.y + at.y }, c, { 0, 0 } });
    out.push_back({ { dest.x + dest.w + at.x, dest.y + at.y }, c, { 1, 0 } });
    out.push_back({ { dest.x + dest.w + at.x, dest.y + dest.h + at.y }, c, { 1, 1 } });
    out.push_back({ { dest.x + at.x, dest.y + dest.h + at.y }, c, { 0, 1 } });
    indices.insert(indices.end(), { base, base + 1, base + 2, base, base + 2, base + 3 });
}

// Draws from its own origin; its place on the screen comes from the node's position. The shared
// pointer keeps the picture alive for as long as a sprite uses it.
class Sprite : public tlw::Node {
public:
    Sprite(std::shared_ptr<tlw::Texture> texture, Vec2 size, Color tint)
        : m_texture(std::move(texture))
        , m_size(size)
        , m_tint(tint)
    {
    }

protected:
    void on_draw(tlw::Canvas& canvas) override { canvas.draw_texture(*m_texture, { 0, 0, m_size.x, m_size.y }, m_tint); }

private:
    std::shared_ptr<tlw::Texture> m_texture;
    Vec2 m_size;
    Color m_tint;
};

// Holds either kind of shape; `arc` decides which of the fields are read. The build leaves the
// centre at its default and places the shape through its node.
struct ShapeDesc {
    bool arc = false;
    std::vector<Vec2> outline; // polygons
    Vec2 center; // arcs
    float radius = 0, start = 0, end = 0, width = 0;
    Color color;
};

class Shape : public tlw::Node {
public:
    explicit Shape(ShapeDesc desc)
        : m_desc(std::move(desc))
    {
    }

protected:
    void on_draw(tlw::Canvas& canvas) override
    {
        if (m_desc.arc)
            canvas.draw_arc(m_desc.center, m_desc.radius, m_desc.start, m_desc.end, m_desc.width, m_desc.color);
        else
            canvas.fill_polygon(m_desc.outline, m_desc.color);
    }

private:
    ShapeDesc m_desc;
};

// The bare path's geometry, made once: one draw call each, as the tree makes them.
struct BareDraw {
    // Not owned: the case's texture vectors keep it alive. Null for the shapes, which are drawn in
    // plain vertex colours.
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

class SpritesTextShapesCase : public FrameBenchCase {
public:
    std::string name() const override { return "sprites_text_shapes"; }
    std::string description() const override
    {
        char text[128];
        std::snprintf(text, sizeof text, "%d sprites, %d labels, %d polygons and arcs", SPRITES, LABELS, SHAPES);
        return text;
    }

    // Nodes and bare draws are added in the same order, sprites, labels, then shapes, because
    // overlapping translucent draws give other pixels in another order. The sequence is shared by
    // all three loops, so one more or one fewer call to it changes everything placed after that
    // point.
    void build(tlw::App& app, tlw::Node& root) override
    {
        tlw::Canvas& canvas = *app.canvas();
        std::vector<std::shared_ptr<tlw::Texture>> pictures;
        for (int i = 0; i < PICTURES; ++i)
            pictures.push_back(*tlw::Texture::from_image(canvas, picture(i)));

        Sequence seq;
        for (int i = 0; i < SPRITES; ++i) {
            // Neighbouring sprites use different pictures; sprites 0, 16 and 32 share one.
            auto& texture = pictures[static_cast<size_t>(i % PICTURES)];
            float size = std::round(seq.next(32, 96));
            // Subtracting the size keeps the whole sprite on the screen, and rounding puts it on
            // whole pixels. The braces matter here: they fix the order of the two calls as left to
            // right, which function arguments would not.
            Vec2 at { std::round(seq.next(0, 1920 - size)), std::round(seq.next(0, 1080 - size)) };
            Color tint { 255, uint8_t(seq.next(128, 255)), 255, uint8_t(seq.next(160, 255)) };
            auto& sprite = root.add<Sprite>(texture, Vec2 { size, size }, tint);
            sprite.set_position(at);
            BareDraw draw;
            draw.texture = texture->sdl_texture();
            push_quad(draw.vertices, draw.indices, { 0, 0, size, size }, tint, at);
            m_bare.push_back(std::move(draw));
        }

        tlw::TextStyle style { {}, FONT_SIZE };
        TTF_Font* font = app.fonts().font(style.font, tlw::FontScript::MAIN, style.size);
        for (int i = 0; i < LABELS; ++i) {
            char text[64];
            // The number varies the digits from label to label: the second ends in 7919, the third
            // in 5838. The largest product, 199 * 7919, fits an int easily.
            std::snprintf(text, sizeof text, "第 %d 名 Player %d: %d", i + 1, i + 1, (i * 7919) % 10000);
            Vec2 at { std::round(seq.next(0, 1600)), std::round(seq.next(0, 1040)) };
            Color color { 255, 255, uint8_t(seq.next(0, 255)), 255 };
            auto& label = root.add<tlw::Label>("label", text);
            label.set_rect({ at.x, at.y, 320, 40 });
            label.set_text_color(color);
            label.set_font_size(FONT_SIZE);
            // The same runs, rendered by the same calls as the label's, at the same places.
            tlw::TextLayout layout = tlw::layout_text(app.fonts(), text, style);
            for (auto& line : layout.lines)
                for (auto& run : line.runs) {
                    // Rendered in white so that the vertex colour alone gives the label its
                    // colour.
                    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color { 255, 255, 255, 255 });
                    auto texture = *tlw::Texture::from_surface(canvas, surface);
                    SDL_FreeSurface(surface);
                    // The run's place inside the label is rounded by itself; the label's position,
                    // already whole, is added when the quad is made.
                    Vec2 origin { std::round(run.x), std::round(line.y + run.y) };
                    BareDraw draw;
                    draw.texture = texture->sdl_texture();
                    push_quad(draw.vertices, draw.indices, { origin.x, origin.y, texture->size().x, texture->size().y },
                        color, at);
                    m_bare.push_back(std::move(draw));
                    // The bare draw has only a raw pointer, so the texture must be kept here. The
                    // move comes last because its size is read for the quad.
                    m_text_textures.push_back(std::move(texture));
                }
        }

        for (int i = 0; i < SHAPES; ++i) {
            ShapeDesc desc;
            // Odd numbers become arcs and even ones polygons, 50 of each.
            desc.arc = i % 2 == 1;
            desc.color = { uint8_t(seq.next(0, 255)), uint8_t(seq.next(0, 255)), 200, uint8_t(seq.next(128, 255)) };
            float radius = seq.next(20, 70);
            Vec2 at { std::round(seq.next(80, 1840)), std::round(seq.next(80, 1000)) };
            tlw::Mesh mesh;
            if (desc.arc) {
                desc.radius = radius;
                desc.start = seq.next(0, 3);
                // The sweep is at most 5 radians, less than a full turn, so an arc's ends do not
                // meet.
                desc.end = desc.start + seq.next(1, 5);
                desc.width = 6;
                std::vector<Vec2> path;
                tlw::arc_points(desc.center, desc.radius, desc.start, desc.end, 0, path);
                tlw::tessellate_polyline(path, desc.width, false, mesh);
            } else {
                // Only even numbers reach this branch, so i % 4 is 0 or 2: shape 0 gets 5 points
                // and shape 2 gets 7.
                int corners = 5 + i % 4; // stars of 5 to 8 points: concave outlines
                for (int k = 0; k < corners * 2; ++k) {
                    // Outer and inner corners alternate at equal angles: with 5 points there are
                    // 10 corners, 36 degrees apart, the odd ones at 0.45 of the radius.
                    float angle = static_cast<float>(k) * std::numbers::pi_v<float> / static_cast<float>(corners);
                    float r = k % 2 ? radius * 0.45f : radius;
                    desc.outline.push_back({ r * std::cos(angle), r * std::sin(angle) });
                }
                tlw::tessellate_polygon(desc.outline, mesh);
            }
            BareDraw draw;
            SDL_Color c { desc.color.r, desc.color.g, desc.color.b, desc.color.a };
            // The mesh lies around the shape's own origin, so each point is moved to the node's
            // position. The texture coordinates go unused.
            for (Vec2 p : mesh.points)
                draw.vertices.push_back({ { p.x + at.x, p.y + at.y }, c, { 0, 0 } });
            draw.indices = mesh.indices;
            m_bare.push_back(std::move(draw));
            // The description is moved away only now, after its colour and outline have served the
            // bare draw.
            auto& shape = root.add<Shape>(std::move(desc));
            shape.set_position(at);
        }
        m_pictures = std::move(pictures);
    }

    void draw_bare(SDL_Renderer* renderer) override
    {
        // SDL draws untextured geometry with the renderer's blend mode and textured geometry with
        // the texture's own. Without this line the translucent shapes would depend on whatever
        // mode was set before.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (const BareDraw& draw : m_bare)
            SDL_RenderGeometry(renderer, draw.texture, draw.vertices.data(), static_cast<int>(draw.vertices.size()),
                draw.indices.data(), static_cast<int>(draw.indices.size()));
    }

private:
    // Holds the pictures for the bare draws, whose pointers would dangle if the sprites were
    // destroyed first.
    std::vector<std::shared_ptr<tlw::Texture>> m_pictures;
    std::vector<std::shared_ptr<tlw::Texture>> m_text_textures;
    std::vector<BareDraw> m_bare;
};

} // namespace

std::unique_ptr<FrameBenchCase> make_sprites_text_shapes_case() { return std::make_unique<SpritesTextShapesCase>(); }
