#pragma once
// Canvas: what a node draws with in on_draw(). Coordinates are the node's own
// (its transform is already set by the tree walk); opacity multiplies every
// colour's alpha. Shapes are triangles through SDL_RenderGeometry, so rotated
// and scaled nodes draw correctly. Clipping uses the renderer's rectangle
// clip: a clipped node's rectangle is taken as its axis-aligned bounds.
// One Canvas exists per App and lives as long as its renderer.
//
// Cost: every call tessellates and submits at once (no retained geometry);
// the vertex buffers are reused. Text drawn with draw_text() is laid out and
// rendered once and then kept in a cache while it keeps being drawn; controls
// keep their own TextBlock instead.

#include "runtime/Geometry.h"
#include "runtime/Lifetime.h"
#include "runtime/Tessellation.h"
#include "runtime/TextBlock.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace tlw {

class Fonts;
class Texture;

enum class GradientAxis { HORIZONTAL, VERTICAL };

struct GradientStop {
    float offset = 0; // 0..1 along the axis
    Color color;
};

// The fixed borders of a nine-patch picture, in texture pixels.
struct NinePatchMargins {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

class Canvas {
public:
    explicit Canvas(SDL_Renderer* renderer, Fonts* fonts = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* renderer() const { return m_renderer; }
    Fonts* fonts() const { return m_fonts; }
    // Ends before the renderer goes; textures check it.
    const Lifetime& lifetime() const { return m_lifetime; }

    // Set by the tree walk before each node draws.
    void set_state(const Transform2D& transform, float opacity);
    const Transform2D& transform() const { return m_transform; }
    float opacity() const { return m_opacity; }

    void clear(Color color);

    // Filled shapes.
    void fill_rect(const Rect& rect, Color color);
    // Triangles in local coordinates, three points each, one colour.
    void fill_triangles(const std::vector<Vec2>& points, Color color);
    void fill_mesh(const Mesh& mesh, Color color);
    // Any simple polygon, convex or concave.
    void fill_polygon(std::span<const Vec2> points, Color color);
    void fill_circle(Vec2 center, float radius, Color color, int segments = 0);
    // Colours blend linearly between the stops along the axis.
    void fill_gradient(const Rect& rect, std::span<const GradientStop> stops, GradientAxis axis = GradientAxis::VERTICAL);
    void fill_gradient(const Rect& rect, Color from, Color to, GradientAxis axis = GradientAxis::VERTICAL);

    // Strokes, `width` pixels wide, centred on the path.
    void draw_line(Vec2 from, Vec2 to, float width, Color color);
    void draw_polyline(std::span<const Vec2> points, float width, Color color, bool closed = false);
    void draw_rect(const Rect& rect, float width, Color color); // inside the rectangle
    // Angles in radians from +x towards +y (clockwise on screen).
    void draw_arc(Vec2 center, float radius, float start, float end, float width, Color color, int segments = 0);
    void draw_circle(Vec2 center, float radius, float width, Color color, int segments = 0);

    // Textures: stretched over `dest`, tinted; `source` in texture pixels or empty for all.
    void draw_texture(SDL_Texture* texture, const Rect& dest, Color tint = {}, const Rect& source = {});
    void draw_texture(const Texture& texture, const Rect& dest, Color tint = {}, const Rect& source = {});
    // A texture over any four corners (top left, top right, bottom right,
    // bottom left, in local coordinates) as two triangles; `uv` is the
    // texture's part in 0..1 that the corners map to (empty for all of it).
    void draw_texture_quad(const Texture& texture, std::span<const Vec2, 4> corners, Color tint = {}, const Rect& uv = {});
    // The corners keep their size, the edges stretch along one axis and the
    // middle along both; margins shrink evenly when `dest` is too small for them.
    void draw_nine_patch(const Texture& texture, const Rect& dest, const NinePatchMargins& margins, Color tint = {},
        bool draw_center = true);

    // Text laid out inside `box` (wrapped at its width when `wrap`), cached.
    void draw_text(std::string_view text, const Rect& box, const TextStyle& style, const TextEffects& effects,
        HAlign h_align = HAlign::LEFT, VAlign v_align = VAlign::TOP, bool wrap = false);
    // One line of text with its top-left at `position`.
    void draw_text(std::string_view text, Vec2 position, const TextStyle& style, Color color);
    size_t cached_text_count() const { return m_text_cache.size(); }

    void push_clip(const Transform2D& transform, const Rect& local_rect);
    void pop_clip();

private:
    struct CachedText {
        TextBlock block;
        uint64_t last_used = 0;
    };

    Color faded(Color c) const;
    void submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    void submit_mesh(const Mesh& mesh, Color color);
    // One rectangle, transformed, as two triangles; `uv` is the texture's part
    // in 0..1 (ignored without a texture).
    void quad(SDL_Texture* texture, const Rect& rect, Color color, const Rect& uv);
    // SDL's software renderer reads outside the texture when it maps a
    // mirrored triangle, so a mirrored picture that is not turned (corners in
    // device pixels, top left to top right to bottom right to bottom left)
    // goes through the renderer's flipped copy, which every renderer does right.
    static bool mirrored_rectangle(const Vec2 (&corners)[4]);
    // Cuts an upright, unturned rectangle (and its texture part) to the
    // target's visible area, so that a picture far larger than the screen
    // costs only what shows; false when none of it shows.
    bool clip_upright(Vec2 (&corners)[4], Rect& uv) const;
    void copy_flipped(SDL_Texture* texture, Vec2 top_left, Vec2 bottom_right, Color color, const Rect& uv);
    void apply_clip();
    void trim_text_cache();

    Lifetime m_lifetime;
    SDL_Renderer* m_renderer;
    Fonts* m_fonts;
    Transform2D m_transform;
    float m_opacity = 1;
    std::vector<Rect> m_clips;
    Mesh m_mesh; // reused by every shape
    std::vector<Vec2> m_path;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::unordered_map<std::string, CachedText> m_text_cache;
    uint64_t m_text_uses = 0;
};

} // namespace tlw
