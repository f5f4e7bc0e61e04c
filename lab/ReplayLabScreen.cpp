/*
 * Shows one recording frame in several views at once and lets the user step, play, mark and tune
 * it. The session holds the recording, the lanes and the verdicts; m_idx is the one current frame.
 * Buttons, keys and the timeline change it through seek(), playback sets it directly, and both end
 * in refresh_frame(). That call pushes the frame to the 3D figure, the joint table and the probes,
 * while the 2D skeleton and the timeline fetch what they need through callbacks. A changed
 * threshold goes the other way: the session judges again, then the same refresh shows the result.
 */
#include "lab/ReplayLabScreen.h"

#include "lab/LabSettings.h"
#include "lab/MotionRecording.h"
#include "lab/ConfirmedThresholds.h"
#include "lab/ReplayFigure3D.h"
#include "lab/ReplayLabProbes.h"
#include "lab/ReplayLabTables.h"
#include "lab/ReplayLabThresholds.h"
#include "lab/ReplayLabViews.h"
#include "lab/ReplaySkeleton2D.h"
#include "lab/ReplayTimeline.h"
#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/InputEvent.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/OptionMenu.h"
#include "runtime/RichTextLabel.h"
#include "runtime/Tooltip.h"
#include "shell/GS.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

using T = ReplayLabTables;

constexpr float TOP_X = 20;
constexpr float TOP_Y = 14;
constexpr float TOP_W = 1880;
constexpr float TOP_H = 44;
constexpr float TOP_GAP = 18;
// The PANEL_ boxes are only painted; the widgets lie inside them by hand-set numbers. The upper
// row fills 20 to 1900 with gaps of 16: 20 + 720 + 16 = 756, and 756 + 600 + 16 = 1372. Moving a
// box means moving its inner rectangle too, and for the probes also ReplayLabProbes::RECT.
constexpr Rect PANEL_2D { 20, 74, 720, 500 };
constexpr Rect PANEL_3D { 756, 74, 600, 500 };
constexpr Rect PANEL_RAW { 1372, 74, 528, 500 };
constexpr Rect PANEL_TIMELINE { 20, 590, 1880, 150 };
constexpr Rect PANEL_PROBES { 20, 806, 1080, 258 };
constexpr Rect PANEL_THRESHOLDS { 1116, 806, 784, 258 };
// The timeline's box less 10 on each side: 20 + 10 = 30, 590 + 10 = 600, 1880 - 20 = 1860, 150 -
// 20 = 130.
constexpr Rect TIMELINE { 30, 600, 1860, 130 };
constexpr Rect VIEW_3D { 760, 104, 592, 466 };
constexpr Rect XYZ { 1384, 106, 504, 458 };
constexpr Color DIM { 110, 116, 128, 255 };
constexpr Color RED { 235, 80, 70, 255 };
constexpr Vec2 TRANSPORT { 20, 748 };
constexpr float TRANSPORT_GAP = 10;
constexpr float TRANSPORT_BREAK = 40;
constexpr float PANEL_RADIUS = 8;

constexpr ButtonColors DARK_BUTTON { { 44, 52, 70, 255 }, { 32, 38, 52, 255 }, { 70, 70, 70, 255 },
    { 255, 255, 255, 50 }, 1 };
constexpr Color AMBER { 255, 196, 80, 255 };
constexpr Color GREEN { 110, 230, 140, 255 };
constexpr Color TEXT { 226, 230, 238, 255 };

// Approximates each corner by 7 points on a quarter circle, 28 in all. The straight edges are not
// stored: they are the joins between the last point of one arc and the first of the next, so the
// corners must stay in the order top right, bottom right, bottom left, top left. The radius should
// not exceed half the shorter side, or the arcs overlap.
std::vector<Vec2> round_rect(Rect r, float radius)
{
    std::vector<Vec2> points;
    const Vec2 centers[4] = { { r.x + r.w - radius, r.y + radius }, { r.x + r.w - radius, r.y + r.h - radius },
        { r.x + radius, r.y + r.h - radius }, { r.x + radius, r.y + radius } };
    constexpr int STEPS = 6;
    for (int corner = 0; corner < 4; ++corner) {
        // The start angles are -90, 0, 90 and 180 degrees. As y grows downwards, -90 is the top of
        // the circle: corner 0 runs from the top edge to the right edge.
        const float start = float(-M_PI / 2 + corner * M_PI / 2);
        for (int i = 0; i <= STEPS; ++i) {
            const float a = start + float(M_PI / 2) * float(i) / STEPS;
            points.push_back({ centers[corner].x + radius * std::cos(a), centers[corner].y + radius * std::sin(a) });
        }
    }
    return points;
}

Label& text_label(Control& parent, const std::string& name, Rect rect, int size, Color color)
{
    auto& label = parent.add<Label>(name, "");
    label.set_rect(rect);
    label.set_font_size(size);
    label.set_text_color(color);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    return label;
}

// Compares whole arguments, so "popup" matches but "--popup" or "popup=1" does not.
bool has_flag(const std::vector<std::string>& args, std::string_view flag)
{
    return std::find(args.begin(), args.end(), flag) != args.end();
}

} // namespace

// The session gets a plain pointer to the replay that m_setup owns, so m_setup has to be
// initialised before it and outlive it. The screen also works without a replay: an error is logged
// and the setup goes on.
ReplayLabScreen::ReplayLabScreen(ReplayLabSetup setup)
    : Control(std::string(KEY))
    , m_setup(std::move(setup))
    , m_session(m_setup.replay.get())
    , m_seen(m_setup.private_data / ReplayLabSeen::FILE_NAME)
    , m_prefs(m_setup.private_data / ReplayLabPrefs::FILE_NAME)
{
    set_size({ T::W, T::H });
    set_pointer_policy(PointerPolicy::PASS_THROUGH);
    Theme theme;
    theme.text_color = TEXT;
    set_theme(theme);
    if (!m_setup.replay)
        Log::error("%s", std::string(MISSING_CLASS_LINE).c_str());
    // The order matters. scan_files() writes to the menu and the fingerprint label, so the widgets
    // must exist; it scans with m_group and m_sort and puts the marks of m_seen into the labels,
    // so preferences and marks are loaded before it.
    build_ui();
    restore_ui_prefs();
    m_seen.load();
    scan_files();
    restore_ui();
    // Every file argument that matches a row is loaded in turn, so the last match stays on screen.
    // Arguments that match no row give a negative index and are passed over.
    for (const std::string& text : ReplayLabBrowser::argument_values(m_setup.arguments, "file")) {
        const int row = ReplayLabBrowser::find_row(m_rows, text);
        if (row >= 0)
            choose_row(row);
    }
    // The first row is the fallback when nothing has supplied frames so far. With no rows at all
    // the screen stays empty, and seek(), refresh_frame() and on_update() return early.
    if (m_session.frames().empty() && !m_rows.empty())
        choose_row(0);
}

ReplayLabScreen::~ReplayLabScreen() = default;

// Does its work on the first entry only; m_started keeps a later entry from starting a second
// screenshot run or folder watch.
void ReplayLabScreen::on_enter()
{
    if (m_started)
        return;
    m_started = true;
    const GS* gs = app()->service<GS>();
    // In screenshot mode the folder watch is not armed here, and the coroutine quits the program
    // itself.
    if (gs && !gs->shot_path.empty()) {
        m_probe_mode = true;
        start(auto_shot(gs->shot_path));
        return;
    }
    // The fingerprint is taken before the watch is armed, so that the watch has a state to compare
    // with.
    m_folder_print = fingerprint_now();
    arm_watch();
}

// Gathers the folders anew on each call from four sources: the "rec" arguments, the upload folders
// under the resources, the lab settings, and the recording folder in the private data.
std::vector<std::string> ReplayLabScreen::rec_dirs() const
{
    const auto uploads = ReplayLabBrowser::upload_dirs(ReplayLabBrowser::uploads_root(m_setup.resources));
    return ReplayLabBrowser::rec_dirs(ReplayLabBrowser::argument_values(m_setup.arguments, "rec"), uploads,
        LabSettings(m_setup.private_data).rec_dirs(), m_setup.private_data / MotionRecording::FOLDER);
}

// Replaces the rows and the menu items together. Item i of the menu has to be row i of m_rows,
// since choose_row() uses the menu's index directly; a filter or a sort applied to just one of
// them would open the wrong recording.
void ReplayLabScreen::scan_files()
{
    const auto folders = rec_dirs();
    RecordingScan scan = ReplayLabBrowser::scan(folders, m_group, m_sort);
    ReplayLabBrowser::report_scan(folders, scan);
    m_rows = std::move(scan.rows);
    std::vector<std::string> labels;
    for (auto& row : m_rows) {
        row.label = ReplayLabSeen::with_mark(row.label, m_seen.mark(row.path));
        labels.push_back(row.label);
    }
    m_menu->set_items(std::move(labels));
    // The id is asked for only when the replay offers that operation. Its first 8 characters are
    // shown; a shorter id appears whole.
    if (m_setup.replay && m_setup.replay->has_operation("judgement_id"))
        m_fingerprint->set_text("判定 " + m_setup.replay->judgement_id().substr(0, 8));
}

// An index outside the rows is ignored, which covers an empty list and a row that was not found.
void ReplayLabScreen::choose_row(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return;
    m_menu->set_selected(index);
    load_file(m_rows[std::size_t(index)].path);
}

// The title is updated even when the file does not open; everything after that check is skipped,
// so the frame index, the threshold panel and the saved preferences keep their earlier state.
void ReplayLabScreen::load_file(const std::string& path)
{
    const bool opened = m_session.load_file(path);
    m_session.set_truth(m_seen.marks(path));
    m_title->set_text(m_session.title());
    if (!opened)
        return;
    // The threshold panel is rebuilt for the lanes now visible, as a new recording may bring
    // different ones.
    rebuild_params();
    m_session.refresh_stat();
    save_ui();
    // The old index belongs to the previous recording; it is reset before refresh_frame() uses it.
    m_idx = 0;
    m_stat->set_text(m_session.stat());
    refresh_frame();
}

// Callers may pass any index: with 300 frames, 310 becomes 299 and -30 becomes 0. The early return
// for an empty recording is needed because std::clamp is undefined when its upper bound, here -1,
// lies below the lower one.
void ReplayLabScreen::seek(int index)
{
    const int n = int(m_session.frames().size());
    if (n == 0)
        return;
    m_idx = std::clamp(index, 0, n - 1);
    refresh_frame();
}

void ReplayLabScreen::refresh_frame()
{
    const auto& frames = m_session.frames();
    if (frames.empty())
        return;
    ++m_refreshes;
    // Clamped again, since the session's frames can be replaced by a shorter set without m_idx
    // passing through seek().
    const ReplayFrame& frame = frames[std::size_t(std::clamp(m_idx, 0, int(frames.size()) - 1))];
    const WorldJoints& joints = frame.j;
    m_skel3d->place(joints);
    refresh_xyz(joints);
    m_probes->refresh(m_session.replay(), m_session.visible_lanes(), frame.t, frame.j);
}

void ReplayLabScreen::rebuild_params()
{
    m_thresholds->rebuild(m_session.replay(), m_session.visible_lanes());
}

// Judges again before the stat and the probes are read, so both show the new thresholds; the
// current frame stays. rebuild_params() is left out on purpose of order: this call comes from the
// threshold panel, which would then be rebuilt in the middle of its own callback.
void ReplayLabScreen::thresholds_changed()
{
    m_session.rejudge();
    m_stat->set_text(m_session.stat());
    refresh_frame();
}

void ReplayLabScreen::confirm_params()
{
    // A clock from the setup takes precedence, which lets a caller fix the time stamped on the
    // record; otherwise the local clock is read.
    const LocalDateTime now = m_setup.local_time ? m_setup.local_time() : LocalClock::now();
    const ConfirmedRecord record = ConfirmedThresholds::of(m_session, now);
    const auto folder = LabSettings(m_setup.private_data).confirmed_dir();
    const auto written = ConfirmedThresholds::write(folder, record);
    if (!written) {
        Log::warn("[ReplayLab] 定案閾值沒寫成：%s", written.error().c_str());
        return;
    }
    const std::string path = written->string();
    // Reached only after the write succeeded, and skipped for a record that names no file, as
    // there is then no recording to note.
    if (!record.file.empty())
        note_seen(true);
    m_stat->set_text("已定案 → " + path);
    Log::info("[ReplayLab] 定案閾值：%s  %s", path.c_str(), ConfirmedThresholds::lanes_json(record).dump().c_str());
}

// Builds one table row per joint, with the depth relative to joint 0 in the last column. A joint
// at z 1.25 with joint 0 at 1.20 shows +0.050 in amber; differences up to 0.02 either way are
// dimmed. The footer gives the distance between the lowest and highest of these.
void ReplayLabScreen::refresh_xyz(const WorldJoints& joints)
{
    std::vector<std::vector<RichRun>> rows;
    rows.push_back({ { "關節", T::GREY }, { "X", T::GREY }, { "Y", T::GREY }, { "Z", T::GREY }, { "Z−髖", T::GREY } });
    float lowest = 0;
    float highest = 0;
    for (int k = 0; k < JOINT_COUNT; ++k) {
        const Vec3 p = joints[std::size_t(k)];
        const float dz = p.z - joints[0].z;
        // Joint 0 seeds both ends with its own difference of 0, so the range includes 0 even if
        // all the other joints lie on one side.
        lowest = k == 0 ? dz : std::min(lowest, dz);
        highest = k == 0 ? dz : std::max(highest, dz);
        rows.push_back({ { std::string(T::JOINT_NAME[std::size_t(k)]), TEXT }, { strf("%+.3f", p.x), TEXT },
            { strf("%+.3f", p.y), TEXT }, { strf("%+.3f", p.z), TEXT },
            { strf("%+.3f", dz), std::fabs(dz) > 0.02f ? AMBER : DIM } });
    }
    // From -0.10 to +0.12 the spread is 0.220 m and shown in amber; at 0.15 or less it turns red.
    const float spread = highest - lowest;
    m_xyz->set_table(std::move(rows));
    m_xyz->set_footer({ { "全身 Z 幅度（相對髖）：", TEXT }, { strf("%.3f m", spread), spread > 0.15f ? AMBER : RED },
        { "  ", TEXT }, { "(真 3D 深度應有數十公分起伏；接近 0 代表這批 Z 沒有實質資訊)", DIM } });
}

float ReplayLabScreen::cam_yaw() const { return m_skel3d->yaw(); }

float ReplayLabScreen::cam_pitch() const { return m_skel3d->pitch(); }

void ReplayLabScreen::toggle_playback()
{
    m_playing = !m_playing;
}

// Wraps to 0 after the last entry of the table. The new value is set before the rescan, because
// scan_files() groups by m_group; next_sort() follows the same order with m_sort.
void ReplayLabScreen::next_group()
{
    m_group = (m_group + 1) % int(T::GROUPS.size());
    show_labels();
    save_ui();
    rescan_keep_place(false);
}

void ReplayLabScreen::next_sort()
{
    m_sort = (m_sort + 1) % int(T::SORTS.size());
    show_labels();
    save_ui();
    rescan_keep_place(false);
}

void ReplayLabScreen::toggle_lanes()
{
    // The switch comes first: the threshold panel and the probes below both ask the session for
    // its visible lanes.
    m_session.set_show_all_lanes(!m_session.show_all_lanes());
    show_labels();
    rebuild_params();
    save_ui();
    refresh_frame();
}

// The texts come straight from m_group, m_sort and the session. The two indices must lie within
// their tables, as they are used without a check.
void ReplayLabScreen::show_labels()
{
    m_group_button->set_text("分組：" + std::string(T::GROUPS[std::size_t(m_group)]));
    m_sort_button->set_text("排序：" + std::string(T::SORTS[std::size_t(m_sort)]));
    m_lane_toggle->set_text(m_session.show_all_lanes() ? "顯示：v1/v2/v3 全部" : "顯示：只看最新");
}

void ReplayLabScreen::on_update(double dt)
{
    if (!m_playing || m_session.frames().empty())
        return;
    // The accumulator goes in and comes back with the index, so time that has not yet made up a
    // frame is carried to the next update instead of being lost at each call.
    const PlaybackStep step = ReplayLabViews::play(m_idx, m_play_accum, dt, int(m_session.frames().size()));
    m_idx = step.index;
    m_play_accum = step.accum;
    refresh_frame();
}

// True tells the caller that the key was used; other keys and event types return false. The arrow
// keys rely on seek() to stop at both ends.
bool ReplayLabScreen::on_unhandled_input(const InputEvent& event)
{
    if (event.type != InputType::KEY_DOWN)
        return false;
    switch (event.key) {
    case SDLK_SPACE:
        toggle_playback();
        return true;
    case SDLK_LEFT:
        seek(m_idx - 1);
        return true;
    case SDLK_RIGHT:
        seek(m_idx + 1);
        return true;
    case SDLK_m:
        mark_frame();
        return true;
    case SDLK_ESCAPE:
        app()->quit(0);
        return true;
    default:
        return false;
    }
}

// Paints back to front: the background, then for each box its fill and its border, so the fill
// does not cover the line.
void ReplayLabScreen::on_draw(Canvas& canvas)
{
    canvas.fill_rect({ 0, 0, T::W, T::H }, T::BACKGROUND);
    for (const Rect& box : m_panels) {
        const auto outline = round_rect(box, PANEL_RADIUS);
        canvas.fill_polygon(outline, T::PANEL);
        canvas.draw_polyline(outline, 1, T::PANEL_BORDER, true);
    }
}

// Records the box for on_draw() and adds a label for the title. An empty title, as for the
// timeline, leaves the box without a label.
void ReplayLabScreen::panel(Rect rect, const std::string& title)
{
    m_panels.push_back(rect);
    if (!title.empty())
        text_label(*this, "panel_title", { rect.x + 12, rect.y + 6, rect.w - 24, 22 }, 15, T::GREY).set_text(title);
}

Button& ReplayLabScreen::tbtn(Control& parent, const std::string& text, std::function<void()> callback, float width)
{
    auto& button = parent.add<Button>("tbtn", text);
    button.set_size({ width, 40 });
    button.set_colors(DARK_BUTTON);
    Theme theme;
    theme.font_size = 18;
    // An empty callback leaves the button unconnected. Connections are tied to the screen's
    // lifetime, since the callbacks capture the screen.
    button.set_theme(theme);
    if (callback)
        button.pressed.connect(lifetime(), std::move(callback));
    return button;
}

void ReplayLabScreen::build_ui()
{
    panel(PANEL_2D, "2D 骨架（畫面座標）");
    panel(PANEL_3D, "3D 關節人（拖曳旋轉；驗證 XYZ 深度）");
    panel(PANEL_RAW, "原始關節值（公尺）");
    panel(PANEL_TIMELINE, "");
    panel(PANEL_PROBES, "判定變數（現值 · 門檻 · 過否）");
    panel(PANEL_THRESHOLDS, "門檻（拖動＝整段立刻重判）");

    // The callback returns a pointer into the session's frames, or null when there are none. It
    // looks the frame up on each call, because loading another recording can invalidate an earlier
    // pointer.
    m_skel2d = &add<ReplaySkeleton2D>([this]() -> const WorldJoints* {
        const auto& frames = m_session.frames();
        return frames.empty() ? nullptr : &frames[std::size_t(std::clamp(m_idx, 0, int(frames.size()) - 1))].j;
    });
    m_skel2d->set_rect(PANEL_2D);

    m_skel3d = &add<ReplayFigure3D>();
    m_skel3d->set_rect(VIEW_3D);
    m_xyz = &add<RichTextLabel>("xyz");
    m_xyz->set_rect(XYZ);
    m_xyz->set_font_size(14);

    // The timeline reads the index through a callback and reports a seek back to seek(), so m_idx
    // has a single owner and is clamped in one place.
    m_timeline = &add<ReplayTimeline>(m_session, [this] { return m_idx; });
    m_timeline->set_rect(TIMELINE);
    m_timeline->on_seek = [this](int frame) { seek(frame); };

    m_probes = &add<ReplayLabProbes>();
    m_thresholds = &add<ReplayLabThresholds>();
    m_thresholds->on_changed = [this] { thresholds_changed(); };

    build_top_bar();
    build_transport();
}

void ReplayLabScreen::build_top_bar()
{
    auto& bar = add<Control>("top_bar");
    bar.set_rect({ TOP_X, TOP_Y, TOP_W, TOP_H + 4 });
    bar.set_pointer_policy(PointerPolicy::PASS_THROUGH);
    float x = 0;
    // Lays controls out from left to right and moves x on by the width plus 18: the menu takes
    // 430, so the group button starts at 448 and the sort button, after another 130, at 596. The
    // order of the place() calls is therefore the order on screen.
    auto place = [&](Control& control, float width) {
        control.set_rect({ x, 0, width, TOP_H });
        x += width + TOP_GAP;
    };
    auto button = [&](const char* name, const std::string& text, int font, float width) -> Button& {
        auto& b = bar.add<Button>(name, text);
        b.set_colors(DARK_BUTTON);
        Theme theme;
        theme.font_size = font;
        b.set_theme(theme);
        place(b, width);
        return b;
    };

    m_menu = &bar.add<OptionMenu>("recordings");
    Theme menu_theme;
    menu_theme.font_size = 18;
    m_menu->set_theme(menu_theme);
    m_menu->set_colors(OptionColors { { 30, 36, 48, 255 }, { 32, 128, 128, 255 }, { 255, 210, 80, 255 },
        { 255, 255, 255, 60 } });
    m_menu->set_list_font_size(19);
    m_menu->set_list_row_gap(7);
    place(*m_menu, 430);
    m_menu->item_selected.connect(lifetime(), [this](int index) { choose_row(index); });

    // Created without text; show_labels() writes the captions of this button, the sort button and
    // the lane toggle.
    m_group_button = &button("group", "", 16, 130);
    m_group_button->pressed.connect(lifetime(), [this] { next_group(); });
    m_sort_button = &button("sort", "", 16, 150);
    m_sort_button->pressed.connect(lifetime(), [this] { next_sort(); });
    auto& rescan = button("rescan", "↻", 18, 46);
    rescan.pressed.connect(lifetime(), [this] { rescan_keep_place(true); });
    Tooltip::attach(rescan, "重新掃描錄製資料夾");
    m_cloud = &button("cloud", "☁", 18, 46);
    m_cloud->pressed.connect(lifetime(), [this] { pull_cloud(); });
    Tooltip::attach(*m_cloud, "從雲端拉回新的收證錄製（tools/pull_cloud.sh）");

    m_new_label = &text_label(bar, "new_recordings", {}, 17, GREEN);
    place(*m_new_label, 190);
    m_title = &text_label(bar, "title", {}, 22, AMBER);
    place(*m_title, 420);
    m_title->set_clip_text(true);

    // From the right: the quit button, the lane toggle, the fingerprint.
    constexpr float QUIT_W = 52;
    constexpr float TOGGLE_W = 150;
    constexpr float PRINT_W = 100;
    const float right = TOP_W;
    auto& quit = bar.add<Button>("quit", "✕");
    quit.set_colors(DARK_BUTTON);
    quit.set_rect({ right - QUIT_W, 0, QUIT_W, TOP_H });
    quit.pressed.connect(lifetime(), [this] { app()->quit(0); });
    m_lane_toggle = &bar.add<Button>("lane_toggle", "");
    m_lane_toggle->set_colors(DARK_BUTTON);
    Theme toggle_theme;
    toggle_theme.font_size = 16;
    m_lane_toggle->set_theme(toggle_theme);
    m_lane_toggle->set_rect({ right - QUIT_W - TOP_GAP - TOGGLE_W, 0, TOGGLE_W, TOP_H });
    m_lane_toggle->pressed.connect(lifetime(), [this] { toggle_lanes(); });
    // Counted back from 1880: the quit button starts at 1828, the toggle at 1660 and the
    // fingerprint at 1880 - 52 - 150 - 100 - 36 = 1542. A change to one width shifts everything to
    // its left.
    const float print_x = right - QUIT_W - TOGGLE_W - PRINT_W - 2 * TOP_GAP;
    m_fingerprint = &text_label(bar, "fingerprint", { print_x, 13, PRINT_W, 20 }, 14, T::GREY);
    Tooltip::attach(*m_fingerprint, "判定指紋：三個程式顯示同一串＝判定準則同一份");

    // The stat line takes what is left between the title and the fingerprint.
    m_stat = &text_label(bar, "stat", { x, 10, std::max(0.0f, print_x - TOP_GAP - x), 26 }, 19, TEXT);
    m_stat->set_clip_text(true);
}

void ReplayLabScreen::build_transport()
{
    auto& row = add<Control>("transport");
    row.set_rect({ TRANSPORT.x, TRANSPORT.y, TOP_W, 44 });
    row.set_pointer_policy(PointerPolicy::PASS_THROUGH);
    float x = 0;
    // Reads the button's size to advance x, so the size must be set before; tbtn() does that. The
    // wider break of 40 separates stepping, marking and confirming.
    auto place = [&](Button& b, float gap_after = TRANSPORT_GAP) {
        b.set_position({ x, 2 });
        x += b.size().x + gap_after;
    };
    // The steps of 30 frames need no range check here, as seek() stops at the first and last
    // frame.
    place(tbtn(row, "◀◀", [this] { seek(m_idx - 30); }));
    place(tbtn(row, "◀", [this] { seek(m_idx - 1); }));
    place(tbtn(row, "▶ 播放", [this] { toggle_playback(); }));
    place(tbtn(row, "▶", [this] { seek(m_idx + 1); }));
    place(tbtn(row, "▶▶", [this] { seek(m_idx + 30); }), TRANSPORT_BREAK);
    place(tbtn(row, "◆ 我在這裡完成了一次（M）", [this] { mark_frame(); }, 380));
    place(tbtn(row, "清除真值", [this] { clear_marks(); }, 150), TRANSPORT_BREAK);
    place(tbtn(row, "✔ 確認並定案這組閾值", [this] { confirm_params(); }, 320));
}

// The path is taken by value: the coroutine outlives the call that starts it, and a reference
// could dangle after the first wait.
Task<void> ReplayLabScreen::auto_shot(std::string path)
{
    co_await wait_seconds(0.8);
    // The menu is opened before the seek and given half a second, so the picture can show its
    // list.
    if (has_flag(m_setup.arguments, "popup")) {
        m_menu->open();
        co_await wait_seconds(0.5);
    }
    // Picks a frame a little before the middle: 200 frames give index 90. Without frames seek(0)
    // does nothing and the empty screen is captured.
    seek(int(std::floor(0.45 * double(m_session.frames().size()))));
    co_await wait_seconds(0.4);
    // The frame drawn last is captured; draw once more so it shows this frame.
    co_await next_frame();
    if (auto saved = app()->save_screenshot(path); saved)
        Log::info("[ReplayLab] shot -> %s", path.c_str());
    else
    {
        Log::warn("[ReplayLab] screenshot not saved: %s", saved.error().c_str());
        Log::warn("[ReplayLab] shot failed -> %s", path.c_str());
    }
    Log::info("[ReplayLab] %s", m_session.stat().c_str());
    app()->quit(0);
}

} // namespace tlw
