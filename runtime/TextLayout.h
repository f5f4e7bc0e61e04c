#pragma once
// TextLayout: text broken into lines and each line into runs of one font
// (the main face, or the Thai fallback for Thai), measured in pixels. Lines
// break at '\n' and, inside a wrap width, where LineBreaking allows; a word
// wider than the whole line is cut between clusters. Trailing spaces take no
// room. Runs sit on one baseline. Laying out needs fonts but no renderer, so
// text can be measured in every display mode.

#include "runtime/Fonts.h"
#include "runtime/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace tlw {

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, CENTER, BOTTOM };

// What shapes the glyphs (colours and effects are applied when drawing).
struct TextStyle {
    FontFace font;
    int size = 32; // pixels
    int line_spacing = 0; // extra pixels from one line to the next; negative draws them closer
    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    std::string text;
    FontScript script = FontScript::MAIN;
    float x = 0; // from the line's left edge
    float y = 0; // from the line's top: the run's own ascent sits on the line's baseline
    float width = 0;
};

struct TextLine {
    std::string text; // without trailing spaces
    std::vector<TextRun> runs;
    float y = 0; // from the layout's top
    float width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float line_height = 0;
    Vec2 size; // the widest line, and the height of all lines

    // A line's left edge inside a box of `box_width`.
    static float aligned_x(float box_width, float line_width, HAlign align);
};

// `wrap_width` <= 0: lines break at '\n' only.
TextLayout layout_text(Fonts& fonts, std::string_view text, const TextStyle& style, float wrap_width = 0);

// The width of one line of text, without breaking it.
float measure_text(Fonts& fonts, std::string_view text, const TextStyle& style);

} // namespace tlw
