/*
 * Runs a dialog box that types out lines one by one, holds each, calls its callback and fades out
 * after the last. start_flow() begins the first line, and on_update() drives the phases from
 * typing to holding and, at the end, fading; clicks only set a flag that the next update reads.
 * Callbacks and flow_finished listeners may call back into the box, so m_generation is raised
 * whenever a flow is started, skipped or stopped, and code that has just called out compares it
 * before going on. Theme and layout are separate from the flow and can be redone at any time.
 */
#include "shell/DialogSystem.h"

#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "runtime/Utf8.h"
#include "shell/I18n.h"
#include "platform/SafeName.h"
#include "shell/UiArtRoot.h"
#include "shell/Voice.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

constexpr Color WHITE { 255, 255, 255, 255 };

} // namespace

DialogSystem::DialogSystem(std::string name)
    : Control(std::move(name))
{
    set_size({ float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    set_pointer_policy(PointerPolicy::IGNORE);
    hide();
    build_parts();
}

// The root to which the art paths are joined or made relative in this class.
std::string DialogSystem::resolve_ui_root(App& app) { return UiArtRoot::resolve(app); }

void DialogSystem::build_parts()
{
    // Bottom to top.
    m_portrait = &add<ImageRect>("portrait");
    m_portrait->set_pointer_policy(PointerPolicy::IGNORE);
    m_portrait->hide();
    m_frame_plain = &add<ImageRect>("frame");
    m_frame_plain->set_pointer_policy(PointerPolicy::IGNORE);
    m_frame_nine = &add<NinePatch>("frame_nine_patch");
    m_frame_nine->set_pointer_policy(PointerPolicy::IGNORE);
    m_frame_nine->hide();
    m_plate = &add<ImageRect>("name_plate");
    m_plate->set_pointer_policy(PointerPolicy::IGNORE);
    m_name = &add<Label>("name");
    m_name->set_align(HAlign::LEFT, VAlign::CENTER);
    m_content = &add<Label>("content");
    m_content->set_wrap(true);
    m_content->set_align(HAlign::LEFT, VAlign::TOP);
    // Added last so that it lies above the other parts and gets the clicks; the box itself ignores
    // the pointer.
    m_catcher = &add<Control>("click_catcher");
    m_catcher->set_pointer_policy(PointerPolicy::STOP);
    m_catcher->input_event.connect(lifetime(), [this](const InputEvent& event) {
        if (event.type == InputType::MOUSE_DOWN && event.button == MouseButton::LEFT)
            advance();
    });
}

void DialogSystem::on_enter()
{
    apply_theme();
    hide();
}

// flow_finished is not emitted here and no line callback runs. The state is reset so that the box
// is idle, hidden and opaque if it enters the tree again.
void DialogSystem::on_exit()
{
    // A flow outside the tree ends quietly.
    ++m_generation;
    m_running = false;
    m_line = -1;
    m_phase = Phase::IDLE;
    hide();
    set_opacity(1);
}

void DialogSystem::start_flow(const std::vector<DialogLine>& lines)
{
    // Marks any flow still running as replaced, so a finish_line() or skip() waiting on its
    // callback stops there. Phase and opacity are reset too, because the box may be in the middle
    // of a fade.
    ++m_generation;
    m_phase = Phase::IDLE;
    set_opacity(1);
    m_lines = lines;
    m_line = -1;
    m_advance = false;
    // An empty flow counts as finished at once, and listeners are told even outside the tree. The
    // state is settled before the signal because a listener may start another flow.
    if (m_lines.empty()) {
        m_running = false;
        hide();
        flow_finished.emit();
        return;
    }
    // begin_line() needs app() for translation and voice, so the flow is dropped, without
    // flow_finished.
    if (!is_in_tree()) {
        m_running = false;
        Log::warn("[DialogSystem] start_flow before entering the tree; ignored");
        return;
    }
    m_running = true;
    show();
    begin_line(0);
}

// Ends the flow at once: no callback, no flow_finished and no fade, unlike skip().
void DialogSystem::stop()
{
    ++m_generation;
    if (app())
        if (Voice* voice = app()->service<Voice>())
            voice->stop();
    m_phase = Phase::IDLE;
    m_running = false;
    m_line = -1;
    hide();
    set_opacity(1);
}

// Jumps to the end of the whole flow. Only the last line's callback runs; those of the current and
// later lines before it are passed over. m_lines cannot be empty here, since m_running is set only
// for a flow with lines.
void DialogSystem::skip()
{
    if (!m_running)
        return;
    uint64_t generation = ++m_generation;
    if (Voice* voice = app() ? app()->service<Voice>() : nullptr)
        voice->stop();
    m_content->set_visible_characters(-1);
    const DialogLine& last = m_lines.back();
    if (last.has_valid_callback()) {
        // Copied because the callback may start a new flow, which overwrites m_lines and the
        // function stored in it.
        auto callback = last.callback;
        callback();
    }
    if (generation != m_generation)
        return;
    finish_flow();
}

void DialogSystem::advance()
{
    if (m_running)
        m_advance = true;
}

// The spoken text is the shown text, with the key passed along when there is one. The advance flag
// is cleared so that a click meant for the previous line does not cut this one short.
void DialogSystem::begin_line(size_t index)
{
    m_line = int(index);
    const std::string& text = m_lines[index].text;
    bool is_key = text.find('/') != std::string::npos;
    std::string shown = is_key ? I18n::tr(*app(), text) : text;
    m_content->set_text(shown);
    m_content->set_visible_characters(0);
    m_advance = false;
    Voice* voice = app()->service<Voice>();
    m_utterance = voice ? voice->say_text(shown, is_key ? text : std::string(), true) : 0;
    m_text_length = int(m_content->character_count());
    // The minimum keeps the time above zero for short or empty texts, as on_update() divides by
    // it.
    m_typing_time = std::max(MIN_TYPING_TIME, m_text_length / CHARS_PER_SEC);
    m_phase = Phase::TYPING;
    m_phase_time = 0;
}

void DialogSystem::on_update(double dt)
{
    if (size() != m_laid_out_size)
        layout();
    switch (m_phase) {
    case Phase::IDLE:
        break;
    case Phase::TYPING:
        m_phase_time += dt;
        // The first click completes the text and is used up here; a second one is needed to leave
        // the hold.
        if (m_advance || m_phase_time >= m_typing_time) {
            m_content->set_visible_characters(-1);
            m_advance = false;
            m_phase = Phase::HOLDING;
            m_phase_time = 0;
        } else {
            // Rounded down, so 20 characters at 0.33 of the typing time show 6.
            m_content->set_visible_characters(int(std::floor(m_text_length * m_phase_time / m_typing_time)));
        }
        break;
    case Phase::HOLDING: {
        m_phase_time += dt;
        // For a duration of 2 the hold is 2000 ms. The small amount added below keeps rounding in
        // the summed frame times from costing an extra frame.
        double hold_ms = std::max(0.0, m_lines[size_t(m_line)].duration) * 1000;
        double ms = m_phase_time * 1000 + 1e-6;
        Voice* voice = app()->service<Voice>();
        // Speech can prolong the hold by VOICE_EXTRA_MAX_MS at most, so a voice that goes on
        // speaking cannot block the flow. A click ends the hold in either case.
        bool speaking = m_utterance != 0 && voice && voice->is_speaking() && ms < hold_ms + VOICE_EXTRA_MAX_MS;
        if (m_advance || (ms >= hold_ms && !speaking))
            finish_line();
        break;
    }
    case Phase::FADING:
        m_phase_time += dt;
        if (m_phase_time >= FADE_TIME) {
            m_phase = Phase::IDLE;
            hide();
            set_opacity(1);
        } else {
            // Scales from the opacity at the start of the fade, so a box at 0.8 is at 0.4 halfway
            // through.
            set_opacity(m_fade_from * float(1 - m_phase_time / FADE_TIME));
        }
        break;
    }
}

void DialogSystem::finish_line()
{
    m_advance = false;
    uint64_t generation = m_generation;
    const DialogLine& line = m_lines[size_t(m_line)];
    if (line.has_valid_callback()) {
        auto callback = line.callback; // the callback may replace the flow and its lines
        callback();
    }
    // Goes on only if the callback left this flow in place and the box in the tree; otherwise
    // m_line may no longer fit m_lines.
    if (generation != m_generation || !is_in_tree())
        return;
    if (size_t(m_line) + 1 < m_lines.size())
        begin_line(size_t(m_line) + 1);
    else
        finish_flow();
}

void DialogSystem::finish_flow()
{
    // The box is already idle when the signal goes out, so a listener can call start_flow() from
    // its handler. The fade starts only if none did, or it would hide the new flow.
    uint64_t generation = m_generation;
    m_running = false;
    m_line = -1;
    m_phase = Phase::IDLE;
    flow_finished.emit();
    if (generation != m_generation)
        return; // a listener started a new flow or stopped the box
    if (is_in_tree()) {
        m_phase = Phase::FADING;
        m_phase_time = 0;
        m_fade_from = opacity();
    } else {
        hide();
    }
}

// Outside the tree with no art loaded, the id is kept unchecked and apply_theme() tests it on
// entering. Once the art is loaded, an unknown id becomes the default.
void DialogSystem::set_theme_id(const std::string& id)
{
    m_theme_id = DialogArt::theme_id_of(id);
    if (app())
        m_art.load(resolve_ui_root(*app()));
    if (m_art.is_loaded() && !m_art.has_theme(m_theme_id))
        m_theme_id = DialogArt::DEFAULT_THEME;
    apply_theme();
}

void DialogSystem::set_portrait_enabled(bool on)
{
    m_portrait_enabled = on;
    m_portrait->set_visible(on);
    layout();
}

// Only a single file name that exists under dialog/ gives a path; the empty result lets the caller
// try its next choice.
std::string DialogSystem::picture_path(const std::string& root, const std::string& file) const
{
    if (file.empty() || !SafeName::is_component(file))
        return "";
    std::string path = root + "/dialog/" + file;
    return Files::is_file(path) ? path : "";
}

void DialogSystem::apply_theme()
{
    if (!app())
        return;
    App& a = *app();
    std::string root = resolve_ui_root(a);
    m_art.load(root);
    if (!m_art.has_theme(m_theme_id))
        m_theme_id = DialogArt::DEFAULT_THEME;
    const DialogTheme& theme = m_art.theme(m_theme_id);
    const DialogTheme& fallback = m_art.theme(DialogArt::DEFAULT_THEME);
    bool is_default = m_theme_id == DialogArt::DEFAULT_THEME;

    std::string portrait = picture_path(root, theme.portrait);
    if (portrait.empty())
        portrait = picture_path(root, fallback.portrait);
    m_portrait->set_texture(m_pictures.load(a, portrait));
    m_portrait->set_visible(m_portrait_enabled);

    std::string plate = m_art.index_path(root, "NameBase", m_theme_id);
    if (plate.empty())
        plate = picture_path(root, theme.namebase);
    m_plate->set_texture(m_pictures.load(a, plate));
    m_plate->set_tint(theme.primary);

    // The first hit wins: the theme's indexed frame, the theme's own file, then the indexed
    // loading_bg and dialog_bg. The default theme skips the first two, and the last resort is a
    // fixed path that is not checked for existence.
    std::string frame;
    if (!is_default) {
        frame = m_art.index_path(root, "dialog_frame", m_theme_id);
        if (frame.empty())
            frame = picture_path(root, theme.frame);
    }
    if (frame.empty())
        frame = m_art.index_path(root, "loading_bg", m_theme_id);
    if (frame.empty())
        frame = m_art.index_path(root, "dialog_bg", m_theme_id);
    if (frame.empty())
        frame = root + "/dialog/Dialog.png";
    m_frame_path = frame;
    // recipe_for() looks art up by its path relative to the root, so the root is cut off first.
    std::string relative = frame.starts_with(root + "/") ? frame.substr(root.size() + 1) : frame;
    m_recipe = m_art.recipe_for(relative);
    auto texture = m_pictures.load(a, frame);
    const NinePatchMargins& m = m_recipe.margins;
    // One margin above 0 is enough for the nine-patch; without a picture or margins the plain
    // rectangle is used. Exactly one of the two is visible, and the other gives up its texture.
    bool nine = texture && (m.left > 0 || m.top > 0 || m.right > 0 || m.bottom > 0);
    m_frame_nine->set_visible(nine);
    m_frame_plain->set_visible(!nine);
    m_frame_nine->set_texture(nine ? texture : nullptr);
    m_frame_plain->set_texture(nine ? nullptr : texture);
    m_frame_nine->set_tint(m_recipe.tint);
    m_frame_plain->set_tint(m_recipe.tint);

    m_name->set_text(theme.name);
    m_name->set_text_color(theme.title_color);
    m_content->set_text_color(theme.text_color);
    layout();
}

// Places every part from the box's size. An empty size returns before m_laid_out_size is recorded,
// so on_update() lays out again once the size is usable. At 1920x1080 the scale k is 1 and the
// panel starts near y 833 with a height of about 220.
void DialogSystem::layout()
{
    float W = size().x, H = size().y;
    if (W <= 0 || H <= 0)
        return;
    m_laid_out_size = size();
    float k = H / 1080.f;
    float margin = 0.004f * W;
    m_panel = { margin, 0.7716f * H, W - 2 * margin, (0.9753f - 0.7716f) * H };
    const Rect& p = m_panel;

    // The frame reaches beyond the panel. At k = 1, side 15, inset 5 and shadow 47 make it 30
    // wider and 52 taller.
    Rect frame { p.x - m_recipe.side * k, p.y - m_recipe.inset * k, p.w + 2 * m_recipe.side * k,
        p.h + (m_recipe.inset + m_recipe.shadow) * k };
    m_frame_plain->set_rect(frame);
    m_frame_nine->set_rect(frame);
    const NinePatchMargins& m = m_recipe.margins;
    m_frame_nine->set_margins({ std::floor(m.left * k), std::floor(m.top * k), std::floor(m.right * k),
        std::floor(m.bottom * k) });

    // At height 1080 this is floor(32.4) = 32, giving a name 44.8 high that straddles the panel's
    // top edge. The lower limits keep text and outlines readable in small boxes.
    int name_font = std::max(12, int(std::floor(0.03f * H)));
    float name_h = 1.4f * float(name_font);
    m_name->set_font_size(name_font);
    m_name->set_outline(std::max(2, int(std::floor(0.14f * float(name_font)))), WHITE);
    m_name->set_rect({ 0.052f * W, p.y - name_h / 2 + 3 * k, 0.35f * W, name_h });

    m_plate->set_rect({ 0.045f * W, p.y + 0.095f * p.h, 0.078f * W, std::max(4.f, 0.0095f * H) });

    int content_font = std::max(14, int(std::floor(0.06f * H)));
    m_content->set_font_size(content_font);
    m_content->set_outline(std::max(3, int(std::floor(0.11f * float(content_font)))), WHITE);
    m_content->set_rect({ p.x + 0.028f * W, p.y + 0.175f * p.h, p.w - 2 * 0.028f * W, 0.8f * p.h });

    float portrait_h = 0.55f * H;
    // Used until a picture with a height is set, which also avoids dividing by zero.
    float ratio = 0.4f;
    if (auto t = m_portrait->texture(); t && t->size().y > 0)
        ratio = t->size().x / t->size().y;
    Rect portrait { 0.02f * W, H - portrait_h, portrait_h * ratio, portrait_h };
    m_portrait->set_rect(portrait);

    // Clicks are caught from the highest part down to the bottom edge: at 1920x1080 from y 486
    // with the portrait, or about 788 without it.
    float top = p.y - name_h;
    if (m_portrait_enabled)
        top = std::min(top, portrait.y);
    m_catcher->set_rect({ 0, top, W, H - top });
}

} // namespace tlw
