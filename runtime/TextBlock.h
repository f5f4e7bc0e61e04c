#pragma once
// TextBlock: laid-out text rendered into textures, one per run (and one more
// per run for an outline), kept until the text, style, wrap width or outline
// changes. Glyphs are rendered white and tinted when drawn, so a colour
// change costs nothing. Controls own one each; Canvas::draw_text keeps a
// cache of them for text drawn on the fly.
//
// Drawing can show only the first N characters (code points of the text):
// each run remembers, when it is rendered, how wide it is up to the end of
// each of its clusters, and a partly visible run is drawn from the left part
// of its texture. So typing text out costs no new layout. A cluster (a Thai
// consonant with its marks) appears whole once its first code point is in.

#include "runtime/Geometry.h"
#include "runtime/TextLayout.h"
#include "runtime/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class Canvas;

// How text is coloured: the fill, an optional outline and an optional shadow.
struct TextEffects {
    Color color;
    int outline = 0; // pixels around each glyph; 0 for none
    Color outline_color { 0, 0, 0, 255 };
    Vec2 shadow_offset; // the shadow is drawn when its colour is not fully transparent
    Color shadow_color { 0, 0, 0, 0 };
};

class TextBlock {
public:
    // Lays the text out and renders it, unless all of it is as it was.
    void set(Canvas& canvas, std::string_view text, const TextStyle& style, float wrap_width = 0, int outline = 0);
    const TextLayout& layout() const { return m_layout; }
    Vec2 size() const { return m_layout.size; }
    const std::string& text() const { return m_text; }
    // Code points of the text.
    size_t char_count() const { return m_char_count; }
    // How many times the text has been laid out (for benchmarks and tests).
    size_t layouts_made() const { return m_layouts_made; }

    // Draws the text inside `box` (local coordinates), aligned; the outline
    // and shadow extend beyond the text's own rectangle.
    // `visible_chars` < 0 draws all of it.
    void draw(Canvas& canvas, const Rect& box, const TextEffects& effects, HAlign h_align = HAlign::LEFT,
        VAlign v_align = VAlign::TOP, int visible_chars = -1) const;

private:
    struct RenderedRun {
        std::shared_ptr<Texture> fill;
        std::shared_ptr<Texture> outline;
        Vec2 position; // of the fill texture, from the layout's top-left
        size_t line = 0;
        size_t first_char = 0; // code point index in the text
        size_t end_char = 0;
        // Per cluster: its first code point index and the run's width up to its end.
        std::vector<std::pair<size_t, float>> stops;
    };

    void render(Canvas& canvas);
    // The width of `run` to show with `visible` characters: < 0 none, else pixels (infinity: all).
    static float visible_width(const RenderedRun& run, int visible);

    bool m_valid = false;
    std::string m_text;
    TextStyle m_style;
    float m_wrap_width = 0;
    int m_outline = 0;
    TextLayout m_layout;
    std::vector<RenderedRun> m_runs;
    size_t m_char_count = 0;
    size_t m_layouts_made = 0;
};

} // namespace tlw
