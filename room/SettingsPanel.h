#pragma once
// SettingsPanel: the pre-game panel the game room opens for a picked topic.
// It slides in from the left over the whole room (0.6 s), repeats the room's
// header and category column, names the topic with its description line and
// offers the body view, the play time in nine notches, the number of players,
// the target joints on a body figure (Touch and Over games) and, behind an
// icon, the intensity and judgement rows of its IntensityPanel. Go (Start)
// writes the choice into GS, stores the topic's multipliers and the judge's
// degrees, and emits `start_pressed`; Back emits `back_pressed` and writes
// nothing. It takes every pointer event over the screen. Main thread only.
//
// Every opening reads GS, the intensity store and the judge tuning afresh;
// nothing is written before Start except max_user under the single-player
// rule (a connected sensor with one person slot).

#include "room/TopicRecord.h"
#include "runtime/Control.h"
#include "runtime/Signal.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class GS;
class IntensityPanel;
class Label;
struct IntensityCapability;
class SwitchButton;
class TLWSlider;

class SettingsPanel : public Control {
public:
    static constexpr std::array<double, 9> TIME_NOTCHES { 30, 45, 60, 120, 240, 360, 600, 1200, 3600 };
    static constexpr int TIME_DEFAULT_INDEX = 2;
    static constexpr float TRACK_X = 550;
    static constexpr float TRACK_W = 500;
    static constexpr float ROW_PITCH = 51;
    static constexpr float TIME_ROW_Y = 495;
    static constexpr float HANDLE_PX = 42;
    static constexpr float VALUE_POS_X = -570;
    static constexpr float VALUE_RECT_W = 160;
    static constexpr float VALUE_PIVOT_X = 0.4f;
    static constexpr float TITLE_RECT_W = 160;
    static constexpr float TITLE_PIVOT_X = 2.0f;
    static constexpr float TITLE_W = 250;
    static constexpr float VALUE_W = 130;
    static constexpr float ROW_TOGGLE_X = 584;
    static constexpr float ROW_TOGGLE_STEP = 280;
    static constexpr Vec2 JOINT_BOX_POS { 1020, 546 };
    static constexpr float JOINT_BOX_SIZE = 400;
    static constexpr float TAXONOMY_DROP = 0.62f;
    static constexpr float TAXONOMY_FONT_RATIO = 0.52f;
    static constexpr double SLIDE_IN_SEC = 0.6;
    static constexpr double SLIDE_OUT_SEC = 0.45;

    // A switch of the body figure: the joint's index, its place as a fraction
    // of the figure box and its label (none for the left side).
    struct JointSwitch {
        int index;
        Vec2 position;
        std::string_view label_key;
        std::string_view label_fallback;
    };
    static const std::array<JointSwitch, 14>& JOINTS();

    SettingsPanel();
    ~SettingsPanel() override;

    // Builds the panel for the topic and slides it in (or puts it in place at once).
    void open(const TopicRecord& t, int act, bool slide = true);
    // Slides the panel out and frees it; writes nothing.
    void close();

    Signal<> start_pressed;
    Signal<> back_pressed;

    // The translated text, or the fallback when it is empty or the key.
    static std::string T(App& app, std::string_view key, std::string_view fallback);
    static float value_label_x() { return TRACK_X + TRACK_W + VALUE_POS_X - VALUE_PIVOT_X * VALUE_RECT_W; }
    static float title_right_x() { return TRACK_X - TITLE_PIVOT_X * TITLE_RECT_W + TITLE_RECT_W; }
    // 30 and 60 in seconds; above 60 in whole minutes (halves away from zero).
    static std::string fmt_duration(App& app, int total_seconds);

    // The judge of the topic's action ("" for collision games and actions without one).
    std::string zyib_action() const;
    // Which intensity knobs the topic's program supports.
    IntensityCapability capability() const;

    // The steps of Start, one by one.
    void _apply_intensity_to_gs();
    void _apply_action_tuning();
    int64_t _calc_joints() const;
    void _set_cam(int value);
    void _on_start();

    // Opens the intensity rows when the game offers one; false otherwise.
    bool open_intensity_rows();

    const TopicRecord& topic() const { return m_topic; }
    int action_int() const { return m_act; }
    int cam_mode() const { return m_cam_mode; }
    TLWSlider* time_slider() const { return m_time_slider; }
    TLWSlider* user_slider() const { return m_user_slider; }
    Label* time_value() const { return m_time_value; }
    Label* user_value() const { return m_user_value; }
    Label* title_label() const { return m_title_label; }
    Label* taxonomy_label() const { return m_taxonomy_label; }
    const std::map<int, SwitchButton*>& joint_toggles() const { return m_joint_toggles; }
    const std::map<int, SwitchButton*>& cam_switches() const { return m_cam_switches; }
    IntensityPanel* intensity() const { return m_intensity; }

private:
    GS& gs() const;
    void build();
    void build_back_button();
    void build_heading();
    void build_body_view_row();
    void build_time_row();
    void build_players_row();
    void build_body_figure();
    void build_go_button();
    void build_intensity();
    void build_user_caption();
    void _slider_skin(TLWSlider& slider);
    Control& art_button(const std::string& name, const std::string& art, Rect box);
    Label& row_label(const std::string& name, const std::string& text, Rect box, int font, HAlign align);

    TopicRecord m_topic;
    int m_act = -1;
    int m_cam_mode = 1;
    bool m_built = false;
    bool m_closing = false;
    Label* m_title_label = nullptr;
    Label* m_taxonomy_label = nullptr;
    Label* m_time_value = nullptr;
    Label* m_user_value = nullptr;
    TLWSlider* m_time_slider = nullptr;
    TLWSlider* m_user_slider = nullptr;
    std::map<int, SwitchButton*> m_joint_toggles;
    std::map<int, SwitchButton*> m_cam_switches;
    IntensityPanel* m_intensity = nullptr;
};

} // namespace tlw
