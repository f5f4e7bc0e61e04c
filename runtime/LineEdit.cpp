/*
 * Edits one line of UTF-8 text and draws it with a caret and sideways scrolling. Events enter
 * through on_gui_input, which moves the caret or changes m_text; user edits end in edited(), which
 * restarts the blink and emits text_changed. m_caret is a byte offset that must stay on a
 * character boundary, so moves go through the boundary helpers. Widths are measured on the
 * displayed text, dots included, which lets clicks and caret drawing work alike in masked mode.
 * Focus changes switch SDL's text input on and off, with m_text_input_on keeping the calls paired.
 */
#include "runtime/LineEdit.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/FocusChain.h"
#include "runtime/Utf8.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

// One line of typed text: line breaks, tabs and other control characters go.
std::string cleaned(std::string_view text)
{
    // Dropped characters leave no space behind: "a", line feed, "b" becomes "ab".
    std::string out;
    for (const CodePoint& cp : decode_utf8(text))
        if (cp.value >= 0x20 && cp.value != 0x7F)
            append_utf8(out, cp.value);
    return out;
}

constexpr double BLINK_SECONDS = 0.5;

} // namespace

LineEdit::LineEdit()
    : LineEdit("line_edit")
{
}

LineEdit::LineEdit(std::string name, std::string placeholder)
    : Control(std::move(name))
    , m_placeholder(std::move(placeholder))
{
    set_focusable(true);
    set_size({ 480, 64 });
}

LineEdit::~LineEdit()
{
    if (m_text_input_on)
        SDL_StopTextInput();
}

void LineEdit::set_text(std::string text)
{
    m_text = cleaned(text);
    if (m_max_length > 0) {
        auto cps = decode_utf8(m_text);
        // The offset of the first character over the limit is the byte length to keep, so no
        // multi-byte character is cut in half.
        if (cps.size() > m_max_length)
            m_text.resize(cps[m_max_length].offset);
    }
    // The old caret could lie past the end of the new text or inside one of its characters.
    m_caret = m_text.size();
}

std::string LineEdit::displayed_text() const { return displayed_prefix(m_text.size()); }

std::string LineEdit::displayed_prefix(size_t byte_offset) const
{
    if (!m_masked)
        return m_text.substr(0, byte_offset);
    std::string dots;
    // Counts characters, not bytes, so a three-byte character still shows as one dot.
    size_t count = character_count(byte_offset);
    for (size_t i = 0; i < count; ++i)
        dots += MASK_DOT;
    return dots;
}

size_t LineEdit::character_count(size_t bytes) const
{
    return decode_utf8(std::string_view(m_text).substr(0, std::min(bytes, m_text.size()))).size();
}

// Gives the start of the last character that begins before offset, or 0 when there is none. In
// "aé" the é occupies bytes 1 and 2, so from 3 it returns 1.
size_t LineEdit::previous_boundary(size_t offset) const
{
    size_t best = 0;
    for (const CodePoint& cp : decode_utf8(m_text))
        if (cp.offset < offset)
            best = cp.offset;
    return best;
}

// Gives the end of the first character starting at or after offset: in "aé", 1 leads to 1 + 2 = 3.
// At the end of the text it stays there.
size_t LineEdit::next_boundary(size_t offset) const
{
    for (const CodePoint& cp : decode_utf8(m_text))
        if (cp.offset >= offset)
            return cp.offset + cp.length;
    return m_text.size();
}

void LineEdit::set_caret(size_t byte_offset)
{
    byte_offset = std::min(byte_offset, m_text.size());
    // Onto a character boundary.
    size_t at = 0;
    for (const CodePoint& cp : decode_utf8(m_text))
        if (cp.offset <= byte_offset)
            at = cp.offset;
    // The loop finds only character starts, so the end of the text needs its own case. An offset
    // inside a character falls back to its start: 2 in "aé" becomes 1.
    m_caret = byte_offset == m_text.size() ? byte_offset : at;
    m_blink = 0;
}

void LineEdit::insert_text(std::string_view typed)
{
    std::string add = cleaned(typed);
    if (m_max_length > 0) {
        // The comparison keeps the unsigned subtraction from wrapping when the text is already
        // over the limit. With a limit of 10 and 8 characters present, a paste of 5 keeps its
        // first 2.
        size_t room = m_max_length > character_count(m_text.size()) ? m_max_length - character_count(m_text.size()) : 0;
        auto cps = decode_utf8(add);
        if (cps.size() > room)
            add.resize(room == 0 ? 0 : cps[room].offset);
    }
    if (add.empty())
        return;
    m_text.insert(m_caret, add);
    m_caret += add.size();
    // Called once text and caret agree again, since handlers of text_changed may read both.
    edited();
}

void LineEdit::edited()
{
    m_blink = 0;
    text_changed.emit(m_text);
}

float LineEdit::prefix_width(size_t byte_offset) const
{
    if (!app() || byte_offset == 0)
        return 0;
    return measure_text(app()->fonts(), displayed_prefix(byte_offset), resolved_theme().text_style());
}

// Finds the character edge nearest to a click. The position is first moved into text coordinates,
// by taking off the padding and adding the scroll. With edges at 0, 10 and 20 and no scroll,
// local_x 30 gives x = 16, and the edge at 20 wins. On a tie the earlier edge stays.
size_t LineEdit::offset_at(float local_x) const
{
    float x = local_x - PADDING + m_scroll;
    size_t best = 0;
    float best_distance = std::fabs(x);
    for (const CodePoint& cp : decode_utf8(m_text)) {
        size_t end = cp.offset + cp.length;
        float d = std::fabs(prefix_width(end) - x);
        if (d < best_distance) {
            best_distance = d;
            best = end;
        }
    }
    return best;
}

bool LineEdit::on_gui_input(const InputEvent& event)
{
    if (event.is_pointer()) {
        if (!event.is_press())
            return false;
        if (event.type == InputType::MOUSE_DOWN && event.button != MouseButton::LEFT)
            return false;
        grab_focus();
        set_caret(offset_at(to_local(event.position).x));
        return true;
    }
    if (!has_focus())
        return false;
    if (event.type == InputType::TEXT) {
        if (m_editable)
            insert_text(event.text);
        return true;
    }
    if (event.type != InputType::KEY_DOWN)
        return false;
    // Focus keys such as Tab get the first look, before the editing keys below.
    if (handle_focus_keys(*this, event))
        return true;
    bool ctrl = (event.modifiers & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (event.key) {
    case SDLK_BACKSPACE:
        if (m_editable && m_caret > 0) {
            // The boundary is found before erasing, so Backspace removes a whole code point
            // whatever its byte length.
            size_t from = previous_boundary(m_caret);
            m_text.erase(from, m_caret - from);
            m_caret = from;
            edited();
        }
        return true;
    case SDLK_DELETE:
        if (m_editable && m_caret < m_text.size()) {
            size_t to = next_boundary(m_caret);
            m_text.erase(m_caret, to - m_caret);
            edited();
        }
        return true;
    case SDLK_LEFT:
        set_caret(previous_boundary(m_caret));
        return true;
    case SDLK_RIGHT:
        set_caret(next_boundary(m_caret));
        return true;
    case SDLK_HOME:
        set_caret(0);
        return true;
    case SDLK_END:
        set_caret(m_text.size());
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        submitted.emit(m_text);
        return true;
    case SDLK_v:
        if (ctrl && m_editable) {
            if (char* clip = SDL_GetClipboardText()) {
                insert_text(clip);
                // SDL allocates the clipboard text, and the caller must release it with SDL_free.
                SDL_free(clip);
            }
            return true;
        }
        return true; // typed letters come as text events
    default:
        // Printable keys arrive again as text events; the rest is not ours.
        return event.key >= 0x20 && event.key < 0x7F;
    }
}

void LineEdit::place_input_method_box()
{
    if (!app() || !app()->renderer())
        return;
    // SDL wants the box in window coordinates, so two opposite corners go through the node's
    // transform and then the renderer's logical scaling. Minimum and absolute difference keep the
    // rectangle valid if the transform swaps the corners.
    Transform2D t = global_transform();
    Vec2 a = t.apply({ 0, 0 }), b = t.apply(size());
    int ax = 0, ay = 0, bx = 0, by = 0;
    SDL_RenderLogicalToWindow(app()->renderer(), a.x, a.y, &ax, &ay);
    SDL_RenderLogicalToWindow(app()->renderer(), b.x, b.y, &bx, &by);
    SDL_Rect box { std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay) };
    SDL_SetTextInputRect(&box);
}

void LineEdit::on_focus_changed(bool focused)
{
    m_blink = 0;
    if (focused && !m_text_input_on) {
        place_input_method_box();
        SDL_StartTextInput();
        m_text_input_on = true;
    } else if (!focused && m_text_input_on) {
        SDL_StopTextInput();
        m_text_input_on = false;
    }
}

void LineEdit::on_exit()
{
    release_focus();
    // Stops text input here if it is still on after the focus was released; the flag prevents a
    // second stop.
    if (m_text_input_on) {
        SDL_StopTextInput();
        m_text_input_on = false;
    }
}

void LineEdit::on_update(double dt)
{
    // Wraps at one second, and the caret shows during the first half: 0.95 + 0.1 becomes about
    // 0.05, so it is visible again.
    m_blink = std::fmod(m_blink + dt, 2 * BLINK_SECONDS);
}

void LineEdit::on_draw(Canvas& canvas)
{
    Rect box { 0, 0, size().x, size().y };
    if (m_framed) {
        canvas.fill_rect(box, m_colors.background);
        canvas.draw_rect(box, 2, has_focus() ? m_colors.focus_border : m_colors.border);
    }
    ResolvedTheme theme = resolved_theme();
    TextStyle style = theme.text_style();
    Rect inner { PADDING, 0, std::max(0.f, size().x - 2 * PADDING), size().y };

    // Keep the caret inside the field.
    float caret_x = prefix_width(m_caret);
    // Scrolls just far enough to show the caret. At the default width of 480 the inner width is
    // 452, so a caret at 500 gives a scroll of 48.
    if (caret_x - m_scroll > inner.w)
        m_scroll = caret_x - inner.w;
    if (caret_x < m_scroll)
        m_scroll = caret_x;
    float full = prefix_width(m_text.size());
    // Takes back scroll that is no longer needed after a deletion: if the text shrinks to 460, the
    // limit is 460 - 452 = 8, and no gap opens at the right.
    m_scroll = std::clamp(m_scroll, 0.f, std::max(0.f, full - inner.w));

    // The two extra pixels leave room for the caret when it stands at the right edge.
    canvas.push_clip(canvas.transform(), { inner.x, 0, inner.w + 2, size().y });
    bool empty = m_text.empty();
    if (!empty || !m_placeholder.empty()) {
        m_block.set(canvas, empty ? m_placeholder : displayed_text(), style);
        TextEffects effects;
        effects.color = empty ? m_colors.placeholder : theme.text_color;
        m_block.draw(canvas, { inner.x - (empty ? 0 : m_scroll), 0, std::max(inner.w, full + 1), size().y }, effects,
            HAlign::LEFT, VAlign::CENTER);
    }
    if (has_focus() && m_blink < BLINK_SECONDS) {
        float x = inner.x + caret_x - m_scroll;
        float h = float(style.size) * 1.2f;
        canvas.fill_rect({ x, (size().y - h) / 2, 2, h }, m_colors.caret);
    }
    canvas.pop_clip();
}

} // namespace tlw
