/*
 * Builds the presenter's dialog hidden where it depends on art, then on show() fills in the
 * pictures, speaks the text and shrinks it until it fits its box. The constructor only lays out
 * the children, because art and voice come through the App, which is reached once the dialog is in
 * the tree. The fitting runs as a coroutine over several frames, so it holds weak references and
 * checks them after each wait.
 */
#include "prescription/FinishDialog.h"

#include "cardio/CardioPalette.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "shell/UiSkin.h"
#include "shell/Voice.h"

namespace tlw {

FinishDialog::FinishDialog(std::string text, std::vector<std::string> voice_keys)
    : Control(NAME)
    , m_text_value(std::move(text))
    , m_voice_keys(std::move(voice_keys))
{
    set_rect({ 0, 0, float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    set_pointer_policy(PointerPolicy::IGNORE);
    m_presenter = &add<ImageRect>("presenter");
    // The picture spans 260.4 to 915.4 vertically, while the band starts at about 661.2 and is
    // added later, so it covers the lower part of the picture.
    m_presenter->set_rect({ 309.6f, 260.4f, 260, 655 });
    m_presenter->set_stretch_mode(StretchMode::KEEP_ASPECT_CENTERED);
    m_presenter->hide();
    m_band = &add<ImageRect>("band");
    m_band->set_rect({ BAND_X, ART_TOP, BAND_W, ART_H });
    m_band->hide();
    m_name = &add<Label>("name", PRESENTER);
    m_name->set_rect({ 599.6f, 656.4f, 600, 46 });
    m_name->set_font_size(34);
    m_name->set_text_color(cardio_palette::DARK_BROWN);
    m_name_bar = &add<ImageRect>("name_bar");
    m_name_bar->set_rect({ 599.6f, 702.4f, 314, 10 });
    m_name_bar->hide();
    m_text = &add<Label>("text", m_text_value);
    m_text->set_rect({ TEXT_X, TEXT_Y, TEXT_W, TEXT_H });
    m_text->set_wrap(true);
    m_text->set_clip_text(true);
    m_text->set_font_size(TEXT_SIZE_MAX);
    m_text->set_text_color(cardio_palette::DARK_BROWN);
    // The children are cast to Node* because the braced list needs one common element type.
    for (Node* child : { static_cast<Node*>(m_presenter), static_cast<Node*>(m_band), static_cast<Node*>(m_name),
             static_cast<Node*>(m_name_bar), static_cast<Node*>(m_text) })
        static_cast<Control*>(child)->set_pointer_policy(PointerPolicy::IGNORE);
}

FinishDialog::~FinishDialog() = default;

void FinishDialog::show()
{
    // A call made before the dialog is in the tree leaves m_shown false, so a later call still
    // works; apply_art() dereferences app() without a check.
    if (m_shown || !is_in_tree())
        return;
    m_shown = true;
    apply_art();
    voice_say(app(), m_text_value, m_voice_keys);
    m_fitting = true;
    start(fit());
}

void FinishDialog::on_exit() { voice_stop(app()); }

void FinishDialog::apply_art()
{
    App& a = *app();
    if (auto presenter = UiSkin::tex(a, "dialog", "Charming_Girl_2")) {
        m_presenter->set_texture(presenter);
        m_presenter->show();
    }
    auto band = UiSkin::tex(a, "zozuradi/13_misc", "loading_bg");
    if (!band)
        band = UiSkin::tex(a, "zozuradi/09_dialog", "dialog_bg");
    if (band) {
        m_band->set_texture(band);
        m_band->show();
    }
    if (auto bar = UiSkin::tex(a, "dialog", "NameBase")) {
        m_name_bar->set_texture(bar);
        m_name_bar->show();
    }
}

Task<void> FinishDialog::fit()
{
    // The dialog may be freed during the wait, so the members are written only if the weak
    // reference still holds.
    Weak<Node> self = weak();
    const int size = co_await autofit_text(m_text->weak_as<Label>(), TEXT_H);
    if (!self)
        co_return;
    m_text_size = size;
    m_fitting = false;
}

// Tests 46, 42, 38, 34 and 30 in turn. If 30 is still too high, 26 is set and the loop ends, since
// 26 - 4 is below the minimum.
Task<int> FinishDialog::autofit_text(Weak<Label> label, float available)
{
    // The wait lets the text be laid out at its current size before it is measured, as after each
    // change of size below.
    co_await next_frame();
    int size = TEXT_SIZE_MAX;
    while (size - TEXT_SIZE_STEP >= TEXT_SIZE_MIN && label) {
        if (label->layout().size.y <= available)
            co_return size;
        size -= TEXT_SIZE_STEP;
        label->set_font_size(size);
        co_await next_frame();
    }
    co_return size;
}

// Static and tolerant of a null app, so it can be used without a dialog. The text goes along with
// the keys as well.
void FinishDialog::voice_say(App* app, const std::string& text, const std::vector<std::string>& keys)
{
    Voice* voice = app ? app->service<Voice>() : nullptr;
    if (!voice)
        return;
    if (keys.empty())
        voice->say_text(text);
    else
        voice->say_keys(keys, text);
}

void FinishDialog::voice_stop(App* app)
{
    if (Voice* voice = app ? app->service<Voice>() : nullptr)
        voice->stop();
}

} // namespace tlw
