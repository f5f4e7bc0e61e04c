/*
 * Lays text out once, renders each run of it to a texture, and draws those textures with effects
 * and an optional limit on the visible characters. set() does the costly work and skips it while
 * its arguments stay the same; draw() only places, tints and cuts what set() left. The two are
 * tied together by code point indices into the whole text: render() stores them with the measured
 * widths, and visible_width() turns a character count into pixels.
 */
#include "runtime/TextBlock.h"

#include "runtime/Canvas.h"
#include "runtime/LineBreaking.h"
#include "runtime/Log.h"
#include "runtime/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tlw {

namespace {

std::shared_ptr<Texture> render_run(Canvas& canvas, TTF_Font* font, const std::string& text)
{
    if (!font || text.empty())
        return nullptr;
    // Rendered in white, so that the colour can be given as a tint at draw time and a new colour
    // needs no new texture.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color { 255, 255, 255, 255 });
    if (!surface) {
        Log::warn("[Text] a run could not be rendered: %s", TTF_GetError());
        return nullptr;
    }
    auto texture = Texture::from_surface(canvas, surface);
    // Freed before the texture is checked, so the failure path does not leak the surface.
    SDL_FreeSurface(surface);
    if (!texture) {
        Log::warn("[Text] %s", texture.error().c_str());
        return nullptr;
    }
    return *texture;
}

} // namespace

void TextBlock::set(Canvas& canvas, std::string_view text, const TextStyle& style, float wrap_width, int outline)
{
    // m_valid makes the first call go through even when its arguments equal the initial members.
    if (m_valid && text == m_text && style == m_style && wrap_width == m_wrap_width && outline == m_outline)
        return;
    m_valid = true;
    m_text = std::string(text);
    m_style = style;
    m_wrap_width = wrap_width;
    m_outline = outline;
    m_runs.clear();
    m_layout = {};
    m_char_count = decode_utf8(m_text).size();
    if (Fonts* fonts = canvas.fonts()) {
        m_layout = layout_text(*fonts, m_text, m_style, m_wrap_width);
        ++m_layouts_made;
        render(canvas);
    }
}

void TextBlock::render(Canvas& canvas)
{
    Fonts& fonts = *canvas.fonts();
    std::vector<CodePoint> all = decode_utf8(m_text);
    // The code point index of a byte offset of the text.
    auto index_of = [&](size_t offset) {
        auto it = std::lower_bound(all.begin(), all.end(), offset,
            [](const CodePoint& cp, size_t at) { return cp.offset < at; });
        return static_cast<size_t>(it - all.begin());
    };
    // The search for a run starts after the one before it, so repeated words find their own place:
    // in "la la" split into two runs, the second is found at byte 3, not 0.
    size_t cursor = 0;
    for (size_t l = 0; l < m_layout.lines.size(); ++l) {
        const TextLine& line = m_layout.lines[l];
        for (const TextRun& run : line.runs) {
            RenderedRun rendered;
            rendered.line = l;
            rendered.position = { run.x, line.y + run.y };
            TTF_Font* font = fonts.font(m_style.font, run.script, m_style.size);
            // Runs are pieces of the text in order.
            size_t at = m_text.find(run.text, cursor);
            if (at == std::string::npos)
                at = cursor;
            else
                cursor = at + run.text.size();
            std::vector<CodePoint> cps = decode_utf8(run.text);
            std::vector<bool> starts = cluster_starts(cps);
            rendered.first_char = index_of(at);
            rendered.end_char = rendered.first_char + cps.size();
            // Stores one stop per cluster: its first code point and the run's width through its
            // end. Measuring the whole prefix each time, "a", "ab", "abc", takes in the spacing
            // between glyphs, which adding up single widths would miss.
            for (size_t i = 0; i < cps.size(); ++i) {
                if (i > 0 && !starts[i])
                    continue;
                size_t end = i + 1;
                while (end < cps.size() && !starts[end])
                    ++end;
                size_t bytes = end < cps.size() ? cps[end].offset : run.text.size();
                int w = 0, h = 0;
                if (font)
                    TTF_SizeUTF8(font, run.text.substr(0, bytes).c_str(), &w, &h);
                rendered.stops.push_back({ rendered.first_char + i, static_cast<float>(w) });
            }
            rendered.fill = render_run(canvas, font, run.text);
            if (m_outline > 0)
                rendered.outline = render_run(canvas, fonts.font(m_style.font, run.script, m_style.size, m_outline), run.text);
            // draw() dereferences `fill` without a test, so a run without one must not be kept.
            // The outline may be null and is tested there.
            if (rendered.fill)
                m_runs.push_back(std::move(rendered));
        }
    }
}

float TextBlock::visible_width(const RenderedRun& run, int visible)
{
    // Infinity rather than the measured width, so that a fully visible run is drawn to its
    // texture's edge.
    constexpr float ALL = std::numeric_limits<float>::infinity();
    if (visible < 0 || static_cast<size_t>(visible) >= run.end_char)
        return ALL;
    // Stays -1 when no cluster of the run is visible yet. For a run of characters 5 to 7, a count
    // of 5 gives -1, 6 gives the width through character 5, and 8 the whole run. A cluster appears
    // whole as soon as its first code point counts.
    float width = -1;
    for (const auto& [first, through] : run.stops) {
        if (first >= static_cast<size_t>(visible))
            break;
        width = through;
    }
    return width;
}

void TextBlock::draw(
    Canvas& canvas, const Rect& box, const TextEffects& effects, HAlign h_align, VAlign v_align, int visible_chars) const
{
    if (m_runs.empty() || visible_chars == 0)
        return;
    float top = box.y;
    if (v_align == VAlign::CENTER)
        top += (box.h - m_layout.size.y) / 2;
    else if (v_align == VAlign::BOTTOM)
        top += box.h - m_layout.size.y;
    // Whole pixels keep the glyphs crisp.
    auto origin_of = [&](const RenderedRun& run) {
        float x = box.x + TextLayout::aligned_x(box.w, m_layout.lines[run.line].width, h_align);
        return Vec2 { std::round(x + run.position.x), std::round(top + run.position.y) };
    };
    bool outlined = m_outline > 0;
    float o = static_cast<float>(m_outline);
    // The texture from its left edge, `shown` pixels of it (with `pad` on each side).
    auto put = [&](const Texture& t, Vec2 at, Color tint, float shown, float pad) {
        if (shown < 0)
            return;
        Vec2 full = t.size();
        // The same width goes into the target and the source rectangle, so a partly shown run is
        // cut off, not squeezed.
        float w = std::min(full.x, shown + 2 * pad);
        if (w >= full.x)
            canvas.draw_texture(t, { at.x, at.y, full.x, full.y }, tint);
        else
            canvas.draw_texture(t, { at.x, at.y, w, full.y }, tint, { 0, 0, w, full.y });
    };
    if (effects.shadow_color.a > 0) {
        for (const RenderedRun& run : m_runs) {
            Vec2 p = origin_of(run) + effects.shadow_offset;
            // The shadow takes the outline's shape where there is one, since that is the larger
            // silhouette, and falls back to the fill.
            const Texture& t = outlined && run.outline ? *run.outline : *run.fill;
            Vec2 at = outlined && run.outline ? p - Vec2 { o, o } : p;
            put(t, at, effects.shadow_color, visible_width(run, visible_chars), outlined && run.outline ? o : 0);
        }
    }
    if (outlined) {
        for (const RenderedRun& run : m_runs) {
            if (!run.outline)
                continue;
            // The outline texture reaches `o` pixels beyond the glyphs on each side, so it starts
            // that much further up and left to sit around the fill.
            Vec2 p = origin_of(run) - Vec2 { o, o };
            put(*run.outline, p, effects.outline_color, visible_width(run, visible_chars), o);
        }
    }
    // Fills come in a pass of their own after all shadows and outlines; otherwise a run's outline
    // could cover the glyphs of its neighbour.
    for (const RenderedRun& run : m_runs) {
        Vec2 p = origin_of(run);
        put(*run.fill, p, effects.color, visible_width(run, visible_chars), 0);
    }
}

} // namespace tlw
