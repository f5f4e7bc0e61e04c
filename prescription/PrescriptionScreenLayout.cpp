// PrescriptionScreen: the layout around the boxes: the background layers,
// the title and status lines, the update badge and the options button, and
// the pictures they are drawn with.

#include "prescription/PrescriptionScreen.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "shell/CachedArt.h"
#include "shell/FlatUiArt.h"
#include "shell/TlwButton.h"
#include "shell/UiSkin.h"

namespace tlw {

namespace {

constexpr Color TITLE_COLOR { 64, 51, 38, 255 };
// A light halo, so that the dark lines read on a light screen and on a dark room background alike.
constexpr Color HALO { 255, 248, 236, 255 };
// The text is centred in this rect, so its middle lies at x 960 and y 190.
constexpr Rect TITLE_RECT { 0, 140, 1920, 100 };
constexpr float STATUS_HEIGHT = 60;
constexpr Rect UPDATE_BADGE_RECT { 30, 24, 300, 70 };
// Shares its row with the login box's language button: both start at y 986 and are 70 high, this
// one from x 30 to 250, the other from 1520 to 1890.
constexpr Rect OPTIONS_RECT { 30, 986, 220, 70 };

ImageRect& add_background(Control& screen, const char* name, std::shared_ptr<Texture> texture)
{
    auto& layer = screen.add<ImageRect>(name, std::move(texture), StretchMode::SCALE);
    layer.set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    layer.set_pointer_policy(PointerPolicy::IGNORE);
    // The layer is asked for its texture because the parameter has been moved from. A picture that
    // could not be loaded hides the layer, and the base colour from on_draw remains.
    layer.set_visible(layer.texture() != nullptr);
    return layer;
}

} // namespace

// Returns null for a picture that does not exist. Callers rely on this: a background layer hides
// itself, and the login rows drop their plate and change the text colour.
std::shared_ptr<Texture> PrescriptionScreen::_ui_tex(const std::string& name)
{
    const std::string file = name + ".png";
    if (!FlatUiArt::exists(*app(), file))
        return nullptr;
    return FlatUiArt::load(*app(), file);
}

// The path is relative to the resources folder. An empty path, as a role without a picture may
// have, and a missing file both give null, so the result must be checked or handed to something
// that accepts null.
std::shared_ptr<Texture> PrescriptionScreen::packaged_tex(std::string_view relative)
{
    if (relative.empty())
        return nullptr;
    const std::string path = (AppFolders::resources() / std::string(relative)).string();
    if (!Files::is_file(path))
        return nullptr;
    return CachedArt::load(*app(), path);
}

void PrescriptionScreen::style_plain_edit(LineEdit& edit, bool on_plate)
{
    // The plate is dark: light text on it, dark text on the bare screen.
    const Color text = on_plate ? Color { 255, 248, 236, 255 } : Color { 40, 32, 24, 255 };
    // The hint has the hue of a lighter or darker text at reduced alpha, 140 on the plate and 200
    // off it, so that it stays distinct from typed text.
    const Color hint = on_plate ? Color { 255, 248, 236, 140 } : Color { 120, 108, 96, 200 };
    edit.set_framed(false);
    edit.set_theme(Theme { .font_size = 34, .text_color = text });
    LineEditColors colors;
    colors.placeholder = hint;
    colors.caret = text;
    edit.set_colors(colors);
}

// Builds the controls once and stores raw pointers to them for the other methods, so what a later
// step uses has to exist by then.
void PrescriptionScreen::build_layout()
{
    App& tree = *app();
    art_background = &add_background(*this, "art_background", UiSkin::tex(tree, "BackGroundImage", "GameRoomBG"));
    flat_background = &add_background(*this, "flat_background", _ui_tex("Quindrel_BackGround"));
    // Has to exist before build_login_box, whose closing _apply_identity sets the visibility of
    // this layer and skips it while the pointer is null.
    manager_background = &add_background(*this, "manager_background", packaged_tex(ROLES[1].background));
    // Overrides the visibility add_background gave it for having a texture. From here on
    // _apply_identity decides, and shows it only in the login state for the manager identity.
    manager_background->hide();

    title_label = &add<Label>("title_label");
    title_label->set_rect(TITLE_RECT);
    title_label->set_font_size(64);
    title_label->set_text_color(TITLE_COLOR);
    title_label->set_align(HAlign::CENTER, VAlign::CENTER);
    title_label->set_outline(4, HALO);
    title_label->set_pointer_policy(PointerPolicy::IGNORE);

    status_label = &add<Label>("status_label");
    status_label->set_rect({ 0, STATUS_Y, App::DESIGN_WIDTH, STATUS_HEIGHT });
    status_label->set_font_size(34);
    status_label->set_text_color(TITLE_COLOR);
    status_label->set_align(HAlign::CENTER, VAlign::CENTER);
    status_label->set_outline(3, HALO);
    status_label->set_pointer_policy(PointerPolicy::IGNORE);

    build_login_box();
    build_pick_box();

    update_badge = &add<TlwButton>("update_badge");
    update_badge->setup(T("prescription/update_badge", "🔔 有新版本"), UPDATE_BADGE_RECT.size(), 30);
    update_badge->set_position(UPDATE_BADGE_RECT.position());
    // The handler captures this, so the connection is bound to the screen's lifetime. The update
    // check is a coroutine and is therefore launched through start.
    update_badge->pressed.connect(lifetime(), [this] { start(_check_update_dialog()); });
    update_badge->hide();

    options_button = &add<TlwButton>("options_button");
    options_button->setup(T("prescription/options", "選項"), OPTIONS_RECT.size(), 32);
    options_button->set_position(OPTIONS_RECT.position());
    options_button->pressed.connect(lifetime(), [this] { _toggle_options(); });
    options_button->hide();
}

// The fill covers the whole control and is what shows wherever no background picture is visible.
void PrescriptionScreen::on_draw(Canvas& canvas) { canvas.fill_rect({ 0, 0, size().x, size().y }, BASE_COLOR); }

} // namespace tlw
