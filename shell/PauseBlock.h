#pragma once
// PauseBlock: the overlay over everything while the toolbar holds the whole-
// app pause, on overlay layer 11: a black veil at half opacity that lets the
// pointer through (the toolbar's buttons below stay clickable), a panel with
// a line asking to press play, and a big play button that emits `resumed`.
// It keeps running while paused. Laid out from fractions of the screen.
//
// It also owns the two static helpers the toolbar draws its buttons with:
// find_tex(), which finds a picture by name two folder levels below the UI
// art root, and icon_tex(), which paints an orange disc icon with a white
// glyph when no art exists at all (the common case on a fresh machine).

#include "runtime/Control.h"
#include "runtime/Image.h"
#include "runtime/Label.h"
#include "runtime/Signal.h"
#include "runtime/SolidRect.h"
#include "runtime/Texture.h"
#include "shell/IconButton.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tlw {

class App;

class PauseBlock : public Node {
public:
    static constexpr int LAYER = 11;
    static constexpr float SCRIM_ALPHA = 0.5f;
    static constexpr Rect PANEL_RECT { 0.13f, 0.145f, 0.74f, 0.65f }; // fractions of the screen
    static constexpr Rect TEXT_RECT { 0.14f, 0.37f, 0.72f, 0.12f };
    static constexpr float TEXT_SIZE_RATIO = 0.058f;
    static constexpr float PLAY_BTN_SCALE = 0.4f;
    static constexpr Vec2 PLAY_CENTER { 0.5f, 0.72f };
    static constexpr std::string_view TEXT_KEY = "toolbar/pause_to_play";
    static constexpr std::string_view TEXT_FALLBACK = "按下播放鍵，繼續進行訓練。";
    static constexpr Color CREAM { 254, 241, 214, 255 }; // 0.996, 0.945, 0.839
    static constexpr Color RIM { 242, 152, 39, 255 }; // 0.949, 0.596, 0.153
    static constexpr float PANEL_RADIUS = 56.0f;
    static constexpr float PANEL_BORDER = 14.0f;
    static constexpr float PANEL_SHADOW = 12.0f;
    static constexpr Color PANEL_SHADOW_COLOR { 0, 0, 0, 64 };
    static constexpr Color PLAY_HELD_TINT { 217, 217, 217, 255 }; // 0.85
    static constexpr int ICON_PX = 128;
    static constexpr Color GLYPH_COLOR { 255, 255, 255, 245 }; // white at 0.96

    // Base colours of painted icons, red, green, blue from 0 to 1.
    struct IconBase {
        float r, g, b, a;
    };
    static constexpr IconBase ORANGE { 0.93f, 0.52f, 0.09f, 1.0f };

    using Candidate = std::pair<std::string_view, std::string_view>; // (category, name)
    static constexpr std::array<Candidate, 7> PANEL_ART { {
        { "zozuradi/09_dialog", "dialog_bg" },
        { "09_dialog", "dialog_bg" },
        { "zozuradi", "dialog_bg" },
        { "zozuradi/common", "window_bg_scale9" },
        { "common", "window_bg_scale9" },
        { "Resource", "PanelBackground" },
        { "Sprite", "PanelBackground" },
    } };
    static constexpr std::array<Candidate, 2> PLAY_ART { { { "Button", "Go_orange" }, { "ui_common", "Go_orange" } } };

    PauseBlock();

    Signal<> resumed;

    SolidRect* scrim = nullptr;
    Control* panel = nullptr;
    Label* label = nullptr;
    IconButton* play_btn = nullptr;

    // Places everything for a screen of `screen` design pixels.
    void layout(Vec2 screen);
    // The screen the overlay covers: the design canvas (a window shows it letterboxed).
    static Vec2 screen_size();

    // A picture named `name` (".png" before ".jpg") in a sub-folder of the UI
    // art root or one level below; null when none exists or it cannot be decoded.
    static std::shared_ptr<Texture> find_tex(App& app, const std::string& name);
    // The file find_tex() would decode; "" when none.
    static std::string find_file(const std::string& root, const std::string& name);
    // The painted icon: a 128 x 128 disc of `base`, shaded, with a white glyph.
    static Image icon_image(std::string_view glyph, IconBase base = ORANGE);
    // icon_image() as a texture; null when nothing is drawn.
    static std::shared_ptr<Texture> icon_tex(App& app, std::string_view glyph, IconBase base = ORANGE);
    // The art rule: the first candidate the UI art pack has, else the first
    // candidate's name anywhere below the root, else the painted glyph. The
    // file it came from is given too ("" for the painted glyph).
    struct Art {
        std::shared_ptr<Texture> texture;
        std::string file;
    };
    static Art art(App& app, std::span<const Candidate> candidates, std::string_view glyph);

protected:
    void on_enter() override;

private:
    void build();
    void build_panel();

    bool m_built = false;
    Vec2 m_laid_out_for;
};

} // namespace tlw
