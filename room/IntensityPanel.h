#pragma once
// IntensityPanel: the collapsible advanced rows of the settings panel. A
// 72 x 72 menu icon opens and closes up to six rows that continue the
// settings panel's column (play time, players) downwards:
//   - three intensity rows (spawn frequency, target count, target size), each
//     a slider over the five intensity steps, offered by the game's
//     capability record;
//   - three judgement rows offered by the game's judge: the cue-sound switch
//     (every judge but a wheel judge) and, for a judge tunable in degrees
//     whose parameters are at hand, the entry-angle and motion-range sliders
//     inside its tuning band, the latter followed by a plain-words hint.
// Shown rows fill the slots under the players row without gaps. The panel
// stores nothing: its host seeds it and reads values() and action_values()
// on Go. It covers its parent and lets the pointer through everywhere but
// on its icon, sliders and switch. Built once, after it is in the tree.

#include "game/TProgram.h"
#include "runtime/Control.h"
#include "runtime/Signal.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class BaseButton;
class ImageRect;
class Label;
class SwitchButton;
class TLWSlider;

// The three multipliers under the names of the session record.
struct IntensityValues {
    double intensity_freq = 1.0;
    double intensity_number = 1.0;
    double intensity_scale = 1.0;
    bool operator==(const IntensityValues&) const = default;
};

// What the judgement rows say: the two degrees, the cue-sound switch, and
// whether both degree rows were offered.
struct ActionValues {
    double enter = 0.0;
    double delta = 0.0;
    bool cue_sound = true;
    bool has_range = false;
    bool operator==(const ActionValues&) const = default;
};

// One row of the panel and every element it is drawn with.
struct IntensityRow {
    std::string key;
    std::string cap; // the capability flag of an intensity row
    std::string kind; // "intensity", "switch" or "deg"
    std::string gate; // judgement rows: "coachable" or "tunable"
    std::string param; // "enter", "delta" or ""
    std::string title;
    TLWSlider* slider = nullptr;
    SwitchButton* toggle = nullptr;
    Label* head = nullptr;
    std::vector<Control*> nodes;
    std::vector<float> offsets; // each node's y from the row's base line
    bool available = false;
    Label* lo_lbl = nullptr;
    Label* hi_lbl = nullptr;
    ImageRect* badge = nullptr;
    Label* hint = nullptr;
};

class IntensityPanel : public Control {
public:
    static constexpr float ROW0_Y = 495.0f;
    static constexpr float ROW_PITCH = 51.0f;
    static constexpr float TRACK_X = 550.0f;
    static constexpr float TRACK_W = 500.0f;
    static constexpr float LABEL_X = 140.0f;
    static constexpr float LABEL_W = 330.0f;
    static constexpr Rect ICON_RECT { 426.0f, 866.0f, 72.0f, 72.0f };
    static constexpr float SWITCH_PX = 44.0f;
    static constexpr float HINT_BADGE = 36.0f;
    static constexpr Color HEADING_COLOR { 64, 51, 38, 255 };
    static constexpr Color END_LABEL_COLOR { 128, 115, 102, 255 };
    static constexpr Color HINT_COLOR { 115, 97, 77, 255 };
    static constexpr Color ICON_FALLBACK_COLOR { 237, 148, 41, 242 };

    struct RowSpec {
        const char* key;
        const char* flag; // capability flag, or the judgement row's gate
        const char* kind;
        const char* param;
        const char* heading_key;
        const char* fallback;
    };
    static constexpr std::array<RowSpec, 3> ROW_SPEC = { {
        { "intensity_freq", "b_freq", "intensity", "", "setting/intensity_freq", "生成頻率" },
        { "intensity_number", "b_target_count", "intensity", "", "setting/intensity_count", "目標數量" },
        { "intensity_scale", "b_target_size", "intensity", "", "setting/intensity_size", "目標大小" },
    } };
    static constexpr std::array<RowSpec, 3> ACTION_ROW_SPEC = { {
        { "coach_sound", "coachable", "switch", "", "setting/coach_hints", "動作提示" },
        { "action_enter", "tunable", "deg", "enter", "setting/action_enter", "起式角" },
        { "action_delta", "tunable", "deg", "delta", "setting/action_delta", "動作幅度" },
    } };

    using SliderSkin = std::function<void(TLWSlider&)>;

    IntensityPanel();

    // The translation of `key` in the current locale, else the built-in word
    // table, else `fallback`.
    static std::string T(App* app, std::string_view key, std::string_view fallback);

    // Builds the six rows and the icon, then offers nothing. `skin` restyles
    // every slider (may be empty); `initial` seeds the intensity sliders.
    void build(SliderSkin skin, IntensityValues initial);
    // Which intensity rows are offered; closes the panel.
    void set_available(const IntensityCapability& capability);
    void set_available(bool all);
    // Which judgement rows are offered for `judge`, with its parameters
    // (ActionTuning's pack, {} when none); sets the degree tracks; closes.
    void set_action_rows(const std::string& judge, const nlohmann::json& params = nlohmann::json::object());
    bool row_available(std::string_view key) const;

    // Opens (only when something is offered) or closes; always emits toggled_open.
    void set_open(bool open);
    void toggle();
    void hide_panel();

    // Puts each intensity slider on the step nearest its value, offered or not.
    void set_values(double freq, double number, double scale);
    // The step of each offered intensity row, 1.0 for the others.
    IntensityValues values() const;
    ActionValues action_values() const;
    void set_action_values(double enter, double delta, bool cue_sound);
    // Moves an offered slider row as a pointer at `fraction` of its track would.
    void drag_action(std::string_view key, double fraction);

    bool available() const { return m_available; }
    bool is_open() const { return m_open; }
    const IntensityCapability& capability() const { return m_capability; }
    const std::string& action_name() const { return m_action_name; }
    bool action_available() const { return m_action_available; }
    const nlohmann::json& band() const { return m_band; }
    const std::string& band_unit() const { return m_band_unit; }
    const std::vector<IntensityRow>& rows() const { return m_rows; }
    const IntensityRow* row(std::string_view key) const;
    BaseButton* menu_icon() const { return m_icon; }

    Signal<bool> toggled_open;

private:
    IntensityRow* find_row(std::string_view key);
    void build_row(const RowSpec& spec, bool intensity, double initial);
    Label& add_label(const std::string& name, float x, float width, int font, HAlign align, Color color);
    void build_icon();
    void place_row(IntensityRow& row, int visible_index);
    void refresh_readout(IntensityRow& row);
    void refresh_hint();
    void set_degree_track(IntensityRow& row, double lo, double hi, double value);
    void update_icon();
    std::string degree_text(double degrees) const;

    SliderSkin m_skin;
    std::vector<IntensityRow> m_rows;
    BaseButton* m_icon = nullptr;
    IntensityCapability m_capability;
    bool m_available = false;
    bool m_open = false;
    std::string m_action_name;
    bool m_action_available = false;
    nlohmann::json m_band = nlohmann::json::object();
    std::string m_band_unit;
    std::string m_on_word;
    std::string m_off_word;
};

} // namespace tlw
