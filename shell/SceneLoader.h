#pragma once
// SceneLoader: moves to a screen by loading it in the background while a
// modal progress panel covers the current screen (every move to the game
// room outside test mode). go() adds one loader to overlay layer 90, beside
// the screen, so that it survives the change; it keeps running while the app
// is paused, its full-screen layer takes every pointer event, and it removes
// itself on the second frame on which the target is the current screen.
//
// Progress: 3 % at start, the load's fraction x 80 while loading, 85 when the
// load is done (the screen is then built and changed to at the end of the
// frame), 99 once the target is current; always clamped to 0..100. A refused
// request or a failed load changes to the target directly instead. When the
// target has not become current within TIME_LIMIT seconds the loader logs a
// warning and removes itself, so that a screen that cannot be built never
// leaves the app under an input-eating panel.

#include "runtime/Control.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "shell/LoadingBar.h"
#include "shell/ScreenLoads.h"

#include <memory>
#include <string>

namespace tlw {

class App;

class SceneLoader : public Control {
public:
    static constexpr float PANEL_W = 860.0f;
    static constexpr float PANEL_H = 440.0f;
    static constexpr double TIME_LIMIT = 20.0; // seconds
    static constexpr int LAYER = 90;

    // Starts a loader for the screen `path` (its key) with the panel title
    // `title_text` (the translation of "boot/loading" when empty). The screens
    // come from the app's ScreenRegistry unless `loads` is given (it must
    // outlive the loader).
    static SceneLoader& go(App& tree, const std::string& path, const std::string& title_text = "",
        ScreenLoads* loads = nullptr);

    // Without `loads` the loader has no screens: its request is refused and
    // nothing can be built, so the time limit ends it.
    SceneLoader(std::string target, std::string title, ScreenLoads* loads);

    const std::string& target() const { return m_target; }
    const std::string& title() const { return m_title; }
    int phase() const { return m_phase; }
    double percent() const { return m_percent; }
    const std::string& message() const;
    const LoadingBar& bar() const { return *m_bar; }
    bool has_spinner() const { return m_spinner != nullptr; }

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;
    bool on_gui_input(const InputEvent& event) override;

private:
    void build_panel();
    void set_percent(double percent);
    void change_directly();
    bool target_is_current() const;

    std::string m_target;
    std::string m_title;
    std::unique_ptr<ScreenLoads> m_no_screens; // stands in when no loads are given
    ScreenLoads& m_loads;
    int m_phase = 0;
    int m_frames_after = 0;
    double m_percent = 0;
    double m_elapsed = 0;
    bool m_started = false;
    ImageRect* m_spinner = nullptr;
    LoadingBar* m_bar = nullptr;
    Label* m_message = nullptr;
};

} // namespace tlw
