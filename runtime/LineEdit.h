#pragma once
// LineEdit: one line of editable text. A press gives it the keyboard focus;
// while focused it takes SDL's text events (so an input method composes
// text as it should: SDL_StartTextInput while focused, with the candidate
// window placed at the field) and the editing keys: Backspace, Delete, Left,
// Right, Home, End, Ctrl+V to paste, Enter to submit, Tab to move on.
// Framed it draws a box; frameless only the text. The placeholder shows while
// it is empty. In masked mode (passwords) each character shows as a dot, but
// text() gives the typed text. `text_changed` follows every edit by the user;
// `submitted` comes with Enter. set_text() changes the text quietly.

#include "runtime/Control.h"
#include "runtime/Signal.h"
#include "runtime/TextBlock.h"

#include <string>

namespace tlw {

struct LineEditColors {
    Color background { 20, 24, 32, 255 };
    Color border { 255, 255, 255, 120 };
    Color focus_border { 255, 210, 80, 255 };
    Color placeholder { 255, 255, 255, 110 };
    Color caret { 255, 255, 255, 255 };
};

class LineEdit : public Control {
public:
    static constexpr const char* MASK_DOT = "\u2022";

    LineEdit();
    explicit LineEdit(std::string name, std::string placeholder = {});
    ~LineEdit() override;

    const std::string& text() const { return m_text; }
    // The caret goes to the end. Line breaks and control characters are dropped.
    void set_text(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void set_placeholder(std::string placeholder) { m_placeholder = std::move(placeholder); }
    void set_masked(bool masked) { m_masked = masked; }
    bool is_masked() const { return m_masked; }
    void set_framed(bool framed) { m_framed = framed; }
    bool is_framed() const { return m_framed; }
    // The most characters (code points) it takes; 0 for no limit.
    void set_max_length(size_t characters) { m_max_length = characters; }
    void set_editable(bool editable) { m_editable = editable; }
    void set_colors(const LineEditColors& colors) { m_colors = colors; }

    // What is drawn: the text, or as many dots as it has characters.
    std::string displayed_text() const;
    size_t caret() const { return m_caret; } // a byte offset into text()
    void set_caret(size_t byte_offset);

    // Types text at the caret as the user would (the limit applies; signals follow).
    void insert_text(std::string_view typed);

    Signal<const std::string&> text_changed;
    Signal<const std::string&> submitted;

protected:
    bool on_gui_input(const InputEvent& event) override;
    void on_focus_changed(bool focused) override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;
    void on_exit() override;

private:
    static constexpr float PADDING = 14;

    size_t previous_boundary(size_t offset) const;
    size_t next_boundary(size_t offset) const;
    size_t character_count(size_t bytes) const;
    // The displayed text up to the caret's character, for measuring.
    std::string displayed_prefix(size_t byte_offset) const;
    size_t offset_at(float local_x) const;
    float prefix_width(size_t byte_offset) const;
    void edited();
    void place_input_method_box();

    std::string m_text;
    std::string m_placeholder;
    bool m_masked = false;
    bool m_framed = true;
    bool m_editable = true;
    size_t m_max_length = 0;
    LineEditColors m_colors;
    size_t m_caret = 0;
    float m_scroll = 0; // how far the text is moved left to keep the caret in view
    double m_blink = 0;
    bool m_text_input_on = false;
    TextBlock m_block;
};

} // namespace tlw
