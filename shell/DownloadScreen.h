#pragma once
// DownloadScreen: the start screen's download screen, shared with the
// content-pack sync: a panel over the whole canvas with a background, a
// turning spinner with the logo, a progress bar, a message line and a Retry
// button (hidden until the sync shows it). Its art is decoded straight from
// the UI art pack (UiSkin::root_dir); every missing picture has a drawn
// fallback (a warm light background with the title, no spinner, a plain
// rounded bar), and nothing is logged for missing art.

#include "runtime/Button.h"
#include "runtime/Control.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "shell/LoadingBar.h"

namespace tlw {

class App;

class DownloadScreen : public Control {
public:
    static constexpr double SPIN_SECONDS = 2.4; // one full turn

    explicit DownloadScreen(App& app);

    Label& msg() { return *m_msg; }
    LoadingBar& bar() { return *m_bar; }
    Button& retry() { return *m_retry; }
    bool has_spinner() const { return m_spinner != nullptr; }
    bool has_logo() const { return m_logo != nullptr; }
    bool has_background_art() const { return m_background_art; }
    const Label* title() const { return m_title; }

    // Message and bar at once.
    void show(const std::string& message, double value);

protected:
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    bool m_background_art = false;
    Label* m_title = nullptr;
    ImageRect* m_spinner = nullptr;
    ImageRect* m_logo = nullptr;
    LoadingBar* m_bar = nullptr;
    Label* m_msg = nullptr;
    Button* m_retry = nullptr;
};

} // namespace tlw
