/*
 * Draws shapes and textures through an SDL renderer, applying the current transform to the points
 * and the current opacity to the colour's alpha. Callers set that state with set_state() before
 * drawing. Plain quads go through quad(), which sends mirrored textures to copy_flipped() and
 * trims upright ones to the visible area; meshes, triangles and nine-patches fill shared scratch
 * buffers and go through submit(). Clips form a stack of their own, whose top is handed to SDL
 * whenever it changes.
 */
#include "runtime/Canvas.h"

#include "runtime/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tlw {

Canvas::Canvas(SDL_Renderer* renderer, Fonts* fonts)
    : m_renderer(renderer)
    , m_fonts(fonts)
{
}

Canvas::~Canvas()
{
    // Cached text textures go while the renderer still stands.
    m_text_cache.clear();
    m_lifetime.end();
}

void Canvas::set_state(const Transform2D& transform, float opacity)
{
    m_transform = transform;
    m_opacity = opacity;
}

// Alpha 200 at opacity 0.5 becomes 100. The opacity is expected within 0 to 1, as nothing clamps
// the product before the cast to eight bits.
Color Canvas::faded(Color c) const
{
    return c.with_alpha(static_cast<uint8_t>(std::lround(c.a * m_opacity)));
}

void Canvas::clear(Color color)
{
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(m_renderer);
}

void Canvas::submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices)
{
    if (vertices.empty())
        return;
    // Untextured geometry blends by the renderer's draw mode, while a texture carries its own
    // blend mode.
    if (!texture)
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    // With no indices SDL takes the vertices in order, three to a triangle.
    SDL_RenderGeometry(m_renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
        indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

void Canvas::submit_mesh(const Mesh& mesh, Color color)
{
    Color c = faded(color);
    if (c.a == 0 || mesh.empty())
        return;
    SDL_Color sc { c.r, c.g, c.b, c.a };
    // The scratch buffer is shared with the other drawing methods, so it is cleared before each
    // use; clearing keeps its capacity for the next draw.
    m_vertices.clear();
    m_vertices.reserve(mesh.points.size());
    for (Vec2 p : mesh.points) {
        Vec2 q = m_transform.apply(p);
        m_vertices.push_back(SDL_Vertex { SDL_FPoint { q.x, q.y }, sc, SDL_FPoint { 0, 0 } });
    }
    submit(nullptr, m_vertices, mesh.indices);
}

// Takes a colour that has already been faded, and uv as fractions of the texture. Corners run from
// the top left to the top right, bottom right and bottom left, an order that the helpers and the
// two triangles below rely on.
void Canvas::quad(SDL_Texture* texture, const Rect& rect, Color color, const Rect& uv)
{
    Vec2 p[4] = {
        m_transform.apply({ rect.x, rect.y }),
        m_transform.apply({ rect.x + rect.w, rect.y }),
        m_transform.apply({ rect.x + rect.w, rect.y + rect.h }),
        m_transform.apply({ rect.x, rect.y + rect.h }),
    };
    if (texture && mirrored_rectangle(p)) {
        copy_flipped(texture, p[0], p[2], color, uv);
        return;
    }
    // A copy, because clip_upright() narrows it together with the corners.
    Rect part = uv;
    if (!clip_upright(p, part))
        return;
    const float u0 = part.x, v0 = part.y, u1 = part.x + part.w, v1 = part.y + part.h;
    const SDL_Color sc { color.r, color.g, color.b, color.a };
    const SDL_Vertex v[4] = {
        { { p[0].x, p[0].y }, sc, { u0, v0 } },
        { { p[1].x, p[1].y }, sc, { u1, v0 } },
        { { p[2].x, p[2].y }, sc, { u1, v1 } },
        { { p[3].x, p[3].y }, sc, { u0, v1 } },
    };
    const int indices[6] = { 0, 1, 2, 0, 2, 3 };
    SDL_RenderGeometry(m_renderer, texture, v, 4, indices, 6);
}

// Draws a mirrored upright rectangle as a positive-sized copy with flip flags. Corners (100, 20)
// and (40, 60) give a destination at x 40, y 20, 60 wide and 40 high, flipped horizontally.
// Mirroring on both axes sets both flags, which equals a half turn.
void Canvas::copy_flipped(SDL_Texture* texture, Vec2 top_left, Vec2 bottom_right, Color color, const Rect& uv)
{
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const SDL_FRect dest { std::min(top_left.x, bottom_right.x), std::min(top_left.y, bottom_right.y),
        std::fabs(bottom_right.x - top_left.x), std::fabs(bottom_right.y - top_left.y) };
    const int flip = (bottom_right.x < top_left.x ? SDL_FLIP_HORIZONTAL : 0)
        | (bottom_right.y < top_left.y ? SDL_FLIP_VERTICAL : 0);
    // SDL_RenderCopyExF takes its source in whole texels, so the fractions are scaled by the
    // texture size and rounded.
    const SDL_Rect source { int(std::lround(uv.x * float(tw))), int(std::lround(uv.y * float(th))),
        int(std::lround(uv.w * float(tw))), int(std::lround(uv.h * float(th))) };
    // Colour and alpha modulation belong to the texture and would tint its later draws, so the
    // previous values are saved here and put back after the copy.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyExF(m_renderer, texture, &source, &dest, 0.0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
}

// Trims an upright, unmirrored quad to the viewport and clip rectangle, adjusting uv to match.
// Returns false only when nothing would show; other shapes are left whole and return true.
bool Canvas::clip_upright(Vec2 (&p)[4], Rect& uv) const
{
    const bool upright = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x
        && p[0].x < p[1].x && p[0].y < p[3].y;
    if (!upright)
        return true;
    // Only the viewport's size matters here, since drawing coordinates and the clip rectangle both
    // count from its origin.
    SDL_Rect view {};
    SDL_RenderGetViewport(m_renderer, &view);
    float left = 0, top = 0, right = float(view.w), bottom = float(view.h);
    if (SDL_RenderIsClipEnabled(m_renderer)) {
        SDL_Rect clip {};
        SDL_RenderGetClipRect(m_renderer, &clip);
        left = std::max(left, float(clip.x));
        top = std::max(top, float(clip.y));
        right = std::min(right, float(clip.x + clip.w));
        bottom = std::min(bottom, float(clip.y + clip.h));
    }
    if (view.w <= 0 || view.h <= 0)
        return true; // nothing known of the target: draw it whole
    const float x0 = std::max(p[0].x, left), x1 = std::min(p[1].x, right);
    const float y0 = std::max(p[0].y, top), y1 = std::min(p[3].y, bottom);
    if (x0 >= x1 || y0 >= y1)
        return false;
    if (x0 == p[0].x && x1 == p[1].x && y0 == p[0].y && y1 == p[3].y)
        return true;
    const float w = p[1].x - p[0].x, h = p[3].y - p[0].y;
    // A quad from x -50 to 150 in a viewport 100 wide keeps 0 to 100, so a full uv becomes u 0.25
    // with width 0.5. This has to precede the corner updates, which overwrite the values it reads.
    uv = { uv.x + uv.w * (x0 - p[0].x) / w, uv.y + uv.h * (y0 - p[0].y) / h, uv.w * (x1 - x0) / w,
        uv.h * (y1 - y0) / h };
    p[0] = { x0, y0 };
    p[1] = { x1, y0 };
    p[2] = { x1, y1 };
    p[3] = { x0, y1 };
    return true;
}

// The exact comparisons accept only sides parallel to the axes; a quarter turn fails them and is
// drawn as ordinary geometry.
bool Canvas::mirrored_rectangle(const Vec2 (&p)[4])
{
    const bool upright = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x;
    return upright && (p[1].x < p[0].x || p[3].y < p[0].y);
}

void Canvas::fill_rect(const Rect& rect, Color color)
{
    Color c = faded(color);
    if (c.a == 0)
        return;
    // quad() calls SDL directly rather than through submit(), so blending has to be set here.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    quad(nullptr, rect, c, { 0, 0, 0, 0 });
}

void Canvas::fill_triangles(const std::vector<Vec2>& points, Color color)
{
    Color c = faded(color);
    if (c.a == 0 || points.size() < 3)
        return;
    SDL_Color sc { c.r, c.g, c.b, c.a };
    m_vertices.clear();
    // Leftover points that do not complete a triangle are dropped: seven points draw as two
    // triangles from the first six.
    size_t count = points.size() / 3 * 3;
    m_vertices.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Vec2 p = m_transform.apply(points[i]);
        m_vertices.push_back(SDL_Vertex { SDL_FPoint { p.x, p.y }, sc, SDL_FPoint { 0, 0 } });
    }
    m_indices.clear();
    submit(nullptr, m_vertices, m_indices);
}

void Canvas::draw_texture(SDL_Texture* texture, const Rect& dest, Color tint, const Rect& source)
{
    if (!texture)
        return;
    Color c = faded(tint);
    if (c.a == 0)
        return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0)
        return;
    // The source is in texels; one without a positive width and height selects the whole texture.
    // The division below turns it into the fractions that quad() expects.
    Rect src = (source.w > 0 && source.h > 0) ? source : Rect { 0, 0, float(tw), float(th) };
    quad(texture, dest, c, { src.x / tw, src.y / th, src.w / tw, src.h / th });
}

void Canvas::draw_texture(const Texture& texture, const Rect& dest, Color tint, const Rect& source)
{
    draw_texture(texture.sdl_texture(), dest, tint, source);
}

// Corners run from the top left to the top right, bottom right and bottom left. Unlike
// draw_texture(), the uv is already in fractions, and an empty one means the whole texture.
void Canvas::draw_texture_quad(const Texture& texture, std::span<const Vec2, 4> corners, Color tint, const Rect& uv)
{
    SDL_Texture* sdl = texture.sdl_texture();
    const Color c = faded(tint);
    if (!sdl || c.a == 0)
        return;
    const Rect part = (uv.w > 0 && uv.h > 0) ? uv : Rect { 0, 0, 1, 1 };
    const float u0 = part.x, v0 = part.y, u1 = part.x + part.w, v1 = part.y + part.h;
    const float us[4] = { u0, u1, u1, u0 };
    const float vs[4] = { v0, v0, v1, v1 };
    const SDL_Color sc { c.r, c.g, c.b, c.a };
    Vec2 p[4];
    for (size_t i = 0; i < 4; ++i)
        p[i] = m_transform.apply(corners[i]);
    if (mirrored_rectangle(p)) {
        copy_flipped(sdl, p[0], p[2], c, part);
        return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = SDL_Vertex { { p[i].x, p[i].y }, sc, { us[i], vs[i] } };
    const int indices[6] = { 0, 1, 2, 0, 2, 3 };
    SDL_RenderGeometry(m_renderer, sdl, v, 4, indices, 6);
}

// Builds a grid of 4 by 4 shared vertices and draws up to nine cells from it. A texture 30 wide
// with side margins of 10, drawn 100 wide at x 0, gets columns at 0, 10, 90 and 100, so only the
// middle stretches.
void Canvas::draw_nine_patch(const Texture& texture, const Rect& dest, const NinePatchMargins& margins, Color tint,
    bool draw_center)
{
    SDL_Texture* sdl = texture.sdl_texture();
    Color c = faded(tint);
    if (!sdl || c.a == 0 || dest.w <= 0 || dest.h <= 0)
        return;
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    // Texture columns and rows: 0, left, width - right, width.
    float l = std::clamp(margins.left, 0.f, tw), r = std::clamp(margins.right, 0.f, tw - l);
    // The first margin of a pair has priority and the second gets at most what is left, so the
    // texture cuts never cross.
    float t = std::clamp(margins.top, 0.f, th), b = std::clamp(margins.bottom, 0.f, th - t);
    float us[4] = { 0, l / tw, (tw - r) / tw, 1 };
    float vs[4] = { 0, t / th, (th - b) / th, 1 };
    // Destination columns and rows: the margins keep their size unless they do not fit.
    float sx = (l + r) > dest.w ? dest.w / (l + r) : 1.f;
    // Margins of 10 and 10 in a height of 10 scale by 0.5 to 5 each, leaving a middle row of no
    // height that is skipped below.
    float sy = (t + b) > dest.h ? dest.h / (t + b) : 1.f;
    float xs[4] = { dest.x, dest.x + l * sx, dest.x + dest.w - r * sx, dest.x + dest.w };
    float ys[4] = { dest.y, dest.y + t * sy, dest.y + dest.h - b * sy, dest.y + dest.h };

    SDL_Color sc { c.r, c.g, c.b, c.a };
    m_vertices.clear();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            Vec2 p = m_transform.apply({ xs[col], ys[row] });
            m_vertices.push_back(SDL_Vertex { { p.x, p.y }, sc, { us[col], vs[row] } });
        }
    m_indices.clear();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (!draw_center && row == 1 && col == 1)
                continue;
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row])
                continue;
            // Vertices are stored row by row, four to a row, so i0 + 4 lies directly below i0. The
            // centre cell has i0 = 5 and uses 5, 6, 10 and 5, 10, 9.
            int i0 = row * 4 + col;
            m_indices.insert(m_indices.end(), { i0, i0 + 1, i0 + 5, i0, i0 + 5, i0 + 4 });
        }
    // An empty index list would make submit() draw the sixteen vertices as plain triangles.
    if (!m_indices.empty())
        submit(sdl, m_vertices, m_indices);
}

// Uses the transform passed in, not the current one. A rotated rectangle clips to the upright box
// around its corners, as SDL clips only to upright rectangles. Intersecting with the previous top
// means a nested clip can only narrow the area; pair each call with pop_clip().
void Canvas::push_clip(const Transform2D& transform, const Rect& local_rect)
{
    Vec2 corners[4] = {
        transform.apply({ local_rect.x, local_rect.y }),
        transform.apply({ local_rect.x + local_rect.w, local_rect.y }),
        transform.apply({ local_rect.x + local_rect.w, local_rect.y + local_rect.h }),
        transform.apply({ local_rect.x, local_rect.y + local_rect.h }),
    };
    float l = corners[0].x, r = l, t = corners[0].y, b = t;
    for (auto& c : corners) {
        l = std::min(l, c.x);
        r = std::max(r, c.x);
        t = std::min(t, c.y);
        b = std::max(b, c.y);
    }
    Rect clip { l, t, r - l, b - t };
    if (!m_clips.empty())
        clip = clip.intersection(m_clips.back());
    m_clips.push_back(clip);
    apply_clip();
}

void Canvas::pop_clip()
{
    if (!m_clips.empty())
        m_clips.pop_back();
    apply_clip();
}

void Canvas::apply_clip()
{
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const Rect& c = m_clips.back();
    // Rounding outwards keeps partly covered edge pixels: x 10.2 with width 5.5 ends at 15.7 and
    // becomes 10 to 16.
    int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
    // SDL treats an empty clip rectangle as "no clip"; a one-pixel rectangle far
    // outside the canvas clips everything instead.
    SDL_Rect r { x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0) };
    if (r.w == 0 || r.h == 0)
        r = SDL_Rect { -10, -10, 1, 1 };
    SDL_RenderSetClipRect(m_renderer, &r);
}

} // namespace tlw
