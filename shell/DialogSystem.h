#pragma once
// DialogSystem: the talk box along the bottom of the screen. A caller hands
// it a flow (a list of DialogLines); the box shows the lines one after
// another, typing each out (30 characters a second, at least 0.02 s) while
// the Voice service speaks it, holds it for its duration and, up to 12 s
// longer, while the speech lasts, runs its callback, and after the last line
// emits flow_finished and fades out in 0.3 s. A newer flow replaces a running
// one at once (the old one's lines, holds and callbacks never run, and it
// emits nothing). A left press on the box hurries it: the first completes the
// typing, the next ends the hold.
//
// The box covers its whole size (the screen by default) and lets the pointer
// through; only its click catcher takes presses. Its look is a theme of the
// UI art pack (DialogArt), read once per box. The flow advances in the box's
// own update, so the whole-app pause holds typing, holds and the fade; the
// voice goes on. Typing only moves the content label's visible-character
// count: no text is laid out again while a line types. Main thread only.

#include "runtime/Control.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/NinePatch.h"
#include "runtime/Signal.h"
#include "shell/ArtPictures.h"
#include "shell/DialogArt.h"
#include "shell/DialogLine.h"

#include <string>
#include <vector>

namespace tlw {

class DialogSystem : public Control {
public:
    static constexpr double CHARS_PER_SEC = 30;
    static constexpr double MIN_TYPING_TIME = 0.02; // seconds
    static constexpr double VOICE_EXTRA_MAX_MS = 12000;
    static constexpr double FADE_TIME = 0.3; // seconds
    static constexpr const char* DEFAULT_CHARACTER = "Miss RUD";

    explicit DialogSystem(std::string name = "dialog");

    void start_flow(const std::vector<DialogLine>& lines);
    void stop();
    void skip();
    void advance();
    bool is_running() const { return m_running; }
    int line_index() const { return m_line; }
    Signal<> flow_finished;

    void set_theme_id(const std::string& id);
    const std::string& get_theme_id() const { return m_theme_id; }
    const DialogTheme& current_theme() const { return m_art.theme(m_theme_id); }
    void set_portrait_enabled(bool on);
    bool portrait_enabled() const { return m_portrait_enabled; }

    // The UI root the box reads its art from (evaluated at each call).
    static std::string resolve_ui_root(App& app);

    Rect body_rect() const { return m_panel; }
    const std::string& body_texture_path() const { return m_frame_path; }
    const BodyRecipe& body_recipe() const { return m_recipe; }
    Label* content_label() const { return m_content; }
    Label* name_label() const { return m_name; }
    ImageRect* portrait() const { return m_portrait; }
    ImageRect* name_plate() const { return m_plate; }
    ImageRect* frame_picture() const { return m_frame_plain; }
    NinePatch* frame_nine_patch() const { return m_frame_nine; }
    Control* click_catcher() const { return m_catcher; }

protected:
    void on_enter() override;
    void on_exit() override;
    void on_update(double dt) override;

private:
    enum class Phase { IDLE, TYPING, HOLDING, FADING };

    void build_parts();
    void apply_theme();
    void layout();
    void begin_line(size_t index);
    void finish_line();
    void finish_flow();
    void end_quietly();
    std::string picture_path(const std::string& root, const std::string& file) const;

    std::vector<DialogLine> m_lines;
    uint64_t m_generation = 0;
    bool m_running = false;
    int m_line = -1;
    bool m_advance = false;
    Phase m_phase = Phase::IDLE;
    double m_phase_time = 0; // seconds in the current phase
    double m_typing_time = 0;
    int m_text_length = 0;
    int64_t m_utterance = 0;
    float m_fade_from = 1;

    std::string m_theme_id = DialogArt::DEFAULT_THEME;
    DialogArt m_art;
    bool m_portrait_enabled = false;
    std::string m_frame_path;
    BodyRecipe m_recipe;
    Rect m_panel;
    Vec2 m_laid_out_size;
    ArtPictures m_pictures;

    ImageRect* m_portrait = nullptr;
    ImageRect* m_frame_plain = nullptr;
    NinePatch* m_frame_nine = nullptr;
    ImageRect* m_plate = nullptr;
    Label* m_name = nullptr;
    Label* m_content = nullptr;
    Control* m_catcher = nullptr;
};

} // namespace tlw
