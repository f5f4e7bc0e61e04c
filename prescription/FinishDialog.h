#pragma once
// FinishDialog: the presenter's dialog that closes a prescribed day (the
// day's finish, the early stop and the whole prescription done). A
// full-canvas element that lets the pointer through: the presenter picture
// behind a wide band, the name "Miss RUD" over its name bar, and the text,
// wrapped in size 46 and cut off at the text box. One frame after it is
// shown the text is fitted, one step of 4 per frame, down to 26 at most. The
// text is spoken through the Voice service when there is one; removing the
// dialog stops the voice. All art is optional ("Charming_Girl_2" and
// "NameBase" of "dialog"; the band "loading_bg" of "zozuradi/13_misc", else
// "dialog_bg" of "zozuradi/09_dialog").

#include "runtime/Control.h"
#include "runtime/Task.h"

#include <string>
#include <vector>

namespace tlw {

class App;
class ImageRect;
class Label;

class FinishDialog : public Control {
public:
    static constexpr const char* NAME = "FinishDialog";
    static constexpr const char* PRESENTER = "Miss RUD";
    // The band (13 % and 82 % of the canvas width, its line at 63 % of the height).
    static constexpr float BAND_X = 249.6f;
    static constexpr float BAND_W = 1574.4f;
    static constexpr float LINE_Y = 680.4f;
    static constexpr float TEXT_HEIGHT = 300.0f;
    static constexpr float ART_H = TEXT_HEIGHT / 0.641f;
    static constexpr float ART_TOP = LINE_Y - 0.041f * ART_H;
    // The text box.
    static constexpr float TEXT_X = 329.6f;
    static constexpr float TEXT_Y = 732.4f;
    static constexpr float TEXT_W = 1414.4f;
    static constexpr float TEXT_H = 224.0f;
    static constexpr int TEXT_SIZE_MAX = 46;
    static constexpr int TEXT_SIZE_STEP = 4;
    static constexpr int TEXT_SIZE_MIN = 26; // taken after 30 without a test

    // Built with its text; add it to the tree, then call show().
    FinishDialog(std::string text, std::vector<std::string> voice_keys);
    ~FinishDialog() override;

    // Speaks the text and starts the fitting; once, when the dialog is in the tree.
    void show();

    const std::string& text() const { return m_text_value; }
    Label& text_label() const { return *m_text; }
    int text_size() const { return m_text_size; }
    bool is_fitting() const { return m_fitting; }

    // Shrinks `label` from size 46 by 4 a frame until its text is at most
    // `available` high; the sizes tested are 46 to 30, and 26 is applied
    // last without a test. Ends at once when the label goes. Gives the size left.
    static Task<int> autofit_text(Weak<Label> label, float available);

    // Speaks through the app's Voice service: by the voice keys when given,
    // else the text itself; nothing without the service.
    static void voice_say(App* app, const std::string& text, const std::vector<std::string>& keys = {});
    static void voice_stop(App* app);

protected:
    void on_exit() override;

private:
    Task<void> fit();
    void apply_art();

    std::string m_text_value;
    std::vector<std::string> m_voice_keys;
    ImageRect* m_presenter = nullptr;
    ImageRect* m_band = nullptr;
    ImageRect* m_name_bar = nullptr;
    Label* m_name = nullptr;
    Label* m_text = nullptr;
    int m_text_size = TEXT_SIZE_MAX;
    bool m_shown = false;
    bool m_fitting = false;
};

} // namespace tlw
