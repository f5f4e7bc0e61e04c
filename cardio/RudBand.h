#pragma once
// RudBand: the speech band "rud_band" in which the presenter "Miss RUD" says
// one line, speaks it through the Voice service and offers answer buttons.
// A full-canvas element that lets the pointer through except over the band
// body (-7, 781, 1934 x 320). Each say() replaces the line, the tag and the
// buttons; the text is fitted frame by frame from size 65 down to 41 (two
// lines at most inside 1548 x 232, narrower while buttons are shown).
// Leaving the tree stops the speech. All art is optional: the band body
// ("loading_bg" of "zozuradi/13_misc", else "dialog_bg" of
// "zozuradi/09_dialog"), the name bar ("NameBase" of "dialog"), the
// portrait ("Charming_Girl_2" of "dialog") and the buttons' "Quindrel-BTN".

#include "runtime/Control.h"
#include "runtime/Signal.h"
#include "runtime/Task.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tlw {

class App;
class ImageRect;
class Label;
class NinePatch;
class RudButton;
class Texture;
class Voice;

struct RudButtonSpec {
    std::string id;    // reported by `pressed`
    std::string label; // the text shown
    float w = 230;
    int font = 46;
};

class RudBand : public Control {
public:
    static constexpr float TEXT_X = 310;
    static constexpr float TEXT_Y = 805;
    static constexpr float TEXT_W = 1548;
    static constexpr float TEXT_H = 232;
    static constexpr float MIN_TEXT_W = 600;
    static constexpr float BUTTON_Y = 851;
    static constexpr float BUTTON_H = 140;
    static constexpr float BUTTON_GAP = 20;
    static constexpr float BUTTONS_RIGHT = 1890;
    static constexpr int TEXT_SIZE_MAX = 65;
    static constexpr int TEXT_SIZE_MIN = 41;
    static constexpr int TEXT_SIZE_STEP = 4;
    static constexpr const char* PRESENTER = "Miss RUD";

    RudBand();
    ~RudBand() override;

    // Shows the buttons, the tag and the text, then speaks; the utterance id, 0 when silent.
    int64_t say(const std::string& text, const std::vector<std::string>& voice_keys = {},
        const std::vector<RudButtonSpec>& buttons = {}, const std::string& tag = "");
    // The same for a translation key; with `fmt` the placeholders are filled
    // and the line is spoken from its text.
    int64_t say_key(const std::string& key, const std::vector<RudButtonSpec>& buttons = {},
        const std::string& tag = "", const std::vector<std::string>& fmt = {});

    void set_text(const std::string& text);
    void set_tag(const std::string& tag);
    void set_buttons(const std::vector<RudButtonSpec>& buttons);
    void clear_buttons();

    bool is_speaking() const;
    void stop_voice();
    // Ends at the first frame after `min_sec` in which the voice is silent,
    // after `min_sec` + `extra_max_sec` at the latest, and at once when the
    // band is out of the tree or leaves it.
    Task<void> wait_voice(double min_sec = 0.0, double extra_max_sec = 12.0);

    // The Voice service of the app, or null.
    static Voice* voice_node(App* app);

    Signal<const std::string&> pressed;
    std::string last_text;

    Label& text_label() const { return *m_text; }
    Label& tag_label() const { return *m_tag; }
    // The buttons shown now, in spec order.
    const std::vector<RudButton*>& buttons() const { return m_buttons; }
    // The text size the fitting settled on (or is trying now).
    int text_size() const { return m_text_size; }
    // Whether the text fitting is still under way.
    bool is_fitting() const { return m_fitting; }

protected:
    void on_enter() override;
    void on_exit() override;

private:
    Task<void> fit_text(uint64_t generation);
    void apply_art();
    void set_text_size(int size);

    Control* m_body_block = nullptr;
    NinePatch* m_body = nullptr;
    Label* m_name = nullptr;
    ImageRect* m_name_bar = nullptr;
    Label* m_tag = nullptr;
    Label* m_text = nullptr;
    ImageRect* m_portrait = nullptr;
    std::vector<RudButton*> m_buttons;
    std::shared_ptr<Texture> m_button_art;
    bool m_art_applied = false;
    int m_text_size = TEXT_SIZE_MAX;
    uint64_t m_fit_generation = 0;
    bool m_fitting = false;
};

} // namespace tlw
