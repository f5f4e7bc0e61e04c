#pragma once
// ReplayLabScreen: the laboratory build's replay lab (screen key
// "replaylab"). Gathers the motion recordings of several folders into one
// menu, loads the chosen one, judges it again offline lane by lane and shows
// the result: a timeline of the judged events, a flat front view, a 3D
// figure and the raw joint values of the current frame, with playback and
// keys. With `shot=` it saves a screenshot of frame ⌊0.45 n⌋, logs it with
// the stat line and ends the app.
//
// The recordings browser is ReplayLabBrowser; loading and judging live in
// ReplayLabSession, which this screen owns.

#include "lab/ReplayLabBrowser.h"
#include "lab/ReplayLabPrefs.h"
#include "lab/ReplayLabPull.h"
#include "lab/ReplayLabSeen.h"
#include "lab/ReplayLabSession.h"
#include "platform/LocalClock.h"
#include "runtime/Control.h"
#include "runtime/Task.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tlw {

class Button;
class Label;
class OptionMenu;
class ReplayFigure3D;
class ReplaySkeleton2D;
class ReplayTimeline;
class ReplayLabProbes;
class ReplayLabThresholds;
class RichTextLabel;

struct ReplayLabSetup {
    // The offline judges, or none when the sensing library lacks the class.
    std::shared_ptr<zysb::ZytReplay> replay;
    std::vector<std::string> arguments;       // the user's command-line arguments
    std::filesystem::path private_data;       // motion_rec and lab.cfg
    std::filesystem::path resources;          // the packaged resources; the development tree is their parent
    std::function<LocalDateTime()> local_time; // the wall clock for confirmations; LocalClock::now when empty
};

class ReplayLabScreen : public Control {
public:
    static constexpr std::string_view KEY = "replaylab";
    static constexpr std::string_view MISSING_CLASS_LINE
        = "[ReplayLab] ZytReplay 不在（請重建 out/gd-win 並複製 zysb_gd.dll）";

    explicit ReplayLabScreen(ReplayLabSetup setup);
    ~ReplayLabScreen() override;

    // The folder list, built afresh at each scan.
    std::vector<std::string> rec_dirs() const;
    // Refills the menu from the folders and logs the scan report.
    void scan_files();
    // Loads a recording and shows its first frame.
    void load_file(const std::string& path);
    // Loads the menu's row i (what choosing it does).
    void choose_row(int index);
    void seek(int index);
    void refresh_frame();
    void toggle_playback();
    void next_group();
    void next_sort();
    void toggle_lanes();
    // Rebuilds the threshold editor for the visible lanes.
    void rebuild_params();
    // Writes the confirmed-thresholds file of the loaded recording.
    void confirm_params();

    // Seen marks. note_seen stores the loaded recording's marks (and, when
    // `confirmed`, that its thresholds were confirmed) in the seen file and
    // updates the mark of its first row; without a loaded recording it does
    // nothing. Marking appends the current frame; clearing empties the marks.
    void note_seen(bool confirmed);
    void mark_frame();
    void clear_marks();
    const ReplayLabSeen& seen() const { return m_seen; }

    // Preferences: written after every load and every change of grouping,
    // sorting or the lane toggle; never in shot mode once start-up's own
    // loads are done.
    void save_ui();
    // The folder watch: a tick every WATCH_SEC seconds outside shot mode
    // rescans (keeping the place, not announcing) when the folder
    // fingerprint changed, and does nothing while a pull runs.
    void watch_tick();
    std::string fingerprint_now() const;
    const std::string& stored_fingerprint() const { return m_folder_print; }
    // Rescans the folders; the loaded recording stays loaded and selected
    // when a row still has its path, else the first row is loaded. A net
    // gain of rows shows "＋%d 個新錄製"; otherwise `announce` shows
    // "沒有新的（共 %d）".
    void rescan_keep_place(bool announce);
    // The cloud pull (the "☁" button); a second press while one runs does nothing.
    void pull_cloud();
    bool pulling() const { return m_pull && m_pull->is_running(); }
    // The development tree root: the parent of the packaged resources.
    std::filesystem::path tree_root() const;
    const Label& new_label() const { return *m_new_label; }
    Button& cloud_button() { return *m_cloud; }

    const ReplayLabSession& session() const { return m_session; }
    ReplayLabSession& session() { return m_session; }
    const std::vector<RecordingRow>& rows() const { return m_rows; }
    OptionMenu& menu() { return *m_menu; }
    int current_frame() const { return m_idx; }
    bool playing() const { return m_playing; }
    double play_accum() const { return m_play_accum; }
    int refreshes() const { return m_refreshes; }
    int group() const { return m_group; }
    int sort() const { return m_sort; }
    bool probe_mode() const { return m_probe_mode; }
    float cam_yaw() const;
    float cam_pitch() const;
    ReplayFigure3D& figure() { return *m_skel3d; }
    const RichTextLabel& xyz() const { return *m_xyz; }
    const Label& title_label() const { return *m_title; }
    const Label& stat_label() const { return *m_stat; }
    const Label& fingerprint_label() const { return *m_fingerprint; }
    Button& lane_toggle() { return *m_lane_toggle; }
    ReplayLabProbes& probes() { return *m_probes; }
    ReplayLabThresholds& thresholds() { return *m_thresholds; }

protected:
    void on_enter() override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;
    bool on_unhandled_input(const InputEvent& event) override;

private:
    void build_ui();
    void build_top_bar();
    void build_transport();
    void panel(Rect rect, const std::string& title);
    Button& tbtn(Control& parent, const std::string& text, std::function<void()> callback, float width = 92);
    void show_labels();
    void restore_ui_prefs();
    void restore_ui();
    void arm_watch();
    void pull_done(int code, const std::string& output);
    void marks_changed();
    void show_row_mark(const std::string& path);
    void refresh_xyz(const WorldJoints& joints);
    void thresholds_changed();
    Task<void> auto_shot(std::string path);

    ReplayLabSetup m_setup;
    ReplayLabSession m_session;
    ReplayLabSeen m_seen;
    ReplayLabPrefs m_prefs;
    std::string m_folder_print;
    std::unique_ptr<ReplayLabPull> m_pull;
    std::vector<RecordingRow> m_rows;
    int m_idx = 0;
    bool m_playing = false;
    double m_play_accum = 0;
    bool m_probe_mode = false;
    int m_group = 0;
    int m_sort = 1;
    int m_refreshes = 0;
    bool m_started = false;
    std::vector<Rect> m_panels; // drawn as dark rounded rectangles

    OptionMenu* m_menu = nullptr;
    Button* m_group_button = nullptr;
    Button* m_sort_button = nullptr;
    Button* m_lane_toggle = nullptr;
    Button* m_cloud = nullptr;
    Label* m_new_label = nullptr;
    Label* m_title = nullptr;
    Label* m_stat = nullptr;
    Label* m_fingerprint = nullptr;
    ReplayTimeline* m_timeline = nullptr;
    ReplaySkeleton2D* m_skel2d = nullptr;
    ReplayFigure3D* m_skel3d = nullptr;
    RichTextLabel* m_xyz = nullptr;
    ReplayLabProbes* m_probes = nullptr;
    ReplayLabThresholds* m_thresholds = nullptr;
};

} // namespace tlw
