#pragma once
// UpdateDialog: the prescription screen's update dialog, a full-screen
// element its caller adds to the screen's panel. A black scrim at 55 % takes
// every pointer event; the 1240 x 700 box centred on the canvas (top-left at
// (340, 190)) is framed by the UI art's large counter plate (or its large
// tooltip plate), else a plain cream plate of the box's size. Centred in the
// box: the title, the state line ("檢查中…" at first), the version line, the
// wrapped notes and steps, and the data health line its caller hands it;
// the back button removes the dialog, the download button shows once a
// newer build is found and hands the package's address to the browser
// through OpsBeacon.
//
// On entering the tree the dialog asks OpsBeacon's check_update once, in a
// task of its own: a dialog removed before the answer never shows it. Texts
// go through the translations with their Traditional Chinese fallbacks.

#include "prescription/UpdateCheck.h"
#include "runtime/Control.h"
#include "runtime/Signal.h"
#include "runtime/Task.h"

#include <string>
#include <vector>

namespace tlw {

class ImageRect;
class Label;
class OpsBeacon;
class RoundedPanel;
class SolidRect;
class TlwButton;

class UpdateDialog : public Control {
public:
    static constexpr Rect BOX { 340, 190, 1240, 700 };
    static constexpr float SCRIM_OPACITY = 0.55f;
    static constexpr Color CREAM { 252, 245, 230, 255 }; // 0.99, 0.96, 0.9
    static constexpr Color TEXT { 64, 51, 38, 255 };
    static constexpr Color GREEN { 38, 140, 64, 255 };
    static constexpr Color ORANGE { 224, 112, 20, 255 };
    // The frame art, stretched over the box and a border around it.
    static constexpr Rect FRAME { 340 - 62, 190 - 31.5f, 1364, 854 };

    enum class State { CHECKING, FAILED, UP_TO_DATE, NEWER };

    // `data_health_line`: the content packs' health line shown under the steps.
    explicit UpdateDialog(std::string data_health_line);

    State state() const { return m_state; }
    const Label& title() const { return *m_title; }
    const Label& state_line() const { return *m_state_line; }
    const Label& version_line() const { return *m_version; }
    const Label& notes_line() const { return *m_notes; }
    const Label& steps_line() const { return *m_steps; }
    const Label& health_line() const { return *m_health; }
    TlwButton& back_button() { return *m_back; }
    TlwButton& download_button() { return *m_download; }
    // The framing picture, or null when the plain plate stands in.
    const ImageRect* frame() const { return m_frame; }
    const RoundedPanel* plate() const { return m_plate; }

    void close();
    void download();

    // Emitted once the check's outcome shows.
    Signal<> answered;

    // "{0}", "{1}", ... of `text` replaced by the values in order.
    static std::string fill(std::string text, const std::vector<std::string>& values);

protected:
    void on_enter() override;

private:
    void dress();
    Label& add_line(const char* name, float top, float inset, float height, int font_size);
    std::string text(const char* key, const char* fallback) const;
    Task<void> check();
    void show(const UpdateCheck& check, const OpsBeacon* beacon);

    std::string m_health_text;
    State m_state = State::CHECKING;
    bool m_dressed = false;
    SolidRect* m_scrim = nullptr;
    ImageRect* m_frame = nullptr;
    RoundedPanel* m_plate = nullptr;
    Control* m_box = nullptr;
    Label* m_title = nullptr;
    Label* m_state_line = nullptr;
    Label* m_version = nullptr;
    Label* m_notes = nullptr;
    Label* m_steps = nullptr;
    Label* m_health = nullptr;
    TlwButton* m_back = nullptr;
    TlwButton* m_download = nullptr;
};

} // namespace tlw
