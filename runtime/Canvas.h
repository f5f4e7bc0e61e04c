#pragma once
// Canvas: what a node draws with in on_draw(). Coordinates are the node's own
// (its transform is already set by the tree walk); opacity multiplies every
// colour's alpha. Shapes are triangles through SDL_RenderGeometry, so rotated
// and scaled nodes draw correctly. Clipping uses the renderer's rectangle
// clip: a clipped node's rectangle is taken as its axis-aligned bounds.
// One Canvas exists per App and lives as long as its renderer.

#include "runtime/Geometry.h"

#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace tlw {

class Canvas {
public:
    explicit Canvas(SDL_Renderer* renderer);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* renderer() const { return m_renderer; }

    // Set by the tree walk before each node draws.
    void set_state(const Transform2D& transform, float opacity);
    const Transform2D& transform() const { return m_transform; }
    float opacity() const { return m_opacity; }

    void clear(Color color);
    void fill_rect(const Rect& rect, Color color);
    // Triangles in local coordinates, three points each, one colour.
    void fill_triangles(const std::vector<Vec2>& points, Color color);
    // A texture stretched over `dest`, tinted; `source` in texture pixels or empty for all.
    void draw_texture(SDL_Texture* texture, const Rect& dest, Color tint = {}, const Rect& source = {});

    void push_clip(const Transform2D& transform, const Rect& local_rect);
    void pop_clip();

private:
    Color faded(Color c) const;
    void apply_clip();

    SDL_Renderer* m_renderer;
    Transform2D m_transform;
    float m_opacity = 1;
    std::vector<Rect> m_clips;
};

} // namespace tlw
