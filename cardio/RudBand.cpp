/*
 * Shows a presenter's line with its tag and buttons, and speaks it through the Voice service.
 * say_key looks the text up and hands it to say, which sets the buttons before the text because
 * they decide the width the text is fitted to. Fitting and waiting are coroutines that run over
 * several frames, and a generation counter retires a fit once a newer text arrives. Leaving the
 * tree stops the voice.
 */
#include "cardio/RudBand.h"

#include "cardio/CardioPalette.h"
#include "cardio/CardioText.h"
#include "cardio/RudButton.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/NinePatch.h"
#include "shell/UiSkin.h"
#include "shell/Voice.h"

namespace tlw {

namespace {

Label& styled_label(Node& parent, std::string name, const Rect& rect, int size, Color color, int outline)
{
    Label& label = parent.add<Label>(std::move(name));
    label.set_rect(rect);
    label.set_font_size(size);
    label.set_text_color(color);
    label.set_outline(outline, cardio_palette::WHITE);
    return label;
}

} // namespace

RudBand::RudBand()
    : Control("rud_band")
{
    set_rect({ 0, 0, float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    set_pointer_policy(PointerPolicy::IGNORE);
    m_body = &add<NinePatch>("body");
    m_body->set_rect({ -7, 781, 1934, 320 });
    m_body->set_margins({ 70, 20, 70, 60 });
    m_body->set_pointer_policy(PointerPolicy::STOP);
    m_name = &styled_label(*this, "name", { 310, 760, 600, 44 }, 32, rgbf(0.16, 0.14, 0.12), 4);
    m_name->set_text(PRESENTER);
    m_name_bar = &add<ImageRect>("name_bar");
    m_name_bar->set_rect({ 296, 812, 150, 10 });
    m_name_bar->hide();
    m_tag = &styled_label(*this, "tag", { 1500, 758, 380, 44 }, 30, rgbf(0.42, 0.29, 0.13), 4);
    m_tag->set_align(HAlign::RIGHT, VAlign::TOP);
    m_tag->hide();
    m_text = &styled_label(*this, "text", { TEXT_X, TEXT_Y, TEXT_W, TEXT_H }, TEXT_SIZE_MAX, cardio_palette::DARK_BROWN, 7);
    m_text->set_wrap(true);
    m_text->set_align(HAlign::LEFT, VAlign::CENTER);
    m_portrait = &add<ImageRect>("portrait");
    m_portrait->set_rect({ 40, 486, 236, 594 });
    m_portrait->set_stretch_mode(StretchMode::KEEP_ASPECT_CENTERED);
    m_portrait->hide();
}

RudBand::~RudBand() = default;

void RudBand::on_enter()
{
    apply_art();
    // A text set before entry was stored but not fitted, so it is set again here to start the fit,
    // unless one is already running.
    if (!m_text->text().empty() && !m_fitting)
        set_text(m_text->text());
}

void RudBand::on_exit() { stop_voice(); }

void RudBand::apply_art()
{
    // The lookup happens once, at the first entry with an app; art not found then is not looked
    // for again.
    if (m_art_applied || !app())
        return;
    m_art_applied = true;
    App& a = *app();
    auto body = UiSkin::tex(a, "zozuradi/13_misc", "loading_bg");
    if (!body)
        body = UiSkin::tex(a, "zozuradi/09_dialog", "dialog_bg");
    m_body->set_texture(body);
    if (auto bar = UiSkin::tex(a, "dialog", "NameBase")) {
        m_name_bar->set_texture(bar);
        m_name_bar->show();
    }
    if (auto portrait = UiSkin::tex(a, "dialog", "Charming_Girl_2")) {
        m_portrait->set_texture(portrait);
        m_portrait->show();
    }
    m_button_art = UiSkin::tex(a, RudButton::ART_CATEGORY, RudButton::ART_NAME);
    // Buttons made before the lookup got no art; later ones receive it in set_buttons.
    for (RudButton* button : m_buttons)
        button->set_art(m_button_art);
}

int64_t RudBand::say(const std::string& text, const std::vector<std::string>& voice_keys,
    const std::vector<RudButtonSpec>& buttons, const std::string& tag)
{
    set_buttons(buttons);
    set_tag(tag);
    set_text(text);
    Voice* voice = voice_node(app());
    // The band already shows the new line at this point; without a tree or a voice it just stays
    // silent and 0 is returned.
    if (!is_in_tree() || !voice)
        return 0;
    if (voice_keys.empty())
        return voice->say_text(text, "", true);
    return voice->say_keys(voice_keys, text, true);
}

int64_t RudBand::say_key(const std::string& key, const std::vector<RudButtonSpec>& buttons, const std::string& tag,
    const std::vector<std::string>& fmt)
{
    const std::string text = CardioText::tr(app(), key, fmt);
    // With format values the wording depends on them, so the finished text is spoken instead of
    // the key.
    if (fmt.empty())
        return say(text, { key }, buttons, tag);
    return say(text, {}, buttons, tag);
}

void RudBand::set_text(const std::string& text)
{
    last_text = text;
    m_text->set_text(text);
    // The new number makes a fit still running for the older text stop at its next check.
    const uint64_t generation = ++m_fit_generation;
    if (!is_in_tree()) {
        m_fitting = false;
        return;
    }
    m_fitting = true;
    start(fit_text(generation));
}

void RudBand::set_tag(const std::string& tag)
{
    m_tag->set_text(tag);
    m_tag->set_visible(!tag.empty());
}

void RudBand::clear_buttons()
{
    // Freed later, not at once, because a slot of pressed may call say and so remove the button
    // that is still emitting.
    for (RudButton* button : m_buttons)
        button->free_later();
    m_buttons.clear();
    m_text->set_size({ TEXT_W, TEXT_H });
}

void RudBand::set_buttons(const std::vector<RudButtonSpec>& buttons)
{
    clear_buttons();
    if (buttons.empty())
        return;
    std::vector<RudButton*> made(buttons.size(), nullptr);
    float x = BUTTONS_RIGHT;
    // Placed from the right edge leftwards, so the last spec ends at BUTTONS_RIGHT, while made
    // keeps the order of the specs.
    for (size_t i = buttons.size(); i-- > 0;) {
        const RudButtonSpec& spec = buttons[i];
        x -= spec.w;
        RudButton& button = add<RudButton>("Btn_" + spec.id, spec.label, spec.font);
        button.set_rect({ x, BUTTON_Y, spec.w, BUTTON_H });
        button.set_art(m_button_art);
        // Copied for the lambda, since spec refers to the caller's list, which may be gone when
        // the button is pressed.
        const std::string id = spec.id;
        button.pressed.connect(lifetime(), [this, id] { pressed.emit(id); });
        made[i] = &button;
        x -= BUTTON_GAP;
    }
    m_buttons = std::move(made);
    // x stands 20 px left of the leftmost button: the text ends 44 px before it.
    m_text->set_size({ std::max(MIN_TEXT_W, x - 24 - TEXT_X), TEXT_H });
    // The buttons were added after the portrait and would otherwise cover it.
    m_portrait->move_to_front();
}

bool RudBand::is_speaking() const
{
    Voice* voice = voice_node(app());
    return voice && voice->is_speaking();
}

void RudBand::stop_voice()
{
    if (Voice* voice = voice_node(app()))
        voice->stop();
}

Voice* RudBand::voice_node(App* app) { return app ? app->service<Voice>() : nullptr; }

void RudBand::set_text_size(int size)
{
    m_text_size = size;
    m_text->set_font_size(size);
}

Task<void> RudBand::fit_text(uint64_t generation)
{
    set_text_size(TEXT_SIZE_MAX);
    co_await next_frame();
    // The generation is tested after each wait, since set_text may have run meanwhile; a retired
    // fit then changes neither the size nor m_fitting, which belong to the newer one. The smallest
    // size is accepted without measuring.
    while (generation == m_fit_generation && m_text_size > TEXT_SIZE_MIN) {
        const TextLayout layout = m_text->layout();
        if (layout.lines.size() <= 2 && layout.size.y <= TEXT_H + 1)
            break;
        set_text_size(m_text_size - TEXT_SIZE_STEP);
        co_await next_frame();
    }
    if (generation == m_fit_generation)
        m_fitting = false;
}

Task<void> RudBand::wait_voice(double min_sec, double extra_max_sec)
{
    // The node may be freed while this waits, so the weak handle is tested after each wait before
    // any member is used.
    Weak<Node> self = weak();
    App* owner_app = app();
    double t = 0;
    while (self && self->is_in_tree()) {
        // With a minimum of 1 and an extra of 5, a silent voice ends the wait at 1 s, one that
        // stops at 3 s ends it then, and one that goes on is cut off at 6 s. Only the wait ends;
        // the voice is not stopped.
        if (t >= min_sec && (!is_speaking() || t >= min_sec + extra_max_sec))
            co_return;
        co_await next_frame();
        if (!self || !self->is_in_tree())
            co_return;
        const double dt = owner_app ? owner_app->last_delta() : 0.0;
        // A frame without a positive delta counts as 1/60 s, so the wait still comes to its end.
        t += dt > 0 ? dt : 1.0 / 60.0;
    }
}

} // namespace tlw
