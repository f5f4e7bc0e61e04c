/*
 * Runs the bench from first entry to exit. on_enter builds the child nodes once, connects the
 * action events and starts a coroutine that waits for the core's judges. Choosing an action goes
 * through select, which seals the old recording, starts a new one and replaces the lanes; events
 * then raise the counts of the lanes with the matching name. on_update feeds one body sample to
 * the recording and the views, and refreshes the slower readouts on two timers. m_lanes is the
 * shared state: the counts, the test segment, the wizard and the quit report all read it.
 */
#include "lab/ActionLabScreen.h"

#include "common/HInput.h"
#include "common/Sensor.h"
#include "lab/ActionLabTables.h"
#include "lab/ContentPurge.h"
#include "lab/DepthPanel.h"
#include "lab/GripPanel.h"
#include "lab/LabSettings.h"
#include "lab/LabUploader.h"
#include "lab/LabWizard.h"
#include "lab/LabReport.h"
#include "lab/ProbeRows.h"
#include "lab/TuningControls.h"
#include "lab/UploadDialog.h"
#include "lab/ZDirectionCheck.h"
#include "platform/Files.h"
#include "prescription/OpsBeacon.h"
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/AudioStream.h"
#include "runtime/Button.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/ScrollContainer.h"
#include "runtime/SolidRect.h"
#include "runtime/Tween.h"
#include "sensing/ActionTuning.h"
#include "sensing/MatteView.h"
#include "sensing/RobustnessOverlay.h"
#include "sensing/SensorHost.h"
#include "sensing/SkeletonView.h"
#include "shell/Assets.h"
#include "shell/Toolbar.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tlw {

namespace {

constexpr Color BACKGROUND { 18, 22, 30, 255 };
constexpr Color PANEL { 28, 34, 46, 240 };
constexpr Color WHITE { 255, 255, 255, 255 };
constexpr Color GREY { 150, 150, 150, 255 };
constexpr Color GREEN { 80, 220, 100, 255 };
constexpr Color YELLOW { 255, 221, 51, 255 };
constexpr Color RED { 240, 70, 70, 255 };
constexpr ButtonColors PLAIN_BUTTON { { 52, 62, 84, 255 }, { 40, 48, 66, 255 }, { 90, 90, 90, 255 },
    { 255, 255, 255, 60 }, 2 };
constexpr ButtonColors CHOSEN_BUTTON { ActionLabScreen::CHOSEN_COLOR, { 220, 110, 0, 255 }, { 90, 90, 90, 255 },
    { 255, 255, 255, 160 }, 2 };
// Serves two decisions: lanes_for gives these actions a "_2d" lane when no newer version is
// listed, and set_lanes shows the depth panel for them.
const std::vector<std::string> DEPTH_ACTIONS { "push_out", "pull_in", "archer", "swimming" };

bool contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Labels made here ignore the pointer, so they cannot take a press from a control beneath them.
Label& text_label(Node& parent, const std::string& name, const std::string& text, Rect rect, int size, Color color)
{
    auto& label = parent.add<Label>(name, text);
    label.set_rect(rect);
    label.set_font_size(size);
    label.set_text_color(color);
    label.set_outline(2);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    return label;
}

} // namespace

ActionLabScreen::ActionLabScreen(ActionLabSetup setup)
    : Control(std::string(KEY))
    , m_setup(std::move(setup))
{
    set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::PASS_THROUGH);
    Theme theme;
    theme.font_size = 24;
    theme.text_color = WHITE;
    set_theme(theme);
    // Uses m_setup, because the parameter `setup` has already been moved from. The recording
    // exists from construction on, since recording() and save_recording() use the pointer without
    // a check.
    m_recording = std::make_unique<RunningRecording>(m_setup.private_data, m_setup.clock);
}

ActionLabScreen::~ActionLabScreen()
{
    // The dialog lies on a layer of its own: it goes with the screen, before
    // the queue (a child of the screen) that its task awaits.
    if (UploadDialog* dialog = m_dialog.get())
        if (Node* layer = dialog->parent())
            layer->remove_child(*dialog);
}

// At most one companion lane is added, and "_v3" wins over "_v2". With "push_out_v2" in the
// catalogue, "push_out" gives push_out and push_out_v2; with neither version listed it gives
// push_out and push_out_2d, the last without a look at the catalogue. An action outside the depth
// list with no newer version, gets one lane.
std::vector<std::string> ActionLabScreen::lanes_for(const std::string& action, const std::vector<std::string>& catalogue)
{
    std::vector<std::string> lanes { action };
    if (contains(catalogue, action + "_v3"))
        lanes.push_back(action + "_v3");
    else if (contains(catalogue, action + "_v2"))
        lanes.push_back(action + "_v2");
    else if (contains(DEPTH_ACTIONS, action))
        lanes.push_back(action + "_2d");
    return lanes;
}

void ActionLabScreen::on_enter()
{
    // A second entry must not build the children, connect the signals or start the waiting
    // coroutine again.
    if (m_built)
        return;
    m_built = true;
    App& tree = *app();
    // Fetched before build(), which hands the pointer to the tuning controls. It may be null, and
    // the code below then works without subscriptions.
    m_host = tree.service<SensorHost>();
    if (m_host)
        m_host->set_hands_enabled(true);
    if (auto* toolbar = tree.service<Toolbar>())
        toolbar->apply_kind(Toolbar::Kind::NONE);
    // The children must exist before the action events are connected and the coroutine starts, as
    // both write to labels and buttons through unchecked pointers.
    build();
    m_source = std::make_unique<ZysbSource>(tree.service<Sensor>());
    if (auto* input = tree.service<HInput>())
        input->action.connect(lifetime(), [this](const ActionEvent& event) { on_action_event(event); });
    start(after_core());
    if (ContentPurge::applies(m_setup.android, m_setup.laboratory_build)) {
        // The connection lasts as long as the screen, so this flag, not the signal, limits the
        // purge to one run.
        m_purge_due = true;
        tree.frame_ending.connect(lifetime(), [this] { purge_content(); });
    }
}

void ActionLabScreen::purge_content()
{
    if (!m_purge_due)
        return;
    // Cleared before the run, so that a later frame end returns at once.
    m_purge_due = false;
    ContentPurge(m_setup.private_data).run();
}

// Order matters in two ways: later children lie above earlier ones, and build_panel must run
// before the z check is wired up because it creates m_tuning.
void ActionLabScreen::build()
{
    m_matte = &add<MatteView>();
    m_skeleton = &add<SkeletonView>();
    m_flash = &add<SolidRect>("flash", GREEN);
    m_flash->set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    m_flash->set_pointer_policy(PointerPolicy::IGNORE);
    // The flash covers the whole screen and stays invisible until feedback() raises its opacity.
    m_flash->set_opacity(0);
    m_fps = &add<FpsLine>();
    auto& overlay = add<RobustnessOverlay>();
    overlay.exit_on_dead = false;
    m_status = &text_label(*this, "recording_status", "", { 24, 116, 1100, 34 }, 26, RED);
    m_probes = &add<ProbeRows>();
    m_depth = &add<DepthPanel>();
    m_depth->hide();
    m_hint = &text_label(*this, "hint_line", "", { 24, 610, 1100, 40 }, 28, WHITE);
    m_grip_panel = &add<GripPanel>();
    build_panel();
    const LabClock clock = m_setup.clock;
    // The check takes its own sample when it asks for one. m_source is still null while build()
    // runs, hence the test, and the tracked flag is read only after sampling so that it belongs to
    // the joints returned.
    m_z_check = &add<ZDirectionCheck>(clock.msec, [this]() -> std::optional<WorldJoints> {
        if (!m_source)
            return std::nullopt;
        WorldJoints joints = m_source->sample(0);
        return m_source->tracked ? std::optional<WorldJoints>(joints) : std::nullopt;
    });
    m_tuning->z_check_button().pressed.connect(lifetime(), [this] { m_z_check->press(); });
    load_click();
}

void ActionLabScreen::build_panel()
{
    App& tree = *app();
    auto& panel = add<SolidRect>("right_panel", PANEL);
    panel.set_rect({ PANEL_X, 0, 400, App::DESIGN_HEIGHT });
    panel.set_pointer_policy(PointerPolicy::PASS_THROUGH);
    m_panel = &panel;
    auto top_button = [&](const char* name, const char* text, float x, float w) -> Button& {
        auto& button = panel.add<Button>(name, text);
        button.set_rect({ x, 12, w, 48 });
        Theme small;
        small.font_size = 22;
        button.set_theme(small);
        button.set_colors(PLAIN_BUTTON);
        return button;
    };
    top_button("wizard_button", "📋 收證模式", 12, 136).pressed.connect(lifetime(), [this] { open_wizard(); });
    top_button("upload_button", "📤 上傳", 154, 112).pressed.connect(lifetime(), [this] { open_upload(); });
    top_button("leave_button", "✕ 離開", 272, 116).pressed.connect(lifetime(), [this] { leave(); });

    auto& list = panel.add<ScrollContainer>("action_list");
    list.set_rect({ 0, 70, 400, 760 });
    list.set_scroll_axes(false, true);
    // `y` is the running offset inside the scroll content: 44 for a heading, 62 for a button. A
    // first group of three keys has its heading at 0 and buttons at 44, 106 and 168, and the next
    // heading starts at 230.
    float y = 0;
    for (const ActionGroup& group : ActionLabTables::GROUPS()) {
        auto& heading = list.content().add<Label>("heading", std::string(group.title));
        heading.set_rect({ 16, y, 360, 40 });
        heading.set_font_size(24);
        heading.set_text_color(YELLOW);
        y += 44;
        for (std::string_view key_view : group.keys) {
            // An owned copy, because the press handler captures the key and outlives this loop.
            const std::string key(key_view);
            auto& button = list.content().add<Button>("action_" + key, "");
            button.set_rect({ 16, y, 352, 56 });
            button.set_colors(PLAIN_BUTTON);
            float text_x = 14;
            // The icon appears only when the table names a badge and its texture loads; otherwise
            // the name keeps the full width. With an icon the label starts at 56 and is 288 wide,
            // without one it starts at 14 and is 330 wide.
            if (const std::string badge = ActionLabTables::badge(key); !badge.empty())
                if (auto icon = UiSkin::tex(tree, "ActionBadges", badge)) {
                    auto& image = button.add<ImageRect>("badge", icon);
                    image.set_rect({ 6, 6, 44, 44 });
                    image.set_pointer_policy(PointerPolicy::IGNORE);
                    text_x = 56;
                }
            // The name is left-aligned and clipped to the button.
            auto& label = button.add<Label>("label", "");
            label.set_rect({ text_x, 0, 352 - text_x - 8, 56 });
            label.set_font_size(26);
            label.set_align(HAlign::LEFT, VAlign::CENTER);
            label.set_clip_text(true);
            label.set_pointer_policy(PointerPolicy::IGNORE);
            button.pressed.connect(lifetime(), [this, key] { select(key); });
            // Keeps the plain display name beside the widgets, so repaint_buttons can build each
            // text afresh instead of adding marks to marks.
            m_buttons[key] = { &button, &label, ActionLabTables::display_name(key) };
            y += 62;
        }
    }
    m_tuning = &panel.add<TuningControls>(m_host, tree.service<ActionTuning>());
    m_tuning->on_resubscribe = [this] { resubscribe_lanes(); };
    m_tuning->on_hint = [this](const std::string& text) { m_hint->set_text(text); };
    m_segment_button = &m_tuning->add<Button>("segment_button", "開始測試段");
    m_segment_button->set_rect({ 136, 150, 170, 44 });
    m_segment_button->pressed.connect(lifetime(), [this] { toggle_segment(); });
    // The name labels were created empty; this gives them their first text.
    repaint_buttons();
}

// The first candidate that exists, can be read and decodes as MP3 wins. A failure at any step
// moves on to the next path, and if both fail m_click stays null and a completion is shown by the
// flash alone.
void ActionLabScreen::load_click()
{
    const std::filesystem::path candidates[] = { m_setup.resources / "sounds" / "poka01.mp3",
        std::filesystem::path(UiSkin::root_dir(*app())) / "Sound" / "poka01.mp3" };
    for (const auto& path : candidates) {
        if (!Files::is_file(path))
            continue;
        auto bytes = Files::read_bytes(path);
        if (!bytes)
            continue;
        auto stream = AudioStream::from_mp3_bytes(std::move(*bytes));
        if (!stream)
            continue;
        m_click = &add<AudioPlayer>("click");
        m_click->set_stream(*stream);
        return;
    }
}

std::string ActionLabScreen::button_label(const std::string& action) const
{
    // Reads the text as painted, marks included; an unknown action gives an empty string.
    auto it = m_buttons.find(action);
    return it == m_buttons.end() ? "" : it->second.text->text();
}

const std::string& ActionLabScreen::hint_text() const { return m_hint->text(); }

void ActionLabScreen::repaint_buttons()
{
    for (auto& [key, entry] : m_buttons) {
        std::string label = entry.label;
        // An empty list means the judges are not known yet, or that an external provider is in
        // use, so no action is marked as unavailable.
        if (!m_available.empty() && !contains(m_available, key))
            label += "（越權）";
        const bool chosen = key == m_selected;
        entry.button->set_colors(chosen ? CHOSEN_BUTTON : PLAIN_BUTTON);
        entry.text->set_text(chosen ? "● " + label : label);
        entry.text->set_text_color(WHITE);
    }
}

// Polls the host until its list is non-empty. In external mode it returns before the smoke run,
// which therefore needs a judgeable list. Without a host the list stays empty, and only an active
// sensor can end the loop.
Task<void> ActionLabScreen::after_core()
{
    double waited = 0;
    while (true) {
        std::vector<std::string> judgeable = m_host ? m_host->lab_available() : std::vector<std::string> {};
        if (!judgeable.empty()) {
            m_available = std::move(judgeable);
            break;
        }
        co_await wait_seconds(JUDGE_POLL_SECONDS);
        waited += JUDGE_POLL_SECONDS;
        const Sensor* sensor = app()->service<Sensor>();
        // The small margin keeps rounding in the summed waits from counting as past the limit: ten
        // polls of 0.3 give about 3.0 and do not pass, the eleventh gives 3.3 and does. If the
        // sensor is not active by then, polling goes on and this test is repeated after each wait.
        if (waited > EXTERNAL_AFTER_SECONDS + 1e-9 && sensor && sensor->is_active()) {
            m_external_mode = true;
            Log::info("[VazudiZiv] 外部供給者模式：動作探針停用，抓握檢測可用");
            co_return;
        }
    }
    const size_t catalogue = m_host ? m_host->lab_catalogue().size() : 0;
    const std::string fingerprint = m_host ? m_host->judgement_id() : "";
    Log::info("[VazudiZiv] 可判定 %zu 種；目錄 %zu 種；判定指紋 %s", m_available.size(), catalogue, fingerprint.c_str());
    repaint_buttons();
    if (m_setup.test_mode)
        co_await smoke_run();
}

// Each wait leaves the bench running for some seconds before the shot, and the coroutine resumes
// only when a shot has been taken. Without the Assets service the shots are skipped, but the
// report and the exit still follow.
Task<void> ActionLabScreen::smoke_run()
{
    co_await wait_seconds(2.0);
    select("flying");
    co_await wait_seconds(6.0);
    if (auto* assets = app()->service<Assets>())
        co_await assets->shoot("vazudiziv_flying");
    // A depth action, so lanes_for returns two lanes whatever the catalogue holds, and the shot
    // shows them side by side.
    select("push_out");
    co_await wait_seconds(4.0);
    if (auto* assets = app()->service<Assets>())
        co_await assets->shoot("vazudiziv_pushout_dual");
    dump_report();
    app()->quit(0);
}

std::string ActionLabScreen::cname(std::string_view key) const { return ActionLabTables::display_name(key); }

// Called by the action buttons, the smoke run and, through WizardLab, from outside. Choosing the
// current action again also starts a new recording and new lanes.
void ActionLabScreen::select(const std::string& action)
{
    // The running recording is sealed before start() begins the next, so movements for two actions
    // do not share one.
    save_recording();
    m_recording->start(action);
    m_selected = action;
    repaint_buttons();
    const std::vector<std::string> catalogue = m_host ? m_host->lab_catalogue() : std::vector<std::string> {};
    set_lanes(lanes_for(action, catalogue));
    // The degree controls are set up only for a "_v3" judge in the catalogue; an empty name stands
    // for none.
    m_tuning->setup_degrees(contains(catalogue, action + "_v3") ? action + "_v3" : "");
}

// Replaces the lanes as a whole: old subscriptions are dropped first, then one row is built for
// each name. The new LabLane objects carry no counts over from the old ones.
void ActionLabScreen::set_lanes(const std::vector<std::string>& names)
{
    for (const std::string& name : m_lab_subscribed)
        if (m_host)
            m_host->lab_unsubscribe(name);
    m_lab_subscribed.clear();
    // The rows are only queued for freeing, so the lane entries holding pointers to their labels
    // are cleared in the same pass and nothing writes to a row that is on its way out.
    for (Control* row : m_lane_rows)
        row->free_later();
    m_lane_rows.clear();
    m_lanes.clear();
    float y = 660;
    for (const std::string& name : names) {
        if (m_host)
            (void)m_host->lab_is_subscribed(name);
        // A new lane starts with both scales at 1.0; the panel's own scales are applied by
        // resubscribe_lanes. A lane whose subscription fails still gets a row and an entry in
        // m_lanes, but is left out of m_lab_subscribed.
        const bool subscribed = m_host
            && m_host->lab_subscribe(name, 999.0, m_tuning->judge_3d(), 1.0, 1.0);
        if (subscribed)
            m_lab_subscribed.push_back(name);
        else
            Log::info("[VazudiZiv] 訂閱失敗：%s", name.c_str());
        auto& row = add<Control>("lane_" + name);
        row.set_rect({ 24, y, 1100, 40 });
        row.set_pointer_policy(PointerPolicy::IGNORE);
        text_label(row, "name", ActionLabTables::display_name(name), { 0, 0, 300, 40 }, 30, WHITE);
        LabLane lane;
        lane.name = name;
        lane.stage_label = &text_label(row, "stage", "…", { 310, 0, 200, 40 }, 30, GREY);
        lane.count_label = &text_label(row, "count", "0 次｜0/分", { 520, 0, 300, 40 }, 30, GREEN);
        m_lanes.push_back(std::move(lane));
        m_lane_rows.push_back(&row);
        y += 44;
    }
    m_depth->set_visible(!names.empty() && contains(DEPTH_ACTIONS, names.front()));
    std::string hint;
    if (!names.empty()) {
        // The last lane is the newer variant when there is one, so its hint is preferred and the
        // base action's hint is the fallback.
        hint = ActionLabTables::hint(names.back());
        if (hint.empty())
            hint = ActionLabTables::hint(names.front());
    }
    m_hint->set_text(hint.empty() ? "" : "▶ " + hint);
    m_probes->rebuild(names);
    // The lanes a running segment began with are gone now, so it is given the counts of the new
    // ones.
    m_segment.lanes_set_up(lane_counts());
    // Keep the panel and the overlays above the new rows.
    m_panel->move_to_front();
    m_z_check->move_to_front();
}

// Applies changed tuning to the existing lanes. Unlike set_lanes it keeps the rows and counts, so
// tuning in the middle of a series does not reset the tally. All lanes are unsubscribed before the
// first is subscribed again.
void ActionLabScreen::resubscribe_lanes()
{
    if (!m_host)
        return;
    for (const LabLane& lane : m_lanes)
        m_host->lab_unsubscribe(lane.name);
    m_lab_subscribed.clear();
    for (const LabLane& lane : m_lanes) {
        m_host->lab_subscribe(lane.name, 999.0, m_tuning->judge_3d(), m_tuning->enter_scale(), m_tuning->comp_scale());
        m_lab_subscribed.push_back(lane.name);
    }
}

void ActionLabScreen::on_action_event(const ActionEvent& event)
{
    // Events for names without a lane fall through unnoticed.
    for (LabLane& lane : m_lanes) {
        if (lane.name != event.name)
            continue;
        if (event.stage == HInput::STAGE_COMPLETE) {
            ++lane.count;
            // The time is kept beside the count as the lane's record of when each completion came
            // in.
            lane.times.push_back(m_setup.clock.msec());
            lane.stage_label->set_text("完成 ✓");
            lane.stage_label->set_text_color(GREEN);
            feedback();
        } else if (event.stage == HInput::STAGE_PROGRESS) {
            // A hostile writer's progress (nan, huge) must not break the cast.
            const double progress = std::isfinite(event.progress) ? std::clamp(event.progress, -1e6, 1e6) : 0.0;
            // Truncates, so 0.426 shows as 42%. The clamp limits the product to 100,000,000 either
            // way, which fits a 32-bit int; a value that is not finite shows as 0%.
            const int percent = static_cast<int>(progress * 100.0);
            lane.stage_label->set_text("進行 " + std::to_string(percent) + "%");
            lane.stage_label->set_text_color(YELLOW);
        } else if (event.stage == HInput::STAGE_CANCEL) {
            ++lane.cancels;
            lane.stage_label->set_text("取消 ✕");
            lane.stage_label->set_text_color(RED);
        }
    }
}

void ActionLabScreen::feedback()
{
    if (m_click)
        m_click->play();
    // Jumps to 0.35 opacity, then fades back to invisible within 0.35 s.
    m_flash->set_opacity(0.35f);
    auto tween = Tween::create(*m_flash);
    tween->fade_to(0.0f, 0.35);
}

Vec2 ActionLabScreen::grip() const
{
    const Sensor* sensor = app() ? app()->service<Sensor>() : nullptr;
    if (!sensor)
        return {};
    // A negative slot falls back to slot 0, so the grip can be read even when no body slot is set.
    const int slot = m_source ? std::max(m_source->p0_slot, 0) : 0;
    return sensor->get_grip(slot);
}

void ActionLabScreen::on_update(double dt)
{
    if (!m_source)
        return;
    // Sampled once and stored in m_joints, so the recording and the depth panel work from the same
    // joints.
    m_joints = m_source->sample(0);
    ScreenPoints points = m_source->screen_points();
    // Mirrors the points across the 1920-wide design for the two views: x 500 becomes 1420. The
    // recording receives the joints, which this does not touch.
    for (Vec2& point : points)
        point.x = 1920.0f - point.x;
    const Vec2 grip_now = grip();
    m_recording->frame(m_source->tracked, m_joints, grip_now);
    m_grip_panel->update(grip_now, m_external_mode);
    m_matte->set_slot(m_source->p0_slot);
    m_matte->set_points(points);
    if (m_source->tracked)
        m_skeleton->set_points(points);
    else
        m_skeleton->set_points({});
    m_probe_timer += dt;
    if (m_probe_timer >= PROBE_PERIOD) {
        m_probe_timer = 0;
        refresh_probe();
    }
    m_status->set_text(m_recording->status_line(m_source->tracked));
    m_stats_timer += dt;
    ++m_stats_frames;
    m_stats_seconds += dt;
    if (m_stats_timer >= STATS_PERIOD) {
        m_stats_timer = 0;
        refresh_stats(m_stats_seconds);
    }
}

void ActionLabScreen::refresh_probe()
{
    if (!m_host)
        return;
    for (const LabLane& lane : m_lanes)
        m_probes->update_lane(lane.name, m_host->lab_probe(lane.name));
}

void ActionLabScreen::refresh_stats(double frame_seconds)
{
    const int ui_fps = frame_seconds > 0 ? static_cast<int>(m_stats_frames / frame_seconds + 0.5) : 0;
    m_stats_frames = 0;
    m_stats_seconds = 0;
    if (m_fingerprint.empty() && m_host)
        m_fingerprint = m_host->judgement_id();
    const nlohmann::json stats = m_host ? m_host->core_stats() : nlohmann::json::object();
    m_fps->refresh(m_setup.clock.msec(), m_source->packets, ui_fps, stats, m_fingerprint);
    const std::int64_t now = m_setup.clock.msec();
    for (LabLane& lane : m_lanes)
        lane.count_label->set_text(lane.rate_text(now));
    if (m_depth->is_visible())
        m_depth->refresh(m_source->tracked, m_joints);
}

void ActionLabScreen::on_draw(Canvas& canvas) { canvas.fill_rect({ 0, 0, size().x, size().y }, BACKGROUND); }

nlohmann::json ActionLabScreen::wizard_counts() const
{
    nlohmann::json counts = nlohmann::json::object();
    for (const LabLane& lane : m_lanes)
        counts[lane.name] = lane.count;
    return counts;
}

void ActionLabScreen::save_recording() { m_recording->seal(); }

std::vector<std::string> ActionLabScreen::wizard_take_recordings() { return m_recording->take_sealed(); }

std::vector<LaneCounts> ActionLabScreen::lane_counts() const
{
    std::vector<LaneCounts> counts;
    for (const LabLane& lane : m_lanes)
        counts.push_back({ lane.name, lane.count, lane.cancels });
    return counts;
}

std::string ActionLabScreen::local_time_text() const
{
    const LocalDateTime t = m_setup.clock.now();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
        t.second);
    return text;
}

void ActionLabScreen::toggle_segment()
{
    if (!m_segment.running()) {
        m_segment.begin(m_setup.clock.msec(), lane_counts());
        m_segment_button->set_text("結束測試段");
        return;
    }
    m_segment_button->set_text("開始測試段");
    SegmentState state;
    state.when = local_time_text();
    state.now_ms = m_setup.clock.msec();
    state.degree_mode = m_tuning->degree_mode();
    state.enter_value = m_tuning->enter_value();
    state.comp_value = m_tuning->comp_value();
    state.range_lane = m_tuning->deg_lane();
    state.judge_3d = m_tuning->judge_3d();
    state.recording = m_recording->last_path();
    state.lanes = lane_counts();
    state.wrist_l_z = m_depth->history(6);
    state.wrist_r_z = m_depth->history(10);
    LabReport(m_setup.private_data).add_segment(m_segment.end(state));
}

void ActionLabScreen::dump_report()
{
    std::vector<LaneCompletes> lanes;
    for (const LabLane& lane : m_lanes)
        lanes.push_back({ lane.name, lane.count });
    LabReport(m_setup.private_data).write_quit(local_time_text(), lanes);
}

std::string ActionLabScreen::proposed_collector() const
{
    const std::string stored = LabSettings(m_setup.private_data).collector();
    if (!stored.empty())
        return stored;
    std::string device;
    if (m_setup.device_name)
        device = m_setup.device_name();
    else if (const OpsBeacon* beacon = app()->service<OpsBeacon>())
        device = beacon->_android_name;
    return UploadDialog::normalised_name(device);
}

void ActionLabScreen::open_wizard()
{
    if (m_wizard)
        return;
    save_recording();
    LabWizardSetup setup;
    setup.private_data = m_setup.private_data;
    setup.http = m_setup.upload_http;
    auto& wizard = add<LabWizard>(*this, std::move(setup));
    m_wizard = wizard.weak_as<LabWizard>();
}

void ActionLabScreen::open_upload()
{
    if (m_dialog)
        return;
    save_recording();
    const std::string proposed = proposed_collector();
    auto& uploader = add<LabUploader>(LabUploaderSetup { m_setup.private_data, m_setup.upload_http });
    UploadDialogSetup setup;
    setup.private_data = m_setup.private_data;
    setup.proposed_name = proposed;
    setup.moved = uploader.sweep();
    setup.pending = uploader.pending_count();
    m_panel->hide();
    auto& dialog = app()->layer(UploadDialog::LAYER).add<UploadDialog>(uploader, std::move(setup));
    dialog.on_closed = [this] { close_upload(); };
    m_uploader = uploader.weak_as<LabUploader>();
    m_dialog = dialog.weak_as<UploadDialog>();
}

void ActionLabScreen::close_upload()
{
    m_panel->show();
    if (UploadDialog* dialog = m_dialog.get())
        dialog->free_later();
    if (LabUploader* uploader = m_uploader.get())
        uploader->free_later();
    m_dialog = {};
    m_uploader = {};
}

void ActionLabScreen::leave()
{
    save_recording();
    dump_report();
    app()->quit(0);
}

} // namespace tlw
