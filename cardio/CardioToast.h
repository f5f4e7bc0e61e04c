#pragma once
// CardioToast: the short notice of the in-game cardio overlay, one line of
// text over a nine-patch panel at (530, 884) of 860 x 190 with the
// presenter's face at its left. The text is size 58, dark brown with a white
// outline of 7, in (732, 904) of 640 x 110, centred vertically; a line too
// long for the box is set smaller, down to size 34, so that it stays on the
// panel. Art is
// optional: without the panel ("loading_bg" of "zozuradi/13_misc") or the
// face (the region (76, 30) of 260 x 260 of "Charming_Girl_2" of "dialog")
// that part is left out. It speaks nothing itself; the pointer passes through.

#include "runtime/Control.h"

#include <string>

namespace tlw {

class ImageRect;
class Label;
class NinePatch;

class CardioToast : public Control {
public:
    static constexpr Rect PANEL_RECT { 530, 884, 860, 190 };
    static constexpr Rect FACE_SOURCE { 76, 30, 260, 260 };
    static constexpr Rect FACE_RECT { 562, 874, 140, 140 };
    static constexpr Rect TEXT_RECT { 732, 904, 640, 110 };
    static constexpr int TEXT_SIZE = 58;
    static constexpr int TEXT_SIZE_MIN = 34;
    static constexpr int TEXT_SIZE_STEP = 4;
    static constexpr int OUTLINE = 7;

    CardioToast();

    void set_text(const std::string& text);
    Label& text_label() const { return *m_text; }
    int text_size() const { return m_text_size; }
    // Whether the panel and the face art were found.
    bool has_panel() const;
    bool has_face() const;

protected:
    void on_enter() override;

private:
    // The largest size from TEXT_SIZE down at which the text fits the box.
    void fit_text();

    NinePatch* m_panel = nullptr;
    ImageRect* m_face = nullptr;
    Label* m_text = nullptr;
    int m_text_size = TEXT_SIZE;
};

} // namespace tlw
