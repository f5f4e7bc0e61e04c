/*
 * Turns the current screen's name into a kind, the kind into a set of visible buttons, and each
 * press into a screen change, a pause or the end of the app. The constructor builds the buttons
 * once; later updates go through detect_kind() and apply_kind(). Presses arrive by key in
 * on_pressed(), and the leaving methods read the prescription state from GS at that moment.
 * pause() and resume() keep the app, the overlay and the button's look in step and return early
 * when nothing changes, so resume() can be called before any leave.
 */
#include "shell/Toolbar.h"

#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/PrescriptionRedoable.h"
#include "shell/QuitRequestable.h"
#include "shell/SceneLoader.h"
#include "shell/ScreenRegistry.h"
#include "shell/UiSkin.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace tlw {

namespace {

std::optional<Toolbar::Row> row_of(Toolbar::Kind k)
{
    for (const auto& [kind, row] : Toolbar::MATRIX)
        if (kind == k)
            return row;
    return std::nullopt;
}

} // namespace

Toolbar::Toolbar(App& app)
    : m_app(app)
{
    build();
    // Only marks the work: several additions in one frame then cost one refresh, run when the
    // frame ends.
    m_app.top_level_added.connect(m_lifetime, [this](Node&) { m_refresh_pending = true; });
    m_app.frame_ending.connect(m_lifetime, [this] {
        if (!m_refresh_pending)
            return;
        m_refresh_pending = false;
        refresh();
    });
    m_app.unhandled_input.connect(m_lifetime, [this](const InputEvent& event) { on_key(event); });
    m_refresh_pending = true; // the first screen's kind, once it is current
}

// The tree (and with it the buttons) is gone before the services: only stop listening.
Toolbar::~Toolbar() { m_lifetime.end(); }

void Toolbar::build()
{
    if (m_built)
        return;
    layer = &m_app.layer(LAYER).add<Node>("ToolbarLayer");
    layer->set_pause_mode(PauseMode::KEEP_RUNNING);
    ui = &layer->add<Control>("ToolbarUI");
    ui->set_rect({ 0, 0, float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    ui->set_pointer_policy(PointerPolicy::IGNORE);
    ui->set_pause_mode(PauseMode::KEEP_RUNNING);
    for (const ButtonSpec& spec : BUTTONS) {
        auto& button = ui->add<IconButton>(std::string(spec.name));
        button.set_pause_mode(PauseMode::KEEP_RUNNING);
        place(button, spec);
        std::string key(spec.key);
        button.pressed.connect(m_lifetime, [this, key] { on_pressed(key); });
        buttons[key] = &button;
    }
    // Must be set before apply_kind() below, which returns at once while it is false.
    m_built = true;
    reload_art();
    apply_kind(Kind::NONE);
}

void Toolbar::place(IconButton& button, const ButtonSpec& spec)
{
    // Slots are spaced by centre, so buttons of different sizes line up: quit (slot 0) is centred
    // 20 + 38 = 58 from the right edge, home (slot 1) 158. The menu is centred 58 from the left.
    float centre_x = spec.slot < 0 ? MARGIN_X + spec.size / 2
                                   : float(App::DESIGN_WIDTH) - (MARGIN_X + spec.slot * PITCH + BTN / 2);
    button.set_rect({ centre_x - spec.size / 2, MARGIN_TOP, spec.size, spec.size });
}

void Toolbar::reload_art()
{
    // The copies are keyed by the address of the plain picture. Once pictures are replaced, a new
    // one could reuse an old address and find the wrong copy, so the cache is emptied first.
    m_tinted.clear();
    for (const ButtonSpec& spec : BUTTONS) {
        IconButton& button = *buttons.at(std::string(spec.key));
        std::span<const PauseBlock::Candidate> candidates(spec.art.data(), spec.art_count);
        PauseBlock::Art art = PauseBlock::art(m_app, candidates, spec.glyph.empty() ? "x" : spec.glyph);
        button.set_normal_texture(art.texture);
        if (spec.key == "pause")
            m_pause_art = art;
        if (spec.key == "quit") {
            button.set_hover_texture(
                UiSkin::tex(m_app, std::string(QUIT_HOVER_ART.first), std::string(QUIT_HOVER_ART.second)));
            button.set_pressed_texture(
                UiSkin::tex(m_app, std::string(QUIT_PRESSED_ART.first), std::string(QUIT_PRESSED_ART.second)));
        }
    }
    // The loop gave the pause button its plain picture; this puts the tinted one back if the app
    // is paused.
    set_pause_look(m_paused);
}

Image Toolbar::tinted(const Image& image, Tint tint)
{
    Image out = image;
    // Rounds and caps at 255: with factor 1.1, 200 becomes 220 and 250 becomes 255 rather than
    // wrapping round.
    auto mul = [](uint8_t c, float k) { return static_cast<uint8_t>(std::min(255L, std::lround(c * k))); };
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            Color p = out.pixel(x, y);
            out.set_pixel(x, y, { mul(p.r, tint.r), mul(p.g, tint.g), mul(p.b, tint.b), p.a });
        }
    }
    return out;
}

// SDL's colour modulation cannot brighten, so the paused look is a copy of
// the picture with the tint multiplied in, made once per picture.
void Toolbar::set_pause_look(bool paused)
{
    m_pause_tint = paused ? PAUSE_ACTIVE_TINT : WHITE;
    IconButton* button = buttons.at("pause");
    const Texture* plain = m_pause_art.texture.get();
    if (!paused || !plain || !m_app.canvas()) {
        button->set_normal_texture(m_pause_art.texture);
        return;
    }
    auto it = m_tinted.find(plain);
    if (it == m_tinted.end()) {
        Image source;
        // The pixels are read again from the source, since the art holds only a texture: the
        // painted icon when it has no file, else the file.
        if (m_pause_art.file.empty()) {
            source = PauseBlock::icon_image("pause");
        } else if (auto loaded = Image::load(m_pause_art.file)) {
            source = std::move(*loaded);
        }
        std::shared_ptr<Texture> copy;
        if (!source.is_empty())
            if (auto made = Texture::from_image(*m_app.canvas(), tinted(source, PAUSE_ACTIVE_TINT)))
                copy = *made;
        // A failed copy is stored as the plain picture, so it is not tried again on every pause.
        it = m_tinted.emplace(plain, copy ? copy : m_pause_art.texture).first;
    }
    button->set_normal_texture(it->second);
}

Toolbar::Kind Toolbar::kind_for_scene_path(std::string_view path)
{
    if (path.empty())
        return Kind::NONE;
    // Accepts a bare screen name as well as a path with either slash: "screens/game.x" becomes
    // "game", and "game" stays as it is. A dot in first place is not taken for an extension.
    size_t slash = path.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = last.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        last = last.substr(0, dot);
    for (const auto& [key, k] : SCENE_KIND)
        if (key == last)
            return k;
    return Kind::NONE;
}

std::string Toolbar::quit_target(Kind k)
{
    // An empty result tells quit_pressed() that the kind has no screen to go back to.
    if (k == Kind::RUNTIME || k == Kind::RUNTIME_LOADING || k == Kind::RESULT)
        return std::string(GAMEROOM_SCENE);
    return "";
}

Toolbar::Kind Toolbar::detect_kind() const
{
    Node* screen = m_app.screen();
    return screen ? kind_for_scene_path(screen->name()) : Kind::NONE;
}

void Toolbar::apply_kind(Kind k)
{
    if (!m_built)
        return;
    kind = k;
    std::optional<Row> row = row_of(k);
    // A kind without a row, such as NONE, hides every button.
    Row shown = row.value_or(Row { false, false, false, false, false, false });
    shown.skip = shown.skip && SKIP_ENABLED;
    // The prescription screen's own row has only quit; redo appears once it is done, and home only
    // if the admin flag is set too.
    if (k == Kind::PRESCRIPTION && prescription_done) {
        shown.redo = true;
        shown.home = shown.home || prescription_admin;
    }
    GS* gs = m_app.service<GS>();
    if (k == Kind::RESULT && gs && !gs->prescription_setting_key.empty())
        shown.redo = false;
    buttons.at("quit")->set_visible(shown.quit);
    buttons.at("home")->set_visible(shown.home);
    buttons.at("redo")->set_visible(shown.redo);
    buttons.at("pause")->set_visible(shown.pause);
    buttons.at("skip")->set_visible(shown.skip);
    buttons.at("menu")->set_visible(shown.menu);
    // The pause does not outlive its button: going from a game to the game room, whose row has no
    // pause, ends it.
    if (m_paused && !shown.pause)
        resume();
    layer->set_visible(k != Kind::NONE && !m_app.is_headless());
}

void Toolbar::set_prescription_done(bool on)
{
    prescription_done = on;
    // On other kinds the flag is just kept, and is read when the prescription kind is next
    // applied.
    if (kind == Kind::PRESCRIPTION)
        apply_kind(kind);
}

void Toolbar::set_prescription_admin(bool on)
{
    prescription_admin = on;
    if (kind == Kind::PRESCRIPTION)
        apply_kind(kind);
}

void Toolbar::pause()
{
    if (m_paused)
        return;
    m_paused = true;
    m_app.set_paused(true);
    if (!pause_block) {
        auto& block = m_app.layer(PauseBlock::LAYER).add<PauseBlock>();
        block.resumed.connect(m_lifetime, [this] { resume(); });
        pause_block = block.weak_as<PauseBlock>();
    }
    pause_block->set_visible(true);
    set_pause_look(true);
    pause_changed.emit(true);
}

void Toolbar::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_app.set_paused(false);
    // resume() can be running inside the block's own `resumed` signal, so the block must outlive
    // this call. Clearing the handle makes a pause() in the same frame build a new block instead
    // of showing the one about to go.
    if (pause_block)
        pause_block->free_later();
    pause_block = {};
    set_pause_look(false);
    pause_changed.emit(false);
}

void Toolbar::toggle_pause()
{
    if (m_paused)
        resume();
    else
        pause();
}

void Toolbar::on_pressed(std::string_view key)
{
    if (key == "quit")
        quit_pressed();
    else if (key == "home")
        go_home();
    else if (key == "redo")
        redo();
    else if (key == "pause")
        toggle_pause();
    else if (key == "menu")
        menu_pressed.emit();
    // skip: nothing while skipping is switched off
}

void Toolbar::on_key(const InputEvent& event)
{
    if (!m_paused || event.type != InputType::KEY_DOWN || event.repeat || event.key != SDLK_ESCAPE)
        return;
    quit_app();
}

void Toolbar::quit_app()
{
    resume();
    // A screen that handles quit requests takes over from here; only without one are the sensor
    // stopped and the app ended directly.
    if (auto* screen = dynamic_cast<QuitRequestable*>(m_app.screen())) {
        screen->request_quit();
        return;
    }
    if (Assets* assets = m_app.service<Assets>())
        assets->kill_sensor();
    m_app.quit(0);
}

void Toolbar::leave_to_gameroom()
{
    resume();
    SceneLoader::go(m_app, std::string(GAMEROOM_SCENE), std::string(GAMEROOM_TITLE));
}

void Toolbar::change_to(std::string_view key)
{
    auto* screens = m_app.service<ScreenRegistry>();
    // A string_view need not end in a null, so the warning passes its length along with the
    // pointer.
    if (!screens || !screens->open(std::string(key)))
        Log::warn("[Toolbar] cannot change to %.*s", static_cast<int>(key.size()), key.data());
}

void Toolbar::go_home()
{
    GS* gs = m_app.service<GS>();
    if (!gs || !gs->prescription_mode) {
        leave_to_gameroom();
        return;
    }
    resume();
    // In prescription mode home leads to the prescription screen, except from that screen itself
    // or from a result with no setting key, which go to the game room.
    if (kind == Kind::PRESCRIPTION || (kind == Kind::RESULT && gs->prescription_setting_key.empty())) {
        leave_to_gameroom();
        return;
    }
    // Leaving before a result drops the setting key; from the result screen it is kept for the
    // prescription screen.
    if (kind != Kind::RESULT)
        gs->prescription_setting_key.clear();
    change_to(PRESCRIPTION_SCENE);
}

void Toolbar::redo()
{
    GS* gs = m_app.service<GS>();
    // In prescription mode a screen that can redo its prescription does so itself; otherwise the
    // game screen is opened again.
    if (gs && gs->prescription_mode) {
        if (auto* screen = dynamic_cast<PrescriptionRedoable*>(m_app.screen())) {
            screen->prescription_redo();
            return;
        }
    }
    resume();
    change_to(GAME_SCENE);
}

void Toolbar::quit_pressed()
{
    GS* gs = m_app.service<GS>();
    bool prescribed = gs && gs->prescription_mode;
    bool has_key = gs && !gs->prescription_setting_key.empty();
    // The order matters: a result with a setting key also meets the next condition, which would
    // end the app instead of returning to the prescription screen.
    if (prescribed && kind == Kind::RESULT && has_key) {
        resume();
        change_to(PRESCRIPTION_SCENE);
    } else if (prescribed && (kind == Kind::PRESCRIPTION || has_key)) {
        quit_app();
    } else if (prescribed && kind == Kind::GAMEROOM) {
        resume();
        change_to(PRESCRIPTION_SCENE);
    } else if (!quit_target(kind).empty()) {
        leave_to_gameroom();
    } else {
        quit_app();
    }
}

} // namespace tlw
