#pragma once
// Theme: the font, size and text colour of the controls in a subtree. A node
// sets any of the fields (Node::set_theme); a control takes each field from
// the nearest node up the tree that sets it, itself first, and the defaults
// below where none does.

#include "runtime/Fonts.h"
#include "runtime/Geometry.h"
#include "runtime/TextLayout.h"

#include <optional>

namespace tlw {

struct Theme {
    std::optional<FontFace> font {};
    std::optional<int> font_size {}; // pixels
    std::optional<Color> text_color {};
};

struct ResolvedTheme {
    static constexpr int DEFAULT_FONT_SIZE = 32;

    FontFace font; // the main face
    int font_size = DEFAULT_FONT_SIZE;
    Color text_color { 255, 255, 255, 255 };

    TextStyle text_style() const { return TextStyle { font, font_size }; }
};

} // namespace tlw
