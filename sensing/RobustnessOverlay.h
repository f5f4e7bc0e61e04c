#pragma once
// RobustnessOverlay: watches the live sensor channel (the Sensor service)
// while a live game or the action lab runs, and says what is wrong.
// - No sensor service ever active: the start message; with exit_on_dead on,
//   the app ends with exit code 2 after NO_MAP_TIMEOUT seconds of frames.
// - Active once and now quiet (or exit_on_dead off and not active): the dim
//   panel with the signal-lost message, until the channel is active again.
// - Nobody tracked for ABSENT_FADE_SEC: the attached body view fades to
//   FADE_ALPHA, and comes back as soon as somebody is tracked; the overlay
//   owns that view's opacity from attach() on.
// - Always a one-line status at the bottom left; F1 (not a key repeat)
//   shows or hides a debug panel with the channel reader's counters.
// A full-screen element that lets every pointer event through, added by its
// screen after the screen's own layers. It stops with its screen under the
// whole-app pause (its clocks stand still, F1 does nothing). Main thread.

#include "runtime/Control.h"
#include "runtime/Lifetime.h"

#include <string>

namespace tlw {

class BodyView;
class Label;
class Sensor;
class SolidRect;
class ZysbSource;

class RobustnessOverlay : public Control {
public:
    static constexpr double NO_MAP_TIMEOUT = 10.0;
    static constexpr double ABSENT_FADE_SEC = 3.0;
    static constexpr float FADE_ALPHA = 0.15f;
    static constexpr float FADE_IN_RATE = 2.0f;
    static constexpr float FADE_OUT_RATE = 1.5f;
    static constexpr const char* SIGNAL_LOST_TEXT = "感測訊號中斷…";
    static constexpr const char* START_TEXT = "請從主選單啟動（偵測不到感測服務）";

    RobustnessOverlay();

    // Whether the app ends when no sensor service was ever active; set before
    // the overlay enters its screen.
    bool exit_on_dead = true;

    // The live body source and the body view to fade; either may be null.
    void attach(ZysbSource* source, BodyView* view);

    bool is_quitting() const { return m_quitting; }
    bool was_ever_active() const { return m_ever_active; }
    double no_service_time() const { return m_no_service; }
    double untracked_time() const { return m_untracked; }
    Label& status_line() const { return *m_status; }
    Label& debug_panel() const { return *m_debug; }
    Label& start_message() const { return *m_start; }
    SolidRect& dim_panel() const { return *m_dim; }

    // The status line and the debug panel's text as of now.
    std::string status_text() const;
    std::string debug_text() const;

protected:
    void on_update(double dt) override;
    bool on_unhandled_input(const InputEvent& event) override;

private:
    Sensor* sensor() const;
    void fade(double dt);

    SolidRect* m_dim = nullptr;
    Label* m_start = nullptr;
    Label* m_status = nullptr;
    Label* m_debug = nullptr;
    ZysbSource* m_source = nullptr;
    Weak<BodyView> m_view;
    bool m_ever_active = false;
    double m_no_service = 0.0;
    double m_untracked = 0.0;
    bool m_quitting = false;
};

} // namespace tlw
