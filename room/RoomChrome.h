#pragma once
// RoomChrome: what the game room and the settings panel draw alike: the
// background (the art pack's room picture, the flat UI backdrop over it, a
// plain colour when neither exists), the top strip, the heading ribbon and
// the heading, and the category column. One set of functions builds both, so
// the panel shows the room's own header and column in the same places.
//
// Every picture is optional: UI art pack art comes through UiSkin, flat UI
// art (name N is N.png in the flat UI folder) only when its file exists.

#include "runtime/Geometry.h"
#include "runtime/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace tlw {

class App;
class Control;
class Label;

class RoomChrome {
public:
    static constexpr Color BACKGROUND { 18, 23, 38, 255 }; // 0.07, 0.09, 0.15
    static constexpr float CATEGORY_X = 69;
    static constexpr float CATEGORY_TOP = 230;
    static constexpr float CATEGORY_STEP = 135;
    static constexpr Vec2 CATEGORY_SIZE { 150, 130 };

    // Flat UI art `name` (".png" added), null when the file does not exist.
    static std::shared_ptr<Texture> flat_art(App& app, const std::string& name);

    // The background over the whole of `parent` (1920 x 1080), then the top
    // strip, the heading ribbon and the heading "item/trainings".
    static void build_header(Control& parent, App& app);
    // The category column's backdrop and header plate with "setting/category".
    static void build_category_column(Control& parent, App& app);
    // One category tile at (69, 230 + 135 k): its icon and its label at
    // (4, 94) inside. `tile` is the control that holds them (a button in
    // the room, a plain picture in the panel).
    static void dress_category(Control& tile, App& app, size_t k);

    // A label of the panel's kind: white, centred, `font` high plus 18.
    static Label& add_label(Control& parent, const std::string& name, const std::string& text, Rect box, int font);
};

} // namespace tlw
