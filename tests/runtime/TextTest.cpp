/*
 * Tests text from line breaking up to drawn pixels: where lines may break, how layout wraps and
 * splits text into runs by script, how Fonts caches faces and falls back when a file is bad, and
 * how Label and Theme use all this. The lower layers are checked through their return values. The
 * drawing tests capture a frame and look for pixels that differ from a black background, so they
 * depend on labels lying in separate areas of the screen. The helpers at the top do the pixel
 * counting.
 */
#include "runtime/FontLocation.h"
#include "runtime/Fonts.h"
#include "runtime/Label.h"
#include "runtime/LineBreaking.h"
#include "runtime/Log.h"
#include "runtime/Panel.h"
#include "runtime/TextLayout.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tlw::test {

namespace {

constexpr Color BLACK { 0, 0, 0, 255 };

std::vector<std::string> line_texts(const TextLayout& layout)
{
    std::vector<std::string> out;
    for (auto& line : layout.lines)
        out.push_back(line.text);
    return out;
}

// Positions (in code points) where a line may break.
std::vector<size_t> break_positions(const std::string& text)
{
    // A set flag at index i means that a line may begin at code point i. In "ab cd" that is index
    // 3, the 'c', so the space stays with the line before.
    auto breaks = line_break_opportunities(decode_utf8(text));
    std::vector<size_t> out;
    for (size_t i = 0; i < breaks.size(); ++i)
        if (breaks[i])
            out.push_back(i);
    return out;
}

// Pixels inside `area` that differ from black.
int ink(const FrameCapture& frame, const Rect& area)
{
    // The far edges are left out: an area with x 100 and width 200 covers columns 100 to 299, so
    // neighbouring areas do not count a pixel twice.
    int n = 0;
    for (int y = int(area.y); y < int(area.y + area.h); ++y)
        for (int x = int(area.x); x < int(area.x + area.w); ++x)
            if (frame.pixel(x, y) != BLACK)
                ++n;
    return n;
}

// The leftmost and rightmost columns with ink inside `area` (-1 when none).
std::pair<int, int> ink_columns(const FrameCapture& frame, const Rect& area)
{
    int left = -1, right = -1;
    // Goes column by column and leaves a column at its first inked pixel. The first such column
    // sets `left`, and each later one moves `right`, so gaps between letters do not matter.
    for (int x = int(area.x); x < int(area.x + area.w); ++x)
        for (int y = int(area.y); y < int(area.y + area.h); ++y)
            if (frame.pixel(x, y) != BLACK) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return { left, right };
}

} // namespace

TEST(LineBreaking, BreaksBetweenCjkCharactersAndAfterSpacesOnly)
{
    struct Case {
        const char* text;
        std::vector<size_t> breaks;
    };
    // Indices count code points, not bytes. In the bracket case the opening bracket is 0, the two
    // characters are 1 and 3, and the closing bracket is 2, so index 3 is the one place left to
    // break.
    const Case cases[] = {
        { "ab cd", { 3 } },
        { "中文字", { 1, 2 } },
        { "go中文", { 2, 3 } },
        { "中文go", { 1, 2 } },
        { "中文。好", { 1, 3 } }, // never before the full stop
        { "「中」文", { 3 } }, // never after the opening bracket, never before the closing one
        { "a  b", { 3 } }, // after the run of spaces
    };
    for (const auto& c : cases)
        EXPECT_EQ(break_positions(c.text), c.breaks) << c.text;
}

TEST(LineBreaking, BreaksThaiBetweenSyllableClustersOnly)
{
    struct Case {
        const char* text;
        std::vector<size_t> breaks;
    };
    // In the five-cluster-mark case with breaks 1 and 4, the code points are: 0 a consonant, 1 to
    // 3 a consonant, its mark and the closing consonant, 4 and 5 a consonant with its mark. A
    // break at 2, 3 or 5 would tear a cluster apart.
    const Case cases[] = {
        { "กา", {} }, // a following vowel stays with its consonant
        { "เกา", {} }, // a leading vowel stays with the consonant after it
        { "ดีมา", { 2 } }, // a mark above stays with what precedes it
        { "กัน", {} }, // mai han-akat takes the closing consonant
        { "สวัสดี", { 1, 4 } }, // ส|วัส|ดี
        { "ok ไป", { 3 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(break_positions(c.text), c.breaks) << c.text;
}

TEST(TextLayout, WrapsMixedChineseAndEnglishBetweenCjkCharacters)
{
    AppHarness h;
    Fonts& fonts = h.app().fonts();
    TextStyle style { {}, 40 };
    const std::string text = "Trillowen 訓練開始了 good luck";
    // Half a character too narrow for the next one, so the first line is full after the second CJK
    // character. A layout that broke at spaces alone would have to end the line after "Trillowen".
    float width = measure_text(fonts, "Trillowen 訓練", style) + measure_text(fonts, "開", style) / 2;
    TextLayout layout = layout_text(fonts, text, style, width);
    auto lines = line_texts(layout);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Trillowen 訓練") << "the break falls between two CJK characters";
    // rfind with position 0 tests for a prefix; the rest of the second line depends on the font's
    // widths and is left open.
    EXPECT_EQ(lines[1].rfind("開始了", 0), 0u) << lines[1];
    std::string joined;
    for (auto& line : layout.lines) {
        EXPECT_LE(line.width, width) << line.text;
        joined += line.text;
        // Latin words are never cut.
        std::string word;
        // The added space ends the last word of the line so that it is checked too. The bytes of
        // CJK characters are not letters here and end a word as well. The cast is needed because
        // isalpha is undefined for negative char values.
        for (char c : line.text + " ") {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += c;
            } else if (!word.empty()) {
                EXPECT_TRUE(word == "Trillowen" || word == "good" || word == "luck") << word;
                word.clear();
            }
        }
    }
    std::string unspaced = text;
    // Spaces are taken out of both strings, since those at a line break need not appear in either
    // line.
    std::erase(unspaced, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, unspaced) << "nothing lost between the lines";
    EXPECT_FLOAT_EQ(layout.size.y, layout.line_height * float(lines.size()));
}

TEST(TextLayout, LongCjkRunsFillEachLineAndKeepClosingPunctuationOffLineStarts)
{
    AppHarness h;
    Fonts& fonts = h.app().fonts();
    TextStyle style { {}, 30 };
    float advance = measure_text(fonts, "訓", style);
    ASSERT_GT(advance, 0);
    // CJK characters of this face share one advance, so 3.5 advances hold three whole characters
    // and ten characters make lines of 3, 3, 3 and 1.
    auto three = line_texts(layout_text(fonts, "訓練開始了訓練開始了", style, advance * 3.5f));
    EXPECT_EQ(three, (std::vector<std::string> { "訓練開", "始了訓", "練開始", "了" }));
    // Two characters would fit, but then the full stop would open the next line. With no break
    // allowed before it, it takes the preceding character down with it.
    auto punct = line_texts(layout_text(fonts, "訓練。", style, advance * 2.5f));
    EXPECT_EQ(punct, (std::vector<std::string> { "訓", "練。" }));
    // Without a width the text does not wrap, and the newline alone divides it.
    auto newline = line_texts(layout_text(fonts, "one\ntwo", style));
    EXPECT_EQ(newline, (std::vector<std::string> { "one", "two" }));
}

TEST(TextLayout, ThaiTextUsesTheThaiFallbackWhichHasTheGlyphs)
{
    AppHarness h;
    Fonts& fonts = h.app().fonts();
    TextStyle style { {}, 36 };
    const std::string thai = "สวัสดีครับ";
    TextLayout layout = layout_text(fonts, "Hi สวัสดีครับ", style);
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.lines[0].runs.size(), 2u);
    EXPECT_EQ(layout.lines[0].runs[0].script, FontScript::MAIN);
    EXPECT_EQ(layout.lines[0].runs[1].script, FontScript::THAI);
    // The run must equal the Thai word exactly, so the space before it is not part of the Thai
    // run.
    EXPECT_EQ(layout.lines[0].runs[1].text, thai);

    TTF_Font* main_font = fonts.font({}, FontScript::MAIN, 36);
    TTF_Font* thai_font = fonts.font({}, FontScript::THAI, 36);
    ASSERT_NE(main_font, nullptr);
    ASSERT_NE(thai_font, nullptr);
    // Both halves matter: the Thai face has each glyph, and the main face lacks each one, so
    // readable Thai can come from the fallback alone.
    for (const CodePoint& cp : decode_utf8(thai)) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(thai_font, cp.value)) << std::hex << uint32_t(cp.value);
        EXPECT_FALSE(TTF_GlyphIsProvided32(main_font, cp.value)) << "the main face alone would draw boxes";
    }
    EXPECT_STREQ(TTF_FontFaceFamilyName(thai_font), "Noto Sans Thai");
}

TEST(TextLayout, ThaiDrawnOnScreenIsNotTheBoxesOfTheMainFace)
{
    AppHarness h;
    Canvas& canvas = *h.app().canvas();
    TextStyle style { {}, 48 };
    const std::string thai = "สวัสดีครับ";
    TextEffects white;

    // The text as the runtime draws it, and beside it the main face's own boxes.
    canvas.set_state({}, 1);
    canvas.clear(BLACK);
    canvas.draw_text(thai, Rect { 0, 0, 800, 100 }, style, white);
    // The same text at the same size, but straight from the main face with no fallback, which
    // draws its missing-glyph box for each character it lacks.
    SDL_Surface* tofu = TTF_RenderUTF8_Blended(h.app().fonts().font({}, FontScript::MAIN, 48), thai.c_str(),
        SDL_Color { 255, 255, 255, 255 });
    ASSERT_NE(tofu, nullptr);
    auto tofu_texture = Texture::from_surface(canvas, tofu);
    // Freed before the assert below, because a failed assert returns from the test and would skip
    // the call.
    SDL_FreeSurface(tofu);
    ASSERT_TRUE(tofu_texture.ok());
    canvas.draw_texture(**tofu_texture, { 0, 200, (*tofu_texture)->size().x, (*tofu_texture)->size().y });

    FrameCapture frame;
    frame.width = 1920;
    frame.height = 1080;
    frame.argb.resize(1920 * 1080);
    // The last argument is the length of a row in bytes: 1920 pixels of 4 bytes. The buffer must
    // already have its full size, as SDL writes straight into it.
    ASSERT_EQ(SDL_RenderReadPixels(h.app().renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, frame.argb.data(), 1920 * 4), 0);
    int drawn = ink(frame, { 0, 0, 800, 100 });
    EXPECT_GT(drawn, 200) << "the Thai text left ink";
    // Row by row, the drawn text and the boxes differ in most rows that have ink.
    int rows_with_ink = 0, rows_alike = 0;
    for (int y = 0; y < 100; ++y) {
        // Row y of the text is compared with row 200 + y of the boxes, because both were drawn
        // from the top of their areas. Equal ink counts make the rows alike.
        int a = ink(frame, { 0, float(y), 800, 1 }), b = ink(frame, { 0, float(200 + y), 800, 1 });
        if (a || b) {
            ++rows_with_ink;
            rows_alike += a == b;
        }
    }
    // Fewer than a quarter of the inked rows may be alike: of 40 rows, 9 pass (36 < 40) and 10 do
    // not. With no ink at all this reads 0 < 0 and fails, so an empty picture cannot pass.
    EXPECT_LT(rows_alike * 4, rows_with_ink) << "the Thai glyphs look unlike the boxes";
}

TEST(Fonts, AreCachedByFaceSizeAndOutline)
{
    AppHarness h;
    Fonts& fonts = h.app().fonts();
    TTF_Font* a = fonts.font({}, FontScript::MAIN, 20);
    // Equal pointers show that the cached font was returned and not opened again.
    EXPECT_EQ(fonts.font({}, FontScript::MAIN, 20), a);
    EXPECT_NE(fonts.font({}, FontScript::MAIN, 21), a);
    // The outline width is a setting of the SDL_ttf font itself, so an outlined font cannot share
    // the object of the plain one.
    EXPECT_NE(fonts.font({}, FontScript::MAIN, 20, 2), a);
    size_t opened = fonts.open_count();
    // Size 21 was opened a few lines up, so asking again must leave the count as it was.
    fonts.font({}, FontScript::MAIN, 21);
    EXPECT_EQ(fonts.open_count(), opened);
    EXPECT_EQ(fonts.font({ "/nonexistent/font.ttf", 0 }, FontScript::MAIN, 20), a) << "a missing file gives the main face";
    EXPECT_EQ(TTF_FontFaceFamilyName(a), std::string("Noto Sans CJK TC")) << "face 3 of the collection";
}

TEST(Fonts, ANamedFaceWithThaiServesBothScriptsAndIsClosedOnce)
{
    auto thai = locate_font(BuiltinFont::THAI);
    ASSERT_TRUE(thai) << "fonts-noto-core is installed";
    // A Fonts of its own instead of the harness's, so that it is destroyed inside this test, with
    // one font serving both scripts.
    Fonts fonts;
    FontFace face { thai->path, thai->face };
    TTF_Font* main = fonts.font(face, FontScript::MAIN, 20);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(fonts.font(face, FontScript::THAI, 20), main) << "its own Thai glyphs, no second copy";
    // Leaving the scope closes the one font once (a double close shows under the sanitizer).
}

// Whether any pixel of the rectangle differs from black.
bool has_ink(const FrameCapture& frame, int x0, int y0, int w, int h)
{
    // Stops at the first inked pixel, which is enough where a test asks whether something was
    // drawn and not how much.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (frame.pixel(x, y) != BLACK)
                return true;
    return false;
}

TEST(Fonts, BrokenFontFilesGiveWayToTheMainFaceWithOneLogLineEach)
{
    TempDir dir;
    auto thai = locate_font(BuiltinFont::THAI);
    ASSERT_TRUE(thai);
    std::ifstream in(thai->path, std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string garbage = (dir / "garbage.ttf").string(), cut = (dir / "cut.ttf").string();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // font is loaded from it.
    std::ofstream(garbage, std::ios::binary) << "not a font at all";
    // Keeps the genuine first 64 bytes of a font, so this file begins like a real one, unlike the
    // garbage file.
    std::ofstream(cut, std::ios::binary) << whole.substr(0, 64);

    // Declared before the harness so that it also captures what is logged while the app starts,
    // and outlives the app.
    LogCapture log;
    AppHarness h;
    TTF_Font* main_font = h.app().fonts().font({}, FontScript::MAIN, 24);
    ASSERT_NE(main_font, nullptr);
    struct Case {
        const char* what;
        FontFace face;
    };
    const Case cases[] = {
        { "garbage", { garbage, 0 } },
        { "a file cut after its first bytes", { cut, 0 } },
        { "a face past the end of the file", { thai->path, 40 } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h.app().fonts().font(c.face, FontScript::MAIN, 24), main_font) << c.what;
        // A second size of the same bad face. The count of one log line below shows that a file's
        // failure is reported once and not again for each size.
        EXPECT_NE(h.app().fonts().font(c.face, FontScript::MAIN, 30), nullptr) << c.what;
        EXPECT_EQ(log.count("[Fonts] " + c.face.file + " could not be opened"), 1u) << c.what;
        // A label in that face measures and draws in the main face.
        auto& label = h.screen().add<Label>(c.what, "Hello \u4f60\u597d");
        label.set_rect({ 0, 0, 400, 80 });
        label.set_theme(Theme { .font = c.face, .text_color = Color { 255, 255, 255, 255 } });
        EXPECT_GT(label.text_size().x, 0) << c.what;
        EXPECT_TRUE(has_ink(h.capture(), 0, 0, 400, 80)) << c.what;
        // All three labels use the same rectangle. This one must be gone before the next capture,
        // or its ink would make the next case pass.
        label.free_later();
        h.step();
    }
}

TEST(Fonts, ADamagedPackagedCollectionGivesWayToTheSystemsCopy)
{
    TempDir dir;
    std::string bad = (dir / "NotoSansCJK-Regular.ttc").string();
    // The file bears the name of the real collection but holds 4096 'x' characters, so it is found
    // and then cannot be opened.
    std::ofstream(bad, std::ios::binary) << std::string(4096, 'x');
    LogCapture log;
    AppHarness h;
    Fonts& fonts = h.app().fonts();
    // Points the font search at the temporary folder, so the damaged file is what a lookup meets
    // there.
    fonts.set_font_folders({ dir.path().string() });
    // The theme names the packaged collection's face 3.
    FontFace packaged { bad, 3 };
    TTF_Font* font = fonts.font(packaged, FontScript::MAIN, 40);
    ASSERT_NE(font, nullptr);
    // The default face and the named bad one end at the same font object, so the fallback is
    // shared and not opened twice.
    EXPECT_EQ(fonts.font({}, FontScript::MAIN, 40), font);
    EXPECT_EQ(TTF_FontFaceFamilyName(font), std::string("Noto Sans CJK TC"));
    // Counts any line that holds the path, while the next check looks for the exact message.
    // Together they rule out a second complaint in other words.
    EXPECT_EQ(log.count(bad), 1u) << "one line names the bad file";
    EXPECT_EQ(log.count("[Fonts] " + bad + " could not be opened"), 1u);

    auto& label = h.screen().add<Label>("label", "Hello \u4f60\u597d");
    label.set_rect({ 0, 0, 400, 80 });
    label.set_theme(Theme { .font = packaged, .font_size = 40, .text_color = Color { 255, 255, 255, 255 } });
    EXPECT_TRUE(has_ink(h.capture(), 0, 0, 400, 80));
}

TEST(Theme, SetOnTheRootIsInheritedAndOverridden)
{
    AppHarness h;
    const Color red { 255, 0, 0, 255 }, green { 0, 255, 0, 255 };
    h.screen().set_theme(Theme { .font_size = 40, .text_color = red });
    auto& plain = h.screen().add<Label>("plain", "Hello");
    plain.set_rect({ 0, 0, 600, 80 });
    // The panel's own colour is fully transparent, so it adds no pixels to the areas checked
    // below.
    auto& panel = h.screen().add<Panel>("panel", Color { 0, 0, 0, 0 });
    panel.set_rect({ 0, 100, 800, 200 });
    // Sets the text colour alone. Fields left out of a theme are taken from the nearest ancestor
    // that sets them, here the size 40 from the root.
    panel.set_theme(Theme { .text_color = green });
    auto& nested = panel.add<Label>("nested", "Hello");
    nested.set_rect({ 0, 0, 600, 80 });
    auto& small = panel.add<Label>("small", "Hello");
    small.set_rect({ 0, 100, 600, 80 });
    small.set_font_size(20);

    EXPECT_EQ(plain.resolved_theme().font_size, 40);
    EXPECT_EQ(plain.resolved_theme().text_color, red);
    EXPECT_EQ(nested.resolved_theme().font_size, 40) << "the size still comes from the root";
    EXPECT_EQ(nested.resolved_theme().text_color, green);
    EXPECT_EQ(small.resolved_theme().font_size, 20);
    EXPECT_EQ(small.resolved_theme().text_color, green);
    // Size 40 against 20 should give about twice the width; 1.5 leaves room for rounding in the
    // glyph widths.
    EXPECT_GT(nested.text_size().x, small.text_size().x * 1.5f);

    auto frame = h.capture();
    // Looks for an exact colour, which the solid inside of a stroke has. Smoothed edge pixels are
    // mixed with the background and do not match.
    auto has = [&](const Rect& area, Color want) {
        for (int y = int(area.y); y < int(area.y + area.h); ++y)
            for (int x = int(area.x); x < int(area.x + area.w); ++x)
                if (frame.pixel(x, y) == want)
                    return true;
        return false;
    };
    EXPECT_TRUE(has({ 0, 0, 600, 80 }, red));
    // The nested label is at 0, 0 in a panel that starts at y 100, so on the screen it fills y 100
    // to 180.
    EXPECT_FALSE(has({ 0, 100, 600, 80 }, red));
    EXPECT_TRUE(has({ 0, 100, 600, 80 }, green));

    // Set after the labels were resolved and drawn once, so a result kept from before would show
    // up here as red.
    h.screen().set_theme(Theme { .font_size = 40, .text_color = Color { 0, 0, 255, 255 } });
    EXPECT_EQ(plain.resolved_theme().text_color, (Color { 0, 0, 255, 255 })) << "a new root theme reaches it";
}

TEST(Label, AlignsWrapsAndClipsItsText)
{
    AppHarness h;
    h.screen().set_theme(Theme { .font_size = 32 });
    auto& left = h.screen().add<Label>("left", "Align");
    left.set_rect({ 100, 0, 600, 60 });
    auto& right = h.screen().add<Label>("right", "Align");
    right.set_rect({ 100, 100, 600, 60 });
    right.set_align(HAlign::RIGHT, VAlign::CENTER);
    auto& clipped = h.screen().add<Label>("clipped", "A long line that runs far past its box");
    clipped.set_rect({ 100, 200, 120, 60 });
    clipped.set_clip_text(true);
    auto& wrapped = h.screen().add<Label>("wrapped", "one two three four five six");
    wrapped.set_rect({ 100, 300, 200, 400 });
    wrapped.set_wrap(true);

    auto frame = h.capture();
    auto [l0, l1] = ink_columns(frame, { 0, 0, 1920, 60 });
    auto [r0, r1] = ink_columns(frame, { 0, 100, 1920, 60 });
    // Glyphs have a little empty space at their sides, so the ink may begin or end a few pixels
    // from the edge. The right-aligned label ends at 100 + 600 = 700.
    EXPECT_NEAR(l0, 100, 6);
    EXPECT_NEAR(r1, 700, 6);
    EXPECT_NEAR(l1 - l0, r1 - r0, 2) << "the same text, moved";
    auto [c0, c1] = ink_columns(frame, { 0, 200, 1920, 60 });
    EXPECT_GE(c0, 100);
    // The box ends at 100 + 120 = 220, and the text is far longer than that. The whole screen
    // width is scanned, so ink that escaped would be found.
    EXPECT_LT(c1, 220) << "nothing beyond the clipped label's rectangle";
    EXPECT_GT(wrapped.layout().lines.size(), 2u);
    for (auto& line : wrapped.layout().lines)
        EXPECT_LE(line.width, 200);
    // The label ends at x = 100 + 200 = 300; the area begins one pixel further right to allow for
    // a smoothed edge.
    EXPECT_EQ(ink(frame, { 301, 300, 400, 400 }), 0) << "wrapped text stays in its width";
}

TEST(Label, LineSpacingMovesEachNextLineByItsPixels)
{
    AppHarness h;
    h.screen().set_theme(Theme { .font_size = 30 });
    auto& plain = h.screen().add<Label>("plain", "42%\nready");
    auto& closer = h.screen().add<Label>("closer", "42%\nready");
    closer.set_line_spacing(-6);
    TextLayout a = plain.layout(), b = closer.layout();
    ASSERT_EQ(a.lines.size(), 2u);
    ASSERT_EQ(b.lines.size(), 2u);
    // The spacing is added to the line height: if the plain label had 44, the closer one has 38.
    // The second line moves up by the same 6, and the first stays at 0.
    EXPECT_FLOAT_EQ(b.line_height, a.line_height - 6);
    EXPECT_FLOAT_EQ(b.lines[1].y, a.lines[1].y - 6);
    EXPECT_FLOAT_EQ(b.lines[0].y, 0);
}

TEST(Label, OutlineAndShadowDrawAroundTheText)
{
    AppHarness h;
    h.screen().set_theme(Theme { .font_size = 48, .text_color = Color { 255, 255, 255, 255 } });
    auto& plain = h.screen().add<Label>("plain", "O");
    plain.set_rect({ 100, 100, 200, 100 });
    auto& outlined = h.screen().add<Label>("outlined", "O");
    outlined.set_rect({ 500, 100, 200, 100 });
    outlined.set_outline(4, Color { 255, 0, 0, 255 });
    auto& shadowed = h.screen().add<Label>("shadowed", "O");
    shadowed.set_rect({ 900, 100, 200, 100 });
    shadowed.set_shadow({ 10, 10 }, Color { 0, 0, 255, 255 });

    auto frame = h.capture();
    // Exact matches again. For the shadow this counts just the blue that the white letter, drawn
    // over it, leaves uncovered.
    auto count = [&](const Rect& area, Color want) {
        int n = 0;
        for (int y = int(area.y); y < int(area.y + area.h); ++y)
            for (int x = int(area.x); x < int(area.x + area.w); ++x)
                n += frame.pixel(x, y) == want;
        return n;
    };
    const Color red { 255, 0, 0, 255 }, blue { 0, 0, 255, 255 };
    EXPECT_EQ(count({ 50, 50, 300, 200 }, red), 0);
    EXPECT_GT(count({ 450, 50, 300, 200 }, red), 100) << "the outline";
    EXPECT_GT(count({ 850, 50, 300, 200 }, blue), 50) << "the shadow";
    // The areas reach 50 px beyond each label's rectangle on all sides, so an outline or shadow
    // that spills out of the box is still counted.
    auto [p0, p1] = ink_columns(frame, { 50, 50, 300, 200 });
    auto [o0, o1] = ink_columns(frame, { 450, 50, 300, 200 });
    // An outline of 4 adds 4 px on the left and 4 on the right: a letter 34 px wide becomes 42.
    // The 2 px allow for smoothing.
    EXPECT_NEAR(o1 - o0, p1 - p0 + 8, 2) << "the outline adds its width on both sides";
}

} // namespace tlw::test

namespace tlw::test {

TEST(Label, VisibleCharactersHideTheRestWithoutANewLayout)
{
    AppHarness h;
    h.screen().set_theme(Theme { .font_size = 40, .text_color = Color { 255, 255, 255, 255 } });
    auto& label = h.screen().add<Label>("typed", "ABCDEFGH 一二三四");
    label.set_rect({ 100, 100, 1200, 80 });
    label.set_outline(3, Color { 255, 0, 0, 255 });
    // Eight letters, one space and four CJK characters: the space counts as a character.
    EXPECT_EQ(label.character_count(), 13u);

    // Taken with all characters shown, as the yardstick for the partial captures. The band from y
    // 80 to 200 leaves 20 px around the label for its outline.
    auto full = ink_columns(h.capture(), { 0, 80, 1920, 120 });
    label.set_visible_characters(0);
    EXPECT_EQ(ink(h.capture(), { 0, 80, 1920, 120 }), 0);
    label.set_visible_characters(4); // "ABCD"
    auto four = ink_columns(h.capture(), { 0, 80, 1920, 120 });
    // 8 letters + 1 space + 2 characters = 11.
    label.set_visible_characters(11); // up to "二"
    auto eleven = ink_columns(h.capture(), { 0, 80, 1920, 120 });
    // A negative count shows the whole text again, and the result must match the first capture
    // column for column.
    label.set_visible_characters(-1);
    auto again = ink_columns(h.capture(), { 0, 80, 1920, 120 });

    EXPECT_EQ(four.first, full.first);
    EXPECT_LT(four.second, full.first + (full.second - full.first) / 2);
    EXPECT_GT(eleven.second, four.second);
    EXPECT_LT(eleven.second, full.second);
    EXPECT_EQ(again, full);
    // Five captures and four changes of the count were served by one layout, so revealing text
    // step by step does not wrap or measure it anew.
    EXPECT_EQ(label.layouts_made(), 1u) << "only the count moved";
}

TEST(Label, ThaiMarksAppearWithTheirBase)
{
    AppHarness h;
    h.screen().set_theme(Theme { .font_size = 48, .text_color = Color { 255, 255, 255, 255 } });
    // "กิน": ko kai, sara i (a mark above), no nu.
    auto& label = h.screen().add<Label>("thai", "กิน");
    label.set_rect({ 100, 100, 600, 100 });
    // One code point is asked for, but its mark is the second code point and belongs to the same
    // cluster, so both are drawn. Raising the count to 2 must then change no pixel.
    label.set_visible_characters(1);
    auto base = h.capture();
    label.set_visible_characters(2);
    auto with_mark = h.capture();
    int differing = 0;
    // The scanned block surrounds the label's text with a margin, since a mark can sit high above
    // its consonant.
    for (int y = 80; y < 220; ++y)
        for (int x = 80; x < 700; ++x)
            differing += base.pixel(x, y) != with_mark.pixel(x, y);
    EXPECT_EQ(differing, 0) << "the mark is drawn with the consonant";
    label.set_visible_characters(3);
    auto all = ink_columns(h.capture(), { 0, 80, 1920, 140 });
    auto first = ink_columns(base, { 0, 80, 1920, 140 });
    // The third code point begins a new cluster, so ink appears further right. This also shows
    // that the equal captures above were not due to a count that has no effect.
    EXPECT_GT(all.second, first.second);
}

} // namespace tlw::test
