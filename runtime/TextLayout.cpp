/*
 * Breaks text at newlines, and greedily at a wrap width, into lines of one-font runs measured
 * through SDL_ttf. For each paragraph layout_text() decodes the code points, chooses index ranges
 * that fit, and hands each range to add_line, which trims it, splits it into runs and stacks it
 * under the lines before it. Measurer does the splitting and measuring both for trying a range and
 * for placing it, so a range that was found to fit also has a final width that fits.
 */
#include "runtime/TextLayout.h"

#include "runtime/LineBreaking.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace tlw {

namespace {

// These blanks, zero-width characters and hyphens stay in a Thai run that has already begun, so a
// Thai phrase with spaces is not chopped into many runs. After main-face text, or at the start of
// a line, they go to the main face.
bool joins_thai_run(char32_t c) { return c == U' ' || c == 0x00A0 || (c >= 0x200B && c <= 0x200D) || c == U'-'; }

struct Measurer {
    Fonts& fonts;
    const TextStyle& style;

    TTF_Font* font(FontScript script) { return fonts.font(style.font, script, style.size); }

    // A missing font, empty text or a failed measurement counts as width 0, so layout carries on
    // without an error.
    float run_width(FontScript script, const std::string& text)
    {
        TTF_Font* f = font(script);
        int w = 0, h = 0;
        if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0)
            return 0;
        return static_cast<float>(w);
    }

    // The runs of cps[from, to), without their measures.
    std::vector<TextRun> split_runs(const std::vector<CodePoint>& cps, std::string_view source, size_t from, size_t to)
    {
        std::vector<TextRun> runs;
        for (size_t i = from; i < to; ++i) {
            char32_t c = cps[i].value;
            FontScript script = is_thai(c) ? FontScript::THAI : FontScript::MAIN;
            if (!is_thai(c) && joins_thai_run(c) && !runs.empty() && runs.back().script == FontScript::THAI)
                script = FontScript::THAI;
            if (runs.empty() || runs.back().script != script)
                runs.push_back(TextRun { {}, script });
            runs.back().text.append(source.substr(cps[i].offset, cps[i].length));
        }
        return runs;
    }

    // Sums the runs measured one by one, as add_line does; measuring the range as a single string
    // would ignore the change of font.
    float width(const std::vector<CodePoint>& cps, std::string_view source, size_t from, size_t to)
    {
        float w = 0;
        for (auto& run : split_runs(cps, source, from, to))
            w += run_width(run.script, run.text);
        return w;
    }
};

// The end of [from, to) without trailing spaces.
size_t trimmed_end(const std::vector<CodePoint>& cps, size_t from, size_t to)
{
    // A range of nothing but spaces shrinks to empty, which measures 0 and so fits any positive
    // wrap width.
    while (to > from && is_break_space(cps[to - 1].value))
        --to;
    return to;
}

} // namespace

// The result is negative when a centred or right-aligned line is wider than its box: a 120 pixel
// line centred in 100 starts at -10, overhanging both sides equally.
float TextLayout::aligned_x(float box_width, float line_width, HAlign align)
{
    switch (align) {
    case HAlign::CENTER:
        return (box_width - line_width) / 2;
    case HAlign::RIGHT:
        return box_width - line_width;
    case HAlign::LEFT:
        break;
    }
    return 0;
}

// Trailing spaces count here, unlike in layout_text(), which trims them from each line.
float measure_text(Fonts& fonts, std::string_view text, const TextStyle& style)
{
    Measurer m { fonts, style };
    auto cps = decode_utf8(text);
    return m.width(cps, text, 0, cps.size());
}

TextLayout layout_text(Fonts& fonts, std::string_view text, const TextStyle& style, float wrap_width)
{
    Measurer m { fonts, style };
    TextLayout layout;
    TTF_Font* main_font = m.font(FontScript::MAIN);
    TTF_Font* thai_font = m.font(FontScript::THAI);
    // Without a font the style's pixel size stands in for the ascent, so lines keep a usable
    // height.
    int main_ascent = main_font ? TTF_FontAscent(main_font) : style.size;
    int thai_ascent = thai_font ? TTF_FontAscent(thai_font) : main_ascent;
    int ascent = std::max(main_ascent, thai_ascent);
    // SDL_ttf gives descents as negative numbers, so the minimum is the deepest. With ascents 30
    // and 34 and descents -8 and -10, lines are at least 34 + 10 = 44 pixels apart before the
    // style's spacing is added.
    int descent = std::min(main_font ? TTF_FontDescent(main_font) : 0, thai_font ? TTF_FontDescent(thai_font) : 0);
    int line_skip = std::max(main_font ? TTF_FontLineSkip(main_font) : style.size, ascent - descent);
    // The floor of 1 keeps the line height positive however negative line_spacing is.
    layout.line_height = static_cast<float>(std::max(1, line_skip + style.line_spacing));

    auto add_line = [&](const std::vector<CodePoint>& cps, std::string_view paragraph, size_t from, size_t to) {
        to = trimmed_end(cps, from, to);
        TextLine line;
        line.y = static_cast<float>(layout.lines.size()) * layout.line_height;
        float x = 0;
        for (auto& run : m.split_runs(cps, paragraph, from, to)) {
            run.width = m.run_width(run.script, run.text);
            run.x = x;
            int run_ascent = run.script == FontScript::THAI ? thai_ascent : main_ascent;
            // Moves the run with the smaller ascent down to the shared baseline: with ascents 30
            // and 34, main runs get y = 4 and Thai runs 0.
            run.y = static_cast<float>(ascent - run_ascent);
            x += run.width;
            line.text += run.text;
            line.runs.push_back(std::move(run));
        }
        line.width = x;
        layout.size.x = std::max(layout.size.x, x);
        layout.lines.push_back(std::move(line));
    };

    // The test is <= so that a text ending in '\n' gets a last empty line, and an empty text gets
    // one line.
    size_t start = 0;
    while (start <= text.size()) {
        size_t newline = text.find('\n', start);
        std::string_view paragraph = text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        auto cps = decode_utf8(paragraph);
        size_t n = cps.size();
        if (wrap_width <= 0 || n == 0) {
            add_line(cps, paragraph, 0, n);
        } else {
            auto breaks = line_break_opportunities(cps);
            auto clusters = cluster_starts(cps);
            // Greedy filling of [line_start, ...). With n = 8, breaks at 3 and 6 and room for only
            // six code points, fitted goes to 3, then 6; the unit ending at 8 is too wide, so [0,
            // 6) becomes a line and [6, 8) is tried again on the next.
            size_t line_start = 0;
            size_t fitted = 0; // the end of what fits on the line so far
            size_t i = 1;
            while (line_start < n) {
                // The next unit ends at the next break opportunity.
                while (i < n && !breaks[i])
                    ++i;
                size_t unit_end = i;
                // Measured without trailing spaces, so the space after a word may hang over the
                // edge without pushing the word down.
                if (m.width(cps, paragraph, line_start, trimmed_end(cps, line_start, unit_end)) <= wrap_width) {
                    fitted = unit_end;
                    if (unit_end == n) {
                        add_line(cps, paragraph, line_start, n);
                        break;
                    }
                    // Steps past the break just accepted; otherwise the scan would stop at it
                    // again for ever.
                    ++i;
                    continue;
                }
                if (fitted > line_start) {
                    add_line(cps, paragraph, line_start, fitted);
                    line_start = fitted;
                    i = line_start + 1;
                    continue;
                }
                // One unit wider than the line: as many clusters as fit (at least one).
                size_t cut = line_start + 1;
                // The first cluster is taken even if it is wider than the line. This moves
                // line_start forward each time, so the loop ends at any positive wrap width.
                while (cut < unit_end && !clusters[cut])
                    ++cut;
                for (size_t k = cut + 1; k <= unit_end; ++k) {
                    if (k < unit_end && !clusters[k])
                        continue;
                    if (m.width(cps, paragraph, line_start, trimmed_end(cps, line_start, k)) > wrap_width)
                        break;
                    cut = k;
                }
                add_line(cps, paragraph, line_start, cut);
                line_start = cut;
                // With fitted back at line_start, the rest of the cut unit is measured afresh and
                // may share its line with the units after it.
                fitted = line_start;
                i = line_start + 1;
            }
        }
        if (newline == std::string_view::npos)
            break;
        start = newline + 1;
    }
    layout.size.y = static_cast<float>(layout.lines.size()) * layout.line_height;
    return layout;
}

} // namespace tlw
