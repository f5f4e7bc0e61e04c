#pragma once
// ActionLabScreen: the laboratory build's bench for the sensing core's
// exercise judges (screen key "vazudiziv"). The developer picks an action;
// its judges are subscribed side by side as lanes and counted live from the
// action-event channel, tuned in percent or degrees, watched in the probe
// rows, and the movement is recorded into motion recording files. On entry
// it waits (every 0.3 s, without end) for the hosted core's judgeable list,
// or gives way to an external provider after 3.3 s. In test mode a smoke run
// chooses flying and push_out, saves two screenshots, writes the quit report
// and ends the app with 0.
//
// Per frame: one body sample and grip reading, at most one recording line,
// the grip panel, the probe rows every 0.1 s and the fps line, lane rates and
// depth panel every 0.5 s. "📤 上傳" opens the upload dialog (layer 80) over
// a lab upload queue of its own. On Android the laboratory build clears the
// game content a product build left behind, at the end of the first frame.

#include "lab/FpsLine.h"
#include "lab/LabLane.h"
#include "lab/RunningRecording.h"
#include "lab/TestSegment.h"
#include "lab/WizardLab.h"
#include "platform/HttpClient.h"
#include "runtime/Control.h"
#include "runtime/Task.h"
#include "sensing/ZysbSource.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tlw {

class AudioPlayer;
class Button;
class DepthPanel;
class GripPanel;
class LabUploader;
class LabWizard;
class UploadDialog;
class Label;
class MatteView;
class ProbeRows;
class SensorHost;
class SkeletonView;
class SolidRect;
class TuningControls;
class ZDirectionCheck;
struct ActionEvent;

struct ActionLabSetup {
    LabClock clock = LabClock::system();
    std::filesystem::path private_data;
    std::filesystem::path resources;
    bool test_mode = false;
    // The content purge runs only on Android in the laboratory build.
    bool android = false;
    bool laboratory_build = false;
    // The device's name, proposed as the collector when lab.cfg names none;
    // when unset, `_android_name` of the OpsBeacon service (when it exists).
    std::function<std::string()> device_name;
    // The upload queue's HTTP client settings.
    HttpSettings upload_http;
};

class ActionLabScreen : public Control, public WizardLab {
public:
    static constexpr std::string_view KEY = "vazudiziv";
    static constexpr double JUDGE_POLL_SECONDS = 0.3;
    static constexpr double EXTERNAL_AFTER_SECONDS = 3.0;
    static constexpr double PROBE_PERIOD = 0.1;
    static constexpr double STATS_PERIOD = 0.5;
    static constexpr float PANEL_X = 1520;
    static constexpr Color CHOSEN_COLOR { 255, 140, 0, 255 };

    explicit ActionLabScreen(ActionLabSetup setup);
    ~ActionLabScreen() override;

    // The lanes of an action: its own judge, then "_v3" or "_v2" when the
    // catalogue lists it, else "_2d" for the four depth actions.
    static std::vector<std::string> lanes_for(const std::string& action, const std::vector<std::string>& catalogue);

    // WizardLab.
    std::string cname(std::string_view key) const override;
    void select(const std::string& action) override;
    nlohmann::json wizard_counts() const override;
    void save_recording() override;
    std::vector<std::string> wizard_take_recordings() override;

    // "✕ 離開": seals, writes the quit report and ends the app with 0.
    void leave();
    void toggle_segment();
    void dump_report();
    // "📤 上傳": seals the recording, sweeps it into the outbox and opens the dialog.
    void open_upload();
    // "📋 收證模式": seals the recording and lays the data-collection wizard over the screen.
    void open_wizard();

    const std::string& selected() const { return m_selected; }
    const std::vector<LabLane>& lanes() const { return m_lanes; }
    const std::vector<std::string>& available() const { return m_available; }
    const std::vector<std::string>& lab_subscribed() const { return m_lab_subscribed; }
    bool external_mode() const { return m_external_mode; }
    std::string button_label(const std::string& action) const;
    const std::string& hint_text() const;
    const RunningRecording& recording() const { return *m_recording; }
    TuningControls& tuning() { return *m_tuning; }
    const FpsLine& fps_line() const { return *m_fps; }
    DepthPanel& depth_panel() { return *m_depth; }
    ZDirectionCheck& z_check() { return *m_z_check; }
    ProbeRows& probe_rows() { return *m_probes; }
    const Label& status_label() const { return *m_status; }
    Button& segment_button() { return *m_segment_button; }
    SolidRect& flash() { return *m_flash; }
    GripPanel& grip_panel() { return *m_grip_panel; }
    const Control& right_panel() const { return *m_panel; }
    // The open upload dialog and its queue; null while none is open.
    UploadDialog* upload_dialog() const { return m_dialog.get(); }
    LabUploader* uploader() const { return m_uploader.get(); }
    // The open wizard; null while none is open.
    LabWizard* wizard() const { return m_wizard.get(); }

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    void build();
    void build_panel();
    void repaint_buttons();
    void set_lanes(const std::vector<std::string>& names);
    void resubscribe_lanes();
    void on_action_event(const ActionEvent& event);
    void feedback();
    void refresh_probe();
    void refresh_stats(double frame_seconds);
    void load_click();
    void close_upload();
    void purge_content();
    std::string proposed_collector() const;
    Vec2 grip() const;
    std::vector<LaneCounts> lane_counts() const;
    std::string local_time_text() const;
    Task<void> after_core();
    Task<void> smoke_run();

    ActionLabSetup m_setup;
    SensorHost* m_host = nullptr;
    std::unique_ptr<ZysbSource> m_source;
    std::unique_ptr<RunningRecording> m_recording;
    TestSegment m_segment;
    std::string m_selected;
    std::vector<LabLane> m_lanes;
    std::vector<std::string> m_available;
    std::vector<std::string> m_lab_subscribed;
    bool m_external_mode = false;
    bool m_built = false;
    bool m_purge_due = false;
    struct ActionButton {
        Button* button = nullptr;
        Label* text = nullptr;
        std::string label;
    };
    std::map<std::string, ActionButton> m_buttons;
    std::vector<Control*> m_lane_rows;
    MatteView* m_matte = nullptr;
    SkeletonView* m_skeleton = nullptr;
    SolidRect* m_flash = nullptr;
    FpsLine* m_fps = nullptr;
    DepthPanel* m_depth = nullptr;
    ZDirectionCheck* m_z_check = nullptr;
    ProbeRows* m_probes = nullptr;
    Label* m_status = nullptr;
    Label* m_hint = nullptr;
    Control* m_panel = nullptr;
    TuningControls* m_tuning = nullptr;
    Button* m_segment_button = nullptr;
    GripPanel* m_grip_panel = nullptr;
    Weak<UploadDialog> m_dialog;
    Weak<LabUploader> m_uploader;
    Weak<LabWizard> m_wizard;
    AudioPlayer* m_click = nullptr;
    WorldJoints m_joints {};
    double m_probe_timer = 0;
    double m_stats_timer = 0;
    int m_stats_frames = 0;
    double m_stats_seconds = 0;
    std::string m_fingerprint;
};

} // namespace tlw
