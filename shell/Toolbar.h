#pragma once
// Toolbar: the global service that lays a row of icon buttons over every
// known screen (quit, home, pause, redo and skip at the top right, menu at the
// top left) and owns the whole-app pause. Which buttons show follows the kind
// of the current screen, found from its key whenever a screen becomes current
// or a global element is added (refreshed once at the end of that frame), and
// on the prescription screen two flags that screen sets.
//
// Pause: pause() holds every element not marked to keep running (App::
// set_paused) and shows the pause overlay (PauseBlock, layer 11) until its
// play button or the pause button is pressed again. The toolbar's layer,
// root control and buttons keep running, so they stay clickable. While
// paused, ESC (not a repeat) ends the app through quit_app().
//
// Quit and home leave a game, the sensor-wait or the result screen for the
// game room (through the scene loader), go back to the prescription screen in
// prescription mode, or end the app. Every action that leaves the screen
// resumes first. The layer is never shown on a headless display.
//
// Created by app/ after Paths, UiSkin and Assets (its art goes through them).

#include "runtime/Control.h"
#include "runtime/Lifetime.h"
#include "runtime/Service.h"
#include "runtime/Signal.h"
#include "shell/IconButton.h"
#include "shell/PauseBlock.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tlw {

class App;
struct InputEvent;

class Toolbar : public Service {
public:
    enum class Kind { NONE = -1, MAIN = 0, GAMEROOM = 1, RUNTIME_LOADING = 2, RUNTIME = 3, RESULT = 4, PRESCRIPTION = 5 };

    static constexpr std::array<std::pair<std::string_view, Kind>, 7> SCENE_KIND { {
        { "boot", Kind::MAIN },
        { "main", Kind::MAIN },
        { "gameroom", Kind::GAMEROOM },
        { "loading", Kind::RUNTIME_LOADING },
        { "game", Kind::RUNTIME },
        { "result", Kind::RESULT },
        { "prescription", Kind::PRESCRIPTION },
    } };

    // The buttons a kind shows before the prescription and result rules.
    struct Row {
        bool quit, home, redo, pause, skip, menu;
    };
    static constexpr std::array<std::pair<Kind, Row>, 6> MATRIX { {
        { Kind::MAIN, { true, false, false, false, false, false } },
        { Kind::GAMEROOM, { true, false, false, false, false, true } },
        { Kind::RUNTIME_LOADING, { true, true, false, true, false, true } },
        { Kind::RUNTIME, { true, true, false, true, true, false } },
        { Kind::RESULT, { true, true, true, true, false, false } },
        { Kind::PRESCRIPTION, { true, false, false, false, false, false } },
    } };
    static constexpr bool SKIP_ENABLED = false;

    static constexpr int LAYER = 10;
    static constexpr float BTN = 76.0f;
    static constexpr float QUIT_SIZE = 80.0f;
    static constexpr float HOME_SIZE = 100.0f;
    static constexpr float PITCH = 100.0f;
    static constexpr float MARGIN_X = 20.0f;
    static constexpr float MARGIN_TOP = 10.0f;

    // A button: its key, node name, right-hand slot (-1: the menu at the left),
    // box size, art candidates and painted glyph.
    struct ButtonSpec {
        std::string_view key;
        std::string_view name;
        int slot;
        float size;
        std::array<PauseBlock::Candidate, 4> art;
        size_t art_count;
        std::string_view glyph;
    };
    static constexpr std::array<ButtonSpec, 6> BUTTONS { {
        { "quit", "QuitButton", 0, QUIT_SIZE, { { { "Button", "Exit_orange" } } }, 1, "x" },
        { "home", "HomeButton", 1, HOME_SIZE, { { { "Button", "Home_orange" } } }, 1, "home" },
        { "pause", "PauseButton", 2, BTN,
            { { { "Resource", "Pause" }, { "Sprite", "Pause" }, { "ui_common", "Pause" }, { "Button", "Pause" } } }, 4,
            "pause" },
        { "redo", "RedoButton", 3, BTN, { { { "Button", "RedoBTN" } } }, 1, "redo" },
        { "skip", "SkipButton", 4, BTN,
            { { { "Resource", "Skip" }, { "Sprite", "Skip" }, { "ui_common", "Skip" }, { "Button", "Skip" } } }, 4,
            "skip" },
        { "menu", "MenuButton", -1, BTN,
            { { { "Resource", "Menu" }, { "Sprite", "Menu" }, { "ui_common", "Menu" }, { "Button", "Menu" } } }, 4,
            "menu" },
    } };
    static constexpr PauseBlock::Candidate QUIT_HOVER_ART { "Button", "Exit_yellow" };
    static constexpr PauseBlock::Candidate QUIT_PRESSED_ART { "Button", "Exit_green" };

    // A tint in red, green, blue; a channel above 1 brightens.
    struct Tint {
        float r, g, b;
        bool operator==(const Tint&) const = default;
    };
    static constexpr Tint WHITE { 1, 1, 1 };
    static constexpr Tint PAUSE_ACTIVE_TINT { 0.1f, 1.1f, 0.2f };

    static constexpr std::string_view GAMEROOM_SCENE = "gameroom";
    static constexpr std::string_view GAME_SCENE = "game";
    static constexpr std::string_view PRESCRIPTION_SCENE = "prescription";
    static constexpr std::string_view GAMEROOM_TITLE = "正在前往遊戲大廳…";

    explicit Toolbar(App& app);
    ~Toolbar() override;
    Toolbar(const Toolbar&) = delete;
    Toolbar& operator=(const Toolbar&) = delete;

    Signal<bool> pause_changed;
    Signal<> menu_pressed;

    void apply_kind(Kind k);
    void refresh() { apply_kind(detect_kind()); }
    Kind detect_kind() const;
    static Kind kind_for_scene_path(std::string_view path);
    static std::string quit_target(Kind k);

    void set_prescription_done(bool on);
    void set_prescription_admin(bool on);

    void pause();
    void resume();
    void toggle_pause();
    bool is_paused() const { return m_paused; }
    void quit_app();
    // Resolves every button's art again; the pause button keeps the look of
    // the current pause state.
    void reload_art();

    // The pause button's tint now: PAUSE_ACTIVE_TINT while paused, else white.
    Tint pause_tint() const { return m_pause_tint; }
    // The picture a button's slot is drawn with while paused (the pause
    // button's copy with every channel multiplied by PAUSE_ACTIVE_TINT).
    static Image tinted(const Image& image, Tint tint);

    Node* layer = nullptr;
    Control* ui = nullptr;
    std::map<std::string, IconButton*, std::less<>> buttons;
    Kind kind = Kind::NONE;
    Weak<PauseBlock> pause_block;
    bool prescription_done = false;
    bool prescription_admin = false;

private:
    void build();
    void place(IconButton& button, const ButtonSpec& spec);
    void on_pressed(std::string_view key);
    void on_key(const InputEvent& event);
    void go_home();
    void redo();
    void quit_pressed();
    void leave_to_gameroom();
    void change_to(std::string_view key);
    void set_pause_look(bool paused);

    App& m_app;
    Lifetime m_lifetime;
    bool m_built = false;
    bool m_paused = false;
    bool m_refresh_pending = false;
    Tint m_pause_tint = WHITE;
    PauseBlock::Art m_pause_art;
    std::map<const Texture*, std::shared_ptr<Texture>> m_tinted; // by the plain picture
};

} // namespace tlw
