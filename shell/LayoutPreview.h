#pragma once
// LayoutPreview: the developer tool that shows how one game's per-game
// program lays out its targets on the 1920x1080 canvas and photographs it.
// It uses no global service: it reads its own arguments (`game_id=`,
// `no_shot`, `clean`), the program from its fixed folder, decodes its
// pictures itself (cached by name) and saves screenshots through the App.
// Layers, bottom to top: background pictures, targets, dot bursts,
// foreground pictures, the score and information labels, the cursor. It
// fills the guest definition's placement grid with a batch of targets, moves
// a cursor that touches them and counts the score; with screenshots on it
// saves "a_layout" at 3.0 s, "b_risen" 2.5 s later, then lets the cursor
// touch and saves "c_scored" 1.8 s later and quits; in clean mode it saves
// "clean" at 0.8 s and quits. Random numbers come from one generator seeded
// with 12345, so a program gives the same layout on every run.

#include "platform/Rng.h"
#include "runtime/Control.h"
#include "runtime/Task.h"
#include "shell/LayoutProgram.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class ImageRect;
class Label;
class LayoutTarget;
class Texture;

struct LayoutPreviewSetup {
    std::vector<std::string> arguments; // the program's own arguments
    std::filesystem::path programs; // one <game id>.json per game
    std::filesystem::path media; // <game id>/textures/*.png and <game id>/audio/*.ogg
    std::filesystem::path shots; // made at start when missing

    // The arguments of this process and the folders beside the executable:
    // data/Setting/TRILLOWEN, data/extracted and data/shots/layout.
    static LayoutPreviewSetup beside_executable();
};

class LayoutPreview : public Control {
public:
    static constexpr const char* KEY = "main";
    static constexpr const char* DEFAULT_GAME = "03Lantern";
    static constexpr std::uint64_t SEED = 12345;
    static constexpr double FIRST_SHOT_SECONDS = 3.0;
    static constexpr double SECOND_SHOT_SECONDS = 2.5;
    static constexpr double THIRD_SHOT_SECONDS = 1.8;
    static constexpr double CLEAN_SHOT_SECONDS = 0.8;
    static constexpr float CURSOR_STEP = 0.12f; // of the remaining distance per frame
    static constexpr Vec2 PARKED { 0.88f * 1920.0f, 0.16f * 1080.0f };

    explicit LayoutPreview(LayoutPreviewSetup setup);
    ~LayoutPreview() override;

    const std::string& game_id() const { return m_game_id; }
    bool is_loaded() const { return m_program.has_value(); }
    const std::optional<LayoutProgram>& program() const { return m_program; }
    const LayoutGrid& grid() const { return m_grid; }
    int score() const { return m_score; }
    int alive_targets() const;
    std::vector<const LayoutTarget*> targets() const;
    bool has_cursor() const { return m_cursor != nullptr; }
    Vec2 cursor_position() const { return m_cursor_at; }
    const Label& score_label() const { return *m_score_label; }
    const Label& info_label() const { return *m_info; }
    // The screenshot file of a tag: <shots>/<game id>_<tag>.png.
    std::filesystem::path shot_path(const std::string& tag) const;

protected:
    void on_enter() override;
    void on_update(double dt) override;

private:
    bool load();
    void build();
    void place_batch();
    void place_target(Vec2 cell);
    void move_cursor();
    void touch();
    std::shared_ptr<Texture> picture(const std::string& name);
    std::uint32_t next_int() { return m_rng.next_u32(); }
    double next_real() { return static_cast<double>(m_rng.next_u32()) / 4294967296.0; }
    Task<void> automatic_capture();
    Task<void> clean_capture();
    Task<void> shoot(std::string tag);

    LayoutPreviewSetup m_setup;
    std::string m_game_id = DEFAULT_GAME;
    bool m_no_shot = false;
    bool m_clean = false;
    bool m_started = false;
    std::optional<LayoutProgram> m_program;
    LayoutGrid m_grid;
    Rng m_rng { SEED };
    int m_score = 0;
    double m_since_batch = 0;
    bool m_touch_allowed = false;
    std::map<std::string, std::shared_ptr<Texture>> m_textures;

    Control* m_background = nullptr;
    Node* m_targets = nullptr;
    Node* m_bursts = nullptr;
    Control* m_foreground = nullptr;
    Label* m_score_label = nullptr;
    Label* m_info = nullptr;
    ImageRect* m_cursor = nullptr;
    Vec2 m_cursor_box;
    Vec2 m_cursor_at { 960, 540 };
};

} // namespace tlw
