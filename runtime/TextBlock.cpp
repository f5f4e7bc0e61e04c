#include "runtime/TextBlock.h"

#include "runtime/Canvas.h"
#include "runtime/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

namespace tlw {

namespace {

std::shared_ptr<Texture> render_run(Canvas& canvas, TTF_Font* font, const std::string& text)
{
    if (!font || text.empty())
        return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color { 255, 255, 255, 255 });
    if (!surface) {
        Log::warn("[Text] a run could not be rendered: %s", TTF_GetError());
        return nullptr;
    }
    auto texture = Texture::from_surface(canvas, surface);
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
    if (m_valid && text == m_text && style == m_style && wrap_width == m_wrap_width && outline == m_outline)
        return;
    m_valid = true;
    m_text = std::string(text);
    m_style = style;
    m_wrap_width = wrap_width;
    m_outline = outline;
    m_runs.clear();
    m_layout = {};
    if (Fonts* fonts = canvas.fonts()) {
        m_layout = layout_text(*fonts, m_text, m_style, m_wrap_width);
        render(canvas);
    }
}

void TextBlock::render(Canvas& canvas)
{
    Fonts& fonts = *canvas.fonts();
    for (size_t l = 0; l < m_layout.lines.size(); ++l) {
        const TextLine& line = m_layout.lines[l];
        for (const TextRun& run : line.runs) {
            RenderedRun rendered;
            rendered.line = l;
            rendered.position = { run.x, line.y + run.y };
            rendered.fill = render_run(canvas, fonts.font(m_style.font, run.script, m_style.size), run.text);
            if (m_outline > 0)
                rendered.outline = render_run(canvas, fonts.font(m_style.font, run.script, m_style.size, m_outline), run.text);
            if (rendered.fill)
                m_runs.push_back(std::move(rendered));
        }
    }
}

void TextBlock::draw(Canvas& canvas, const Rect& box, const TextEffects& effects, HAlign h_align, VAlign v_align) const
{
    if (m_runs.empty())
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
    if (effects.shadow_color.a > 0) {
        for (const RenderedRun& run : m_runs) {
            Vec2 p = origin_of(run) + effects.shadow_offset;
            const Texture& t = outlined && run.outline ? *run.outline : *run.fill;
            Vec2 at = outlined && run.outline ? p - Vec2 { o, o } : p;
            canvas.draw_texture(t, { at.x, at.y, t.size().x, t.size().y }, effects.shadow_color);
        }
    }
    if (outlined) {
        for (const RenderedRun& run : m_runs) {
            if (!run.outline)
                continue;
            Vec2 p = origin_of(run) - Vec2 { o, o };
            canvas.draw_texture(*run.outline, { p.x, p.y, run.outline->size().x, run.outline->size().y }, effects.outline_color);
        }
    }
    for (const RenderedRun& run : m_runs) {
        Vec2 p = origin_of(run);
        canvas.draw_texture(*run.fill, { p.x, p.y, run.fill->size().x, run.fill->size().y }, effects.color);
    }
}

} // namespace tlw
