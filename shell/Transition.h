#pragma once
// Transition: the logo curtain that hands the finished game over to the
// result screen. One element on overlay layer 8 (above the game, below the
// toolbar), beside the screen, so it survives the change of screen: it fades
// in over the screen with the logo growing into place, holds, changes the
// screen underneath, fades out and discards itself.
//
// Its fades and its hold are ordinary waits: the whole-app pause holds them.
// Every wait ends quietly when the curtain has left the tree, so a curtain
// freed mid-cycle emits nothing more. A refused change of screen leaves the
// curtain up, covered, with `scene_change_failed` instead of the rest.

#include "runtime/Control.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Signal.h"
#include "runtime/Task.h"

#include <filesystem>
#include <string>

namespace tlw {

class App;

class Transition : public Node {
public:
    static constexpr float W = 1920.0f;
    static constexpr float H = 1080.0f;
    static constexpr int LAYER = 8;
    static constexpr double COVER_SEC = 0.55;
    static constexpr double HOLD_SEC = 1.1;
    static constexpr double UNCOVER_SEC = 0.65;
    static constexpr double FAST_COVER_SEC = 0.28;
    static constexpr double FAST_HOLD_SEC = 0.7;
    static constexpr double FAST_UNCOVER_SEC = 0.3;
    static constexpr double LOGO_GROW_FACTOR = 1.4; // the logo grows 1.4 times as long as the fade
    static constexpr float LOGO_START_SCALE = 0.86f;
    static constexpr Rect LOGO_RECT { 160, 408, 1600, 408 };
    static constexpr float BYLINE_Y = 986.0f;
    static constexpr int BYLINE_FONT = 44;
    static constexpr Color BYLINE_COLOR { 255, 255, 255, 107 }; // white at 42 %
    static constexpr Color TEAL { 103, 156, 146, 255 }; // 0.404, 0.612, 0.573
    static constexpr Color LOGO_TEXT_COLOR { 255, 222, 168, 255 }; // 1, 0.87, 0.66
    static constexpr int LOGO_TEXT_SIZE = 150;
    static constexpr const char* BACKDROP_ART = "BackGroundImage/BlankBackGround.png";
    static constexpr const char* LOGO_ART = "GameRoom/Logo-Trillowen.png";

    // A curtain on layer 8 running one cycle toward `next_scene`, returned at
    // once; null when the app has no screen tree.
    static Transition* play(App* app, const std::string& next_scene, bool fast = false);

    Transition();

    // True switches to the fast timings; false changes nothing.
    void set_fast(bool fast);
    bool is_covered() const { return m_is_covered; }
    Task<void> cover();
    Task<void> uncover();
    Task<void> run(std::string next_scene);

    Signal<> covered;
    Signal<> uncovered;
    Signal<> finished;
    Signal<const std::string&> scene_change_failed;

    double cover_sec = COVER_SEC;
    double hold_sec = HOLD_SEC;
    double uncover_sec = UNCOVER_SEC;
    Control* curtain = nullptr;
    ImageRect* logo = nullptr;

    // Where the curtain's art comes from: the first of these folders that
    // exists, the packaged one last.
    struct ArtRootSources {
        std::string skin_root; // the UI art pack's root
        std::string data_base; // the content base ("" when not known)
        std::string tlw_data; // TLW_DATA
        std::filesystem::path resources; // the packaged resources folder
    };
    static std::string choose_art_root(const ArtRootSources& sources);
    std::string art_root() const;

protected:
    void on_enter() override;

private:
    void build();
    std::shared_ptr<Texture> art(const std::string& relative) const;
    Task<void> wait_while_running(std::shared_ptr<class Tween> tween);

    bool m_is_covered = false;
    bool m_built = false;
};

} // namespace tlw
