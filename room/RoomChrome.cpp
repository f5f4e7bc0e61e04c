/*
 * Draws the header and the category column straight into a parent control that the caller
 * supplies, and keeps no state between calls. Art is looked up first and a picture is added only
 * when a texture came back, so missing art leaves a gap or a plainer look. The parts are added
 * from back to front: backgrounds, strip, ribbon, then text. The positions are fixed pixels of a
 * 1920 x 1080 layout.
 */
#include "room/RoomChrome.h"

#include "room/RoomCategories.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/NinePatch.h"
#include "runtime/SolidRect.h"
#include "shell/Assets.h"
#include "shell/FlatUiArt.h"
#include "shell/I18n.h"
#include "shell/UiSkin.h"

namespace tlw {

namespace {

constexpr Color WHITE { 255, 255, 255, 255 };

ImageRect& picture(Control& parent, const std::string& name, std::shared_ptr<Texture> texture, Rect box,
    StretchMode mode = StretchMode::SCALE)
{
    auto& image = parent.add<ImageRect>(name, std::move(texture), mode);
    image.set_rect(box);
    image.set_pointer_policy(PointerPolicy::IGNORE);
    return image;
}

} // namespace

// Testing for the file first turns missing art into null, which callers use to skip the picture or
// try something else.
std::shared_ptr<Texture> RoomChrome::flat_art(App& app, const std::string& name)
{
    const std::string file = name + ".png";
    return FlatUiArt::exists(app, file) ? FlatUiArt::load(app, file) : nullptr;
}

Label& RoomChrome::add_label(Control& parent, const std::string& name, const std::string& text, Rect box, int font)
{
    auto& label = parent.add<Label>(name, text);
    label.set_rect(box);
    label.set_font_size(font);
    label.set_text_color(WHITE);
    label.set_align(HAlign::CENTER, VAlign::CENTER);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    return label;
}

void RoomChrome::build_header(Control& parent, App& app)
{
    const Rect whole { 0, 0, 1920, 1080 };
    auto room = UiSkin::tex(app, "BackGroundImage", "GameRoomBG");
    auto flat = flat_art(app, "Quindrel_BackGround");
    // The plain colour stands in only when both pictures are missing; either one alone is enough
    // to leave it out.
    if (!room && !flat) {
        auto& plain = parent.add<SolidRect>("background", BACKGROUND);
        plain.set_rect(whole);
        plain.set_pointer_policy(PointerPolicy::IGNORE);
    }
    if (room)
        picture(parent, "background", room, whole);
    if (flat)
        picture(parent, "background_flat", flat, whole);
    if (auto strip = UiSkin::tex(app, "BackGroundImage", "UpBanner"))
        picture(parent, "top_strip", strip, { 0, 0, 1920, 105 });
    if (auto ribbon = flat_art(app, "Quindrel_BackGroundHead"))
        picture(parent, "heading_ribbon", ribbon, { 460, 50, 1000, 200 });
    auto& heading = add_label(parent, "heading", I18n::text(app, "item/trainings", "訓練項目"), { 460, 72, 1000, 88 }, 70);
    heading.set_outline(12);
}

void RoomChrome::build_category_column(Control& parent, App& app)
{
    // Backdrop, plate and tiles share the centre line x = 144: 44 + 200 / 2, 19 + 250 / 2 and 69 +
    // 150 / 2. Moving one of them alone breaks the alignment.
    if (auto backdrop = UiSkin::nine_patch(app, "Button", "SwitchBG", { 200, 830 })) {
        backdrop->set_name("category_backdrop");
        backdrop->set_position({ 44, 200 });
        parent.add_child(std::move(backdrop));
    }
    auto plate = UiSkin::tex(app, "Button", "SwitchBGSMALL");
    if (!plate)
        plate = flat_art(app, "SwitchBGSMALL");
    if (plate)
        picture(parent, "category_plate", plate, { 19, 132, 250, 60 });
    auto& header = add_label(parent, "category_header", I18n::text(app, "setting/category", "切換分類"), { 19, 132, 250, 60 }, 26);
    // Without a plate the header keeps the white of add_label, since it then lies directly on the
    // backdrop or background.
    if (plate)
        header.set_text_color(Assets::THEME_TEXT_COLOR); // dark on the light plate
}

void RoomChrome::dress_category(Control& tile, App& app, size_t k)
{
    // k indexes the table unchecked, so it must be below 5. Tile 2 starts at y = 230 + 135 * 2 =
    // 500 and ends at 630, 5 pixels above tile 3.
    const RoomCategory& category = RoomCategories::all()[k];
    tile.set_rect({ CATEGORY_X, CATEGORY_TOP + CATEGORY_STEP * float(k), CATEGORY_SIZE.x, CATEGORY_SIZE.y });
    if (auto icon = flat_art(app, "cat/" + std::string(category.icon)))
        picture(tile, "icon", icon, { 0, 0, CATEGORY_SIZE.x, CATEGORY_SIZE.y });
    auto& label = add_label(tile, "label",
        I18n::text(app, category.label_key, category.key), { 4, 94, 142, 32 }, 22);
    label.set_outline(6);
}

} // namespace tlw
