#pragma once
// TutorPlayer: a looping demonstration of an exercise movement, one picture
// swapped frame by frame, 0.9 of the control's height and centred. Its media
// come from the UI art pack: a classic clip (tutorial/<action>/<action>_NNN.png,
// listed in tutorial/manifest.json with its frame rate and optional timing)
// or a PT flip-book (pages under tutorial_pt/, listed in the manifest or found
// by their names). The manifest is read once per player, at the first
// show_action. Every frame of a clip is decoded before it begins (through
// Assets' cache when the App has one, else a cache of the player's own), so
// stepping waits for no file and allocates nothing; the picture's texture is
// swapped only when the frame changes.
//
// Stepping and the fly-out run in the player's update, so the whole-app pause
// holds them. Names from the pack (actions, listed pages) must be plain file
// names; a bad one counts as missing media. Main thread only.

#include "runtime/Control.h"
#include "runtime/ImageRect.h"
#include "shell/ArtPictures.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tlw {

class TutorPlayer : public Control {
public:
    static constexpr float TOUR_SCALE = 0.9f;
    static constexpr double PT_INTERVAL = 0.8; // seconds a page
    static constexpr double FLY_EXIT_TIME = 2.0; // seconds
    static constexpr double DEFAULT_FPS = 29.0;

    explicit TutorPlayer(std::string name = "tutor");

    // The UI root to read from; empty: resolve_ui_root(). Set it before show_action.
    std::string ui_root;

    void show_action(const std::string& action);
    void hide_tutor(bool exit_fly = false);
    bool is_showing() const { return m_showing; }
    void advance_time(double seconds) { step(seconds); }

    const std::string& play_mode() const { return m_mode; } // "classic", "pt" or ""
    const std::string& resolved_action() const { return m_action; }
    int frame_count() const { return int(m_clip.frames.size()); }
    int current_frame() const;
    double loop_length() const { return m_clip.loop_length; }
    Rect sprite_rect() const { return m_picture->rect(); }
    ImageRect& picture() { return *m_picture; }
    // The texture cache used without the Assets service (for tests and benchmarks).
    size_t private_cache_size() const { return m_pictures.cached(); }

    static std::string resolve_ui_root(App& app);

protected:
    void on_enter() override;
    void on_update(double dt) override;

private:
    struct Clip {
        std::vector<std::shared_ptr<Texture>> frames;
        std::vector<float> times; // step start, seconds into the loop
        std::vector<int32_t> sequence; // frame index per step
        double loop_length = 0;
    };

    std::string root() const;
    void read_manifest();
    bool load_classic(const std::string& name, const nlohmann::json& entry, Clip& clip);
    bool load_listed_pages(const std::string& name, const nlohmann::json& entry, Clip& clip);
    bool scan_pages(const std::string& name, Clip& clip);
    void begin(Clip clip, const char* mode, const std::string& action);
    void step(double dt);
    void show_frame();
    void layout();
    void clear_clip();
    void match_parent();

    ImageRect* m_picture = nullptr;
    nlohmann::json m_manifest = nlohmann::json::object();
    bool m_manifest_read = false;
    Clip m_clip;
    double m_clock = 0;
    size_t m_step = 0;
    int m_shown = -1;
    std::string m_mode;
    std::string m_action;
    bool m_showing = false;
    uint64_t m_generation = 0;
    bool m_flying = false;
    uint64_t m_fly_generation = 0;
    double m_fly_time = 0;
    float m_fly_from = 0;
    float m_fly_to = 0;
    Vec2 m_laid_out_size;
    ArtPictures m_pictures;
};

} // namespace tlw
