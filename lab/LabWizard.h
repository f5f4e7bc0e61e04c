#pragma once
// LabWizard (`lab_wizard`): the data-collection wizard, a full-screen element
// that the action lab lays over itself. A collector enters a name and is led
// through STEPS one at a time: a demonstration loops behind the step card,
// the action lab's judges count live while the collector moves (the dim
// layer and card give way to a top bar with the count line), and a
// confirmation card asks how many repetitions were real and how many counts
// were false. Each logged step writes an annotation into the outbox with its
// recordings; finishing writes the session record, sweeps the recordings
// folder and drains the outbox. Leaving removes the wizard with its queue,
// its pack and their tasks; the action lab stays as it is.
//
// The wizard drives the action lab only through WizardLab. Its own
// LabUploader (a child, so the last good base carries over) does every
// sweep and drain; its TutorialPack (a child) downloads and unpacks the
// demonstrations. Times come from the Clock it is given. Main thread only;
// the count line is refreshed every frame only while performing.

#include "lab/CollectionSession.h"
#include "lab/LabUploader.h"
#include "lab/TutorialPack.h"
#include "lab/WizardLab.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "runtime/Control.h"
#include "runtime/Task.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tlw {

class Button;
class Label;
class LineEdit;
class RoundedPanel;
class SpinBox;
class TutorPlayer;

struct WizardStep {
    std::string_view key; // the action lab's action key
    std::string_view demo; // the demonstration's name; "" for none
    std::string_view hint;
};

struct LabWizardSetup {
    std::filesystem::path private_data;
    HttpSettings http; // for the queue and the pack download
    Clock clock = Clock::system();
    std::function<std::string()> device_id; // unset: DeviceInfo::unique_id
    std::function<std::string()> model_name; // unset: DeviceInfo::model_name
    double download_timeout_seconds = 300;
    double progress_seconds = 0.3;
    double left_wait_seconds = 0.8; // how long "files waiting" stays after a step
};

class LabWizard : public Control {
public:
    static constexpr int REP_TARGET = CollectionSession::REP_TARGET;
    static constexpr float CARD_WIDTH = 860;
    static constexpr float CARD_TOP = 40;
    static constexpr float BAR_WIDTH = 1120;
    static constexpr float BAR_TOP = 10;
    static constexpr Color DIM_COLOR { 13, 15, 20, 255 }; // (0.05, 0.06, 0.08)
    static constexpr float DIM_OPACITY = 0.93f;
    static constexpr Color TITLE_COLOR { 255, 150, 40, 255 };
    static constexpr std::array<WizardStep, 19> STEPS { {
        { "flying", "Flying", "雙臂側平舉，像鳥一樣上下拍動" },
        { "arm_curl", "ArmCurl", "手臂放下，前臂向上彎舉到高過肩膀，再放下" },
        { "clam", "Clam", "雙臂向兩側張開，再於胸前合攏" },
        { "wheel", "ArmCircle", "雙手像握方向盤，向左向右轉動畫圈" },
        { "raise_left", "ShoulderFlexRaise", "左手臂伸直，向前上方高舉過頭，再放下" },
        { "raise_right", "ShoulderFlexRaise", "右手臂伸直，向前上方高舉過頭，再放下" },
        { "push_out_2d", "PushOut", "雙手於胸前向前推出，再收回" },
        { "pull_in_2d", "PullIn", "雙手向前伸直，再用力拉回身體" },
        { "archer_2d", "Archer", "一手向前持弓，另一手拉弓弦到臉頰再放開" },
        { "swimming_2d", "Swimming", "蛙式：雙手在胸前併攏向前伸，再向兩側划開" },
        { "forearm_roll_left", "ShoulderIER", "左手肘彎 90 度、上臂貼身不動，前臂像雨刷一樣向外掃再掃回來" },
        { "forearm_roll_right", "ShoulderIER", "右手肘彎 90 度、上臂貼身不動，前臂像雨刷一樣向外掃再掃回來" },
        { "heart_hands", "", "雙手高舉，在頭頂上方比出一個愛心" },
        { "punch_alt", "", "雙拳收在腰間，左右手輪流向前出拳" },
        { "overhead_alt", "AbductionOverhead", "雙手輪流舉高過頭頂，像交替摸天花板" },
        { "arm_swing", "", "像走路一樣，雙臂前後交替擺動" },
        { "squat", "Squat", "【請退後讓全身入鏡】站直後屈膝下蹲，再站起來" },
        { "squat_up", "SquatUp", "【全身入鏡】從蹲姿用力站起來" },
        { "stepping", "Stepping", "【全身入鏡】原地踏步，膝蓋抬高" },
    } };

    // What a card shows; the caller attaches the buttons' handlers after.
    struct CardMode {
        std::string title;
        std::string hint;
        std::string message;
        std::string main;
        std::string second;
        bool boxes = false;
        bool finish = false;
    };

    enum class Phase { NAME, PREPARING, DOWNLOAD, DOWNLOAD_FAILED, STEP, PERFORMING, CONFIRM, ADVANCING, FINISHING, DONE };

    // `lab` is the action lab that adds the wizard as its child and outlives it.
    LabWizard(WizardLab& lab, LabWizardSetup setup);
    ~LabWizard() override;

    // A typed name trimmed, with every blank as "_".
    static std::string normalised_name(std::string_view typed);
    // 1 to 32 of a-z, A-Z, 0-9, "_", "-", ".".
    static bool is_good_name(std::string_view name);

    // The card's buttons and the top bar's, as a user presses them.
    void press_start();
    void leave();
    void finish_performing();
    void finish_session();

    Phase phase() const { return m_phase; }
    int step_index() const { return m_step; }
    bool is_performing() const { return m_performing; }
    const std::string& collector() const { return m_collector; }
    const CollectionSession& session() const { return m_session; }
    std::filesystem::path tutor_root() const;

    Control& dim_layer() { return *m_dim; }
    RoundedPanel& card() { return *m_card; }
    const Label& title() const { return *m_title; }
    const Label& hint() const { return *m_hint; }
    const Label& message() const { return *m_message; }
    LineEdit* name_field() const { return m_name; }
    SpinBox& expected_box() { return *m_expected; }
    SpinBox& false_box() { return *m_false; }
    Button& main_button() { return *m_main; }
    Button& second_button() { return *m_second; }
    Button& finish_button() { return *m_finish; }
    Control& top_bar() { return *m_bar; }
    const Label& count_line() const { return *m_count; }
    Button& done_button() { return *m_done; }
    TutorPlayer& tutor() { return *m_tutor; }
    LabUploader& uploader() { return *m_uploader; }
    TutorialPack& pack() { return *m_pack; }

protected:
    void on_enter() override;
    void on_update(double dt) override;

private:
    void build();
    void show_card(const CardMode& mode);
    void layout_card();
    void set_message(const std::string& text);
    std::string display_name(std::string_view key) const;
    std::string count_text() const;

    void show_name_card();
    Task<void> prepare();
    void start_steps();
    void next_step();
    void begin_performing();
    void show_confirmation();
    void advance(int expected, int false_fires);
    Task<void> drain_after_step();
    void log_action(int expected, int false_fires);
    Task<void> upload_at_finish();
    void show_done(const LabUploader::DrainResult& result);
    std::string now_text() const;

    WizardLab& m_lab;
    LabWizardSetup m_setup;
    Phase m_phase = Phase::NAME;
    int m_step = -1;
    std::string m_collector;
    CollectionSession m_session;
    bool m_performing = false;

    Control* m_dim = nullptr;
    TutorPlayer* m_tutor = nullptr;
    RoundedPanel* m_card = nullptr;
    Label* m_title = nullptr;
    Label* m_hint = nullptr;
    LineEdit* m_name = nullptr;
    Label* m_message = nullptr;
    Control* m_boxes = nullptr;
    SpinBox* m_expected = nullptr;
    SpinBox* m_false = nullptr;
    Button* m_main = nullptr;
    Button* m_second = nullptr;
    Button* m_finish = nullptr;
    Control* m_bar = nullptr;
    Label* m_count = nullptr;
    Button* m_done = nullptr;
    LabUploader* m_uploader = nullptr;
    TutorialPack* m_pack = nullptr;
};

} // namespace tlw
