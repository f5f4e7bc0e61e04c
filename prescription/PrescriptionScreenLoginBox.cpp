// PrescriptionScreen: the login box. The role band, the account and password
// rows, the login button, the remember toggle, the identity switch, the
// language button and the network banner, all on one full-canvas control
// that shows only in the login state. _apply_identity dresses it for the
// identity of `login_role`.

#include "prescription/PrescriptionScreen.h"

#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "shell/RoundedPanel.h"
#include "shell/SwitchButton.h"
#include "shell/TlwButton.h"

namespace tlw {

namespace {

constexpr Color WHITE { 255, 255, 255, 255 };
constexpr Color LABEL_COLOR { 64, 51, 38, 255 };
constexpr Color HALO { 255, 248, 236, 255 };
constexpr Color BAND_SHADOW { 0, 0, 0, 46 };

// The band is centred at x 960. The title, subtitle and watermark rects are given in the same
// coordinates and lie inside it; the watermark ends at x 1394 and y 414, the band at 1410 and 420.
// Moving the band means moving all of them.
constexpr Rect BAND_RECT { 510, 290, 900, 130 };
constexpr Vec2 SHADOW_OFFSET { 6, 8 };
constexpr Rect BAND_TITLE_RECT { 550, 302, 700, 58 };
constexpr Rect BAND_SUB_RECT { 550, 362, 700, 42 };
constexpr Rect WATERMARK_RECT { 1276, 296, 118, 118 };
// The right-aligned labels end at x 760, 20 before the plates begin. Vertically the rows keep the
// same gap: 450 to 520, 540 to 610, then the login button at 630.
constexpr float ROW_LABEL_X = 440;
constexpr float ROW_LABEL_W = 320;
constexpr float PLATE_X = 780;
constexpr float PLATE_W = 480;
constexpr float ROW_H = 70;
constexpr float ACCOUNT_Y = 450;
constexpr float PASSWORD_Y = 540;
constexpr Rect LOGIN_BUTTON_RECT { 780, 630, 480, 80 };
constexpr float REMEMBER_BOX = 50;
// The toggle is 50 high and its middle lies at y 753, the same as that of its label, which starts
// at 720 and is 66 high.
constexpr Vec2 REMEMBER_AT { 780, 728 };
constexpr Rect REMEMBER_LABEL_RECT { 845, 720, 620, 66 };
constexpr Rect SWITCH_RECT { 800, 880, 420, 80 };
constexpr Rect SWITCH_ICON_RECT { 712, 880, 80, 80 };
constexpr Rect LANGUAGE_RECT { 1520, 986, 370, 70 };
constexpr Rect BANNER_RECT { 40, 14, 1740, 84 };
// This rect and the next are relative to the banner, not to the screen. The retry button's offset
// of 9 and height of 66 leave 9 below it in the banner's 84.
constexpr Rect BANNER_LABEL_RECT { 30, 0, 1400, 84 };
constexpr Rect BANNER_RETRY_RECT { 1470, 9, 250, 66 };

Label& add_label(Control& parent, const char* name, Rect rect, int font_size, Color color, HAlign align)
{
    auto& label = parent.add<Label>(name);
    label.set_rect(rect);
    label.set_font_size(font_size);
    label.set_text_color(color);
    label.set_align(align, VAlign::CENTER);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    // White text sits on the coloured band or banner and goes without the halo; the darker labels
    // stand on the bare background and need it.
    if (color != WHITE)
        label.set_outline(3, HALO);
    return label;
}

} // namespace

// Creates the controls hidden and without the identity's own texts and pictures, which
// _apply_identity supplies at the end. The full-size box ignores the pointer, as do its decorative
// parts, leaving input to the buttons and edits.
void PrescriptionScreen::build_login_box()
{
    login_box = &add<Control>("login_box");
    login_box->set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    login_box->set_pointer_policy(PointerPolicy::IGNORE);
    login_box->hide();
    Control& box = *login_box;

    role_band_shadow = &box.add<RoundedPanel>("role_band_shadow", BAND_SHADOW, BAND_RADIUS);
    // The same size as the band and moved by 6 and 8, so that a strip shows at the right and the
    // bottom.
    role_band_shadow->set_rect({ BAND_RECT.x + SHADOW_OFFSET.x, BAND_RECT.y + SHADOW_OFFSET.y, BAND_RECT.w, BAND_RECT.h });
    role_band_shadow->set_pointer_policy(PointerPolicy::IGNORE);
    role_band = &box.add<RoundedPanel>("role_band", ROLES[0].band, BAND_RADIUS);
    role_band->set_rect(BAND_RECT);
    role_band->set_pointer_policy(PointerPolicy::IGNORE);
    band_title = &add_label(box, "band_title", BAND_TITLE_RECT, 44, WHITE, HAlign::LEFT);
    band_sub = &add_label(box, "band_sub", BAND_SUB_RECT, 26, WHITE, HAlign::LEFT);
    // No texture yet: the watermark depends on the identity and changes with each switch.
    role_mark = &box.add<ImageRect>("role_mark", nullptr, StretchMode::KEEP_ASPECT_CENTERED);
    role_mark->set_rect(WATERMARK_RECT);
    role_mark->set_opacity(WATERMARK_ALPHA);
    role_mark->set_pointer_policy(PointerPolicy::IGNORE);

    // Loaded once and shared by both rows. If it is null the plates are hidden, and the edits get
    // the dark text meant for the bare screen.
    auto plate_texture = _ui_tex("LoadingProgressBG");
    // The last three parameters are references to pointers, so one call fills the three members of
    // a row.
    auto add_row = [&](const char* label_name, const char* plate_name, const char* edit_name, float y, Label*& label,
                       ImageRect*& plate, LineEdit*& edit) {
        label = &add_label(box, label_name, { ROW_LABEL_X, y, ROW_LABEL_W, ROW_H }, 32, LABEL_COLOR, HAlign::RIGHT);
        plate = &box.add<ImageRect>(plate_name, plate_texture, StretchMode::SCALE);
        plate->set_rect({ PLATE_X, y, PLATE_W, ROW_H });
        plate->set_pointer_policy(PointerPolicy::IGNORE);
        plate->set_visible(plate_texture != nullptr);
        edit = &box.add<LineEdit>(edit_name);
        // The edit is inset by 10 on each side, from x 790 to 1250, which keeps the text off the
        // plate's ends.
        edit->set_rect({ PLATE_X + 10, y, PLATE_W - 20, ROW_H });
        style_plain_edit(*edit, plate_texture != nullptr);
    };
    add_row("account_label", "account_plate", "account_edit", ACCOUNT_Y, account_label, account_plate, account_edit);
    add_row("password_label", "password_plate", "password_edit", PASSWORD_Y, password_label, password_plate,
        password_edit);
    password_edit->set_masked(true);
    // Enter in the account row moves on to the password; Enter there does the same as the login
    // button.
    account_edit->submitted.connect(lifetime(), [this](const std::string&) { password_edit->grab_focus(); });
    password_edit->submitted.connect(lifetime(), [this](const std::string&) { start(_on_login_pressed()); });

    login_button = &box.add<TlwButton>("login_button");
    login_button->setup(T("login/login", "登入"), LOGIN_BUTTON_RECT.size(), 38);
    login_button->set_position(LOGIN_BUTTON_RECT.position());
    login_button->pressed.connect(lifetime(), [this] { start(_on_login_pressed()); });

    remember_toggle = &box.add<SwitchButton>(_ui_tex("SwitchBG"), _ui_tex("SwitchON"), remember_on, REMEMBER_BOX);
    remember_toggle->set_name("remember_toggle");
    remember_toggle->set_position(REMEMBER_AT);
    // The toggle starts from remember_on and writes every change back, so the member holds the
    // current choice without asking the control.
    remember_toggle->toggled.connect(lifetime(), [this](bool on) { remember_on = on; });
    remember_label = &add_label(box, "remember_label", REMEMBER_LABEL_RECT, 28, LABEL_COLOR, HAlign::LEFT);
    remember_label->set_text(T("prescription/remember", "記住此裝置（30 天自動登入）"));

    switch_icon = &box.add<ImageRect>("switch_icon", nullptr, StretchMode::KEEP_ASPECT_CENTERED);
    switch_icon->set_rect(SWITCH_ICON_RECT);
    switch_icon->set_pointer_policy(PointerPolicy::IGNORE);
    switch_button = &box.add<TlwButton>("switch_button");
    // A starting text only. The closing _apply_identity replaces it with the one for the current
    // login_role.
    switch_button->setup(T(ROLES[0].switch_key, ROLES[0].switch_text), SWITCH_RECT.size(), 32);
    switch_button->set_position(SWITCH_RECT.position());
    switch_button->pressed.connect(lifetime(), [this] { _switch_identity(); });

    language_button = &box.add<TlwButton>("language_button");
    // Used without T, so the entry reads the same in every language and can be found by someone
    // who cannot read the current one.
    language_button->setup(LANG_ENTRY, LANGUAGE_RECT.size(), 26);
    language_button->set_position(LANGUAGE_RECT.position());
    language_button->pressed.connect(lifetime(), [this] { _open_language_chooser(); });

    build_net_banner(box);
    // Must stay last: it uses the labels, edits, band and switch controls without checking them,
    // and only login_box itself is tested for null.
    _apply_identity();
}

// Stays hidden until _check_net finds the server out of reach. The label gets its text there or
// from the retry button, so none is set here.
void PrescriptionScreen::build_net_banner(Control& box)
{
    auto& banner = box.add<RoundedPanel>("net_banner", NET_BANNER_COLOR, 20);
    banner.set_rect(BANNER_RECT);
    banner.hide();
    net_banner = &banner;
    net_label = &add_label(banner, "net_label", BANNER_LABEL_RECT, 30, WHITE, HAlign::LEFT);
    net_retry = &banner.add<TlwButton>("net_retry");
    net_retry->setup(T("login/net_retry", "重新檢查"), BANNER_RETRY_RECT.size(), 30);
    net_retry->set_position(BANNER_RETRY_RECT.position());
    net_retry->pressed.connect(lifetime(), [this] {
        // Replaced by the result: the check either hides the banner or puts the warning text back.
        net_label->set_text(T("login/net_checking", "檢查中…"));
        start(_check_net());
    });
}

// Sets texts, pictures and colours from the role but leaves the typed account and password alone,
// so it can be repeated at any time. Before the box is built it does nothing.
void PrescriptionScreen::_apply_identity()
{
    if (!login_box)
        return;
    const Role& role = role_of(login_role);
    // The button's text comes from the current role's own entry, while the icon beside it shows
    // the identity the switch leads to, hence the second lookup.
    const Role& other = role_of(role.id == "manager" ? "user" : "manager");
    const std::string account_text = T(role.account_key, role.account);
    const std::string password_text = T(role.password_key, role.password);
    account_label->set_text(account_text);
    password_label->set_text(password_text);
    account_edit->set_placeholder(account_text);
    password_edit->set_placeholder(password_text);
    switch_button->set_text(T(role.switch_key, role.switch_text));
    role_mark->set_texture(packaged_tex(role.icon));
    switch_icon->set_texture(packaged_tex(other.icon));
    if (manager_background)
        manager_background->set_visible(
            state == State::LOGIN && login_role == "manager" && manager_background->texture());
    role_band->set_color(role.band);
    band_title->set_text(T(role.title_key, role.title));
    band_sub->set_text(T(role.sub_key, role.sub));
}

void PrescriptionScreen::_switch_identity()
{
    // Has to run before login_role changes, or the typed text would be filed under the other
    // identity. Switching there and back thus restores both fields.
    role_fields[login_role] = { account_edit->text(), password_edit->text() };
    login_role = login_role == "manager" ? "user" : "manager";
    // Stored at the switch itself, without waiting for a successful login.
    PrescriptionStore::save_login_role(login_role);
    set_status("");
    const RoleFields& fields = role_fields[login_role];
    account_edit->set_text(fields.acc);
    password_edit->set_text(fields.pw);
    // Comes after login_role has changed, since the labels, colours and pictures are all looked up
    // by it.
    _apply_identity();
}

} // namespace tlw
