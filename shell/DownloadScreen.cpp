/*
 * Builds the screen's children once, in the constructor, and settles there between picture and
 * fallback by what DirectArt gives. After that, show() changes only the message and the bar,
 * on_update turns the spinner if there is one, and on_draw paints a plain backdrop when no
 * background picture was loaded. The pointers to optional children stay null when their art is
 * missing.
 */
#include "shell/DownloadScreen.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "shell/DirectArt.h"
#include "shell/I18n.h"
#include "shell/UiSkin.h"

#include <cmath>
#include <numbers>

namespace tlw {

namespace {
constexpr float W = App::DESIGN_WIDTH;
constexpr float H = App::DESIGN_HEIGHT;
constexpr Color WARM_LIGHT = Color::hex(0xfbf3e6);
} // namespace

DownloadScreen::DownloadScreen(App& app)
    : Control("download_screen")
{
    set_size({ W, H });
    set_pointer_policy(PointerPolicy::STOP);
    std::string root = UiSkin::root_dir(app) + "/";

    if (auto background = DirectArt::load(app, root + "BackGroundImage/BlankBackGround.png")) {
        m_background_art = true;
        auto& art = add<ImageRect>("background", background);
        art.set_size({ W, H });
        art.set_pointer_policy(PointerPolicy::IGNORE);
    } else {
        m_title = &add<Label>("title", I18n::tr(app, "boot/title"));
        m_title->set_rect({ 160, 180, W - 320, 120 });
        m_title->set_font_size(72);
        m_title->set_align(HAlign::CENTER, VAlign::CENTER);
    }

    if (auto spinner = DirectArt::load(app, root + "Sprite/loading.png")) {
        m_spinner = &add<ImageRect>("spinner", spinner);
        // A square of 150 turning about its centre: the pivot is the square's
        // middle, and the position is where that middle lies.
        m_spinner->set_size({ 150, 150 });
        m_spinner->set_pivot({ 75, 75 });
        m_spinner->set_position({ W / 2, 360 + 75 });
        m_spinner->set_pointer_policy(PointerPolicy::IGNORE);
        // The logo is tried only once the spinner has loaded, as it sits in the spinner's middle:
        // 360 + 37.5 + 37.5 = 435, the height of the pivot. It is a sibling, not a child, so it
        // does not turn along.
        if (auto logo = DirectArt::load(app, root + "Sprite/Quindrel_logo.png")) {
            m_logo = &add<ImageRect>("logo", logo);
            m_logo->set_rect({ (W - 75) / 2, 360 + 37.5f, 75, 75 });
            m_logo->set_pointer_policy(PointerPolicy::IGNORE);
        }
    }

    auto frame = DirectArt::load(app, root + "GameRoom/LoadingProgressBG.png");
    // The fill is loaded only when the frame was, so the bar may get a frame without a fill but
    // never a fill without a frame.
    auto fill = frame ? DirectArt::load(app, root + "GameRoom/LoadingProgressBGFill.png") : nullptr;
    m_bar = &add<LoadingBar>("bar", frame, fill, LoadingBarLook { { 500, 100 }, { 480, 55.49f }, { 800, 36 } });
    // Placed by the size the bar itself reports, so its middle lies at W / 2 and 590 whatever that
    // size is.
    m_bar->set_position({ (W - m_bar->size().x) / 2, 590 - m_bar->size().y / 2 });

    m_msg = &add<Label>("msg");
    m_msg->set_rect({ (W - 900) / 2, 680, 900, 60 });
    m_msg->set_font_size(32);
    m_msg->set_align(HAlign::CENTER, VAlign::CENTER);

    m_retry = &add<Button>("retry", I18n::tr(app, "boot/retry"));
    m_retry->set_rect({ (W - 240) / 2, 770, 240, 76 });
    Theme retry_theme;
    retry_theme.font_size = 32;
    retry_theme.text_color = Color { 255, 255, 255, 255 };
    m_retry->set_theme(retry_theme);
    m_retry->hide();
}

void DownloadScreen::show(const std::string& message, double value)
{
    m_msg->set_text(message);
    m_bar->set_value(value);
}

void DownloadScreen::on_update(double dt)
{
    if (m_spinner) {
        float turn = static_cast<float>(2 * std::numbers::pi * dt / SPIN_SECONDS);
        // fmod keeps the angle within one turn, so a long wait does not wear down the float's
        // precision. A dt of 0.6 s adds a quarter turn.
        m_spinner->set_rotation(std::fmod(m_spinner->rotation() + turn, static_cast<float>(2 * std::numbers::pi)));
    }
}

void DownloadScreen::on_draw(Canvas& canvas)
{
    if (!m_background_art)
        canvas.fill_rect({ 0, 0, W, H }, WARM_LIGHT);
}

} // namespace tlw
