/*
 * Builds the settings page of one topic and, on Start, hands the chosen values to the rest of the
 * program. open() notes the topic and action code, and build() then creates the rows from the
 * current GS values, the stored multipliers and the action tuning. While the panel is open the
 * choices live in its controls; _on_start copies them into GS, saves intensity and tuning, and
 * emits start_pressed last. The member pointers to sliders, labels and switches refer to children
 * of the panel, so they are valid only after build().
 */
#include "room/SettingsPanel.h"

#include "common/Sensor.h"
#include "game/TProgram.h"
#include "room/GameTaxonomy.h"
#include "room/IntensityPanel.h"
#include "room/IntensityStore.h"
#include "room/RoomCategories.h"
#include "room/RoomChrome.h"
#include "runtime/App.h"
#include "runtime/BaseButton.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/TextTrim.h"
#include "runtime/Tween.h"
#include "sensing/ActionTuning.h"
#include "sensing/SensorHost.h"
#include "shell/Paths.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/SwitchButton.h"
#include "shell/TLWSlider.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace tlw {

namespace {

constexpr Color WHITE { 255, 255, 255, 255 };
constexpr Color DESCRIPTION_COLOR { 255, 255, 255, 209 }; // white at 82 %

std::string with_unit(int value, const std::string& unit)
{
    // snprintf cuts the text at 63 bytes, which leaves room for a number and a short unit only.
    char text[64];
    std::snprintf(text, sizeof text, "%d%s", value, unit.c_str());
    return text;
}

} // namespace

// Each entry holds a joint's bit number in the target mask, its centre as a fraction of the square
// figure box, and its caption. Entries with an empty label key get a switch without a caption.
const std::array<SettingsPanel::JointSwitch, 14>& SettingsPanel::JOINTS()
{
    static const std::array<JointSwitch, 14> joints = { {
        { 3, { 0.483f, 0.059f }, "setting/head", "頭" },
        { 4, { 0.377f, 0.256f }, "", "" },
        { 8, { 0.588f, 0.263f }, "setting/rightshoulder", "右肩" },
        { 1, { 0.468f, 0.389f }, "", "" },
        { 5, { 0.328f, 0.372f }, "", "" },
        { 9, { 0.622f, 0.395f }, "setting/rightelbow", "右手肘" },
        { 7, { 0.254f, 0.475f }, "", "" },
        { 11, { 0.734f, 0.489f }, "setting/righthand", "右手" },
        { 12, { 0.393f, 0.576f }, "", "" },
        { 16, { 0.538f, 0.58f }, "setting/righthip", "右髖" },
        { 13, { 0.346f, 0.772f }, "", "" },
        { 17, { 0.562f, 0.779f }, "setting/rightknee", "右膝" },
        { 15, { 0.313f, 0.944f }, "", "" },
        { 19, { 0.622f, 0.946f }, "setting/rightfoot", "右腳" },
    } };
    return joints;
}

// No rows are made here, because art, translations and services are reached through app(), which
// needs the panel to be in the tree.
SettingsPanel::SettingsPanel()
    : Control("settings_panel")
{
    set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::STOP); // nothing under the panel takes a press
}

SettingsPanel::~SettingsPanel() = default;

// The panel must be in the tree and the service registered; a debug build stops at the assert
// otherwise.
GS& SettingsPanel::gs() const
{
    GS* found = app()->service<GS>();
    assert(found && "the settings panel needs GS");
    return *found;
}

std::string SettingsPanel::T(App& app, std::string_view key, std::string_view fallback)
{
    return I18n::text(app, key, fallback);
}

std::string SettingsPanel::fmt_duration(App& app, int total_seconds)
{
    // Exactly 60 still reads as seconds. Above that the minutes are rounded to the nearest whole
    // one: 90 / 60 = 1.5 shows 2, and 3600 shows 60.
    if (total_seconds <= 60)
        return with_unit(total_seconds, T(app, "unit/sec_short", "秒"));
    const int minutes = static_cast<int>(std::lround(total_seconds / 60.0));
    return with_unit(minutes, T(app, "unit/minutes_short", "分"));
}

// ---- open and close ----

void SettingsPanel::open(const TopicRecord& t, int act, bool slide)
{
    assert(is_in_tree() && "the panel opens once it is in the room");
    // Topic and action code have to be set before build(), which reads them for the title, the
    // figure, the stored multipliers and the capability.
    m_topic = t;
    m_act = act;
    set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    // The start position is one full panel width to the left, from where the tween brings the
    // panel to x = 0; without the slide it is in place at once.
    set_position({ slide ? -float(App::DESIGN_WIDTH) : 0.0f, 0 });
    build();
    if (slide)
        Tween::create(*this)->move_to({ 0, 0 }, SLIDE_IN_SEC, { Curve::QUAD, EaseMode::EASE_OUT });
}

void SettingsPanel::close()
{
    if (m_closing)
        return;
    // A second call during the slide-out would start another tween and ask for the panel to be
    // freed twice.
    m_closing = true;
    auto tween = Tween::create(*this);
    tween->move_to({ -float(App::DESIGN_WIDTH), 0 }, SLIDE_OUT_SEC, { Curve::QUAD, EaseMode::EASE_IN });
    // Freeing waits for the end of the movement, so the panel stays whole while it slides out.
    tween->call([this] { free_later(); });
}

// ---- build ----

void SettingsPanel::build()
{
    if (m_built)
        return;
    m_built = true;
    App& tree = *app();
    RoomChrome::build_header(*this, tree);
    RoomChrome::build_category_column(*this, tree);
    for (size_t k = 0; k < RoomCategories::all().size(); ++k) {
        auto& tile = add<Control>("category_" + std::string(RoomCategories::all()[k].key));
        // Here the categories are only a picture of the room's column, so the tiles take no
        // presses.
        tile.set_pointer_policy(PointerPolicy::IGNORE);
        RoomChrome::dress_category(tile, tree, k);
    }
    build_back_button();
    build_heading();
    build_body_view_row();
    build_time_row();
    build_players_row();
    // The same two codes are tested in _calc_joints; the two places have to change together, or
    // the switches would be shown without effect or expected without being made.
    if (m_act == 0 || m_act == 12)
        build_body_figure();
    build_go_button();
    build_intensity();
    build_user_caption();
}

// Looks in the art pack first and in the flat UI art second. With neither, the button is still
// made and keeps its place and its signal. The result is really a BaseButton, which is what lets
// callers cast it back to connect pressed.
Control& SettingsPanel::art_button(const std::string& name, const std::string& art, Rect box)
{
    App& tree = *app();
    auto texture = UiSkin::tex(tree, "Button", art);
    if (!texture)
        texture = RoomChrome::flat_art(tree, art);
    auto& button = add<BaseButton>(name);
    button.set_rect(box);
    auto& face = button.add<ImageRect>("face", texture, StretchMode::KEEP_ASPECT_CENTERED);
    face.set_rect({ 0, 0, box.w, box.h });
    face.set_pointer_policy(PointerPolicy::IGNORE);
    return button;
}

// box.h is ignored, which is why callers pass 0: the height follows from the font, so size 30
// gives 48.
Label& SettingsPanel::row_label(const std::string& name, const std::string& text, Rect box, int font, HAlign align)
{
    auto& label = add<Label>(name, text);
    label.set_rect({ box.x, box.y, box.w, float(font + 18) });
    label.set_font_size(font);
    label.set_text_color(WHITE);
    label.set_align(align, VAlign::TOP);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    return label;
}

void SettingsPanel::build_back_button()
{
    auto& back = static_cast<BaseButton&>(art_button("back", "Back_orange", { 225, 300, 100, 100 }));
    // The button only reports the press; the panel does not close itself, so the listener decides
    // what follows.
    back.pressed.connect(lifetime(), [this] { back_pressed.emit(); });
    row_label("back_label", T(*app(), "setting/backtomain", "回到主頁"), { 330, 332, 300, 0 }, 30, HAlign::LEFT);
}

void SettingsPanel::build_heading()
{
    App& tree = *app();
    m_title_label = &row_label("title", "－ " + m_topic.shown_name() + " －", { 506, 300, 900, 0 }, 50, HAlign::CENTER);
    const int font = std::max(16, int(std::lround(50 * TAXONOMY_FONT_RATIO)));
    // The line hangs below the title by a share of the title's height, which row_label made 50 +
    // 18 = 68.
    const float y = 300 + TAXONOMY_DROP * m_title_label->size().y;
    std::string line;
    // Without the taxonomy service the line stays empty, but its label is still created.
    if (auto* taxonomy = tree.service<GameTaxonomy>()) {
        TranslationRegistry untranslated; // without I18n: the default locale's words
        untranslated.set_locale(std::string(I18n::DEFAULT_LOCALE));
        const I18n* words = tree.service<I18n>();
        line = taxonomy->description(words ? words->registry() : untranslated, m_topic.id, m_act);
    }
    m_taxonomy_label = &row_label("taxonomy", line, { 506, y, 900, 0 }, font, HAlign::CENTER);
    m_taxonomy_label->set_text_color(DESCRIPTION_COLOR);
}

void SettingsPanel::build_body_view_row()
{
    App& tree = *app();
    row_label("cam_title", T(tree, "setting/cameramode", "參與者呈現"), { 150, 434, 350, 0 }, 30, HAlign::RIGHT);
    // Mode 3 has no switch of its own and is shown as 1. Since Start writes m_cam_mode back, a
    // stored 3 becomes 1 even if the user touches nothing.
    m_cam_mode = gs().camera_mode == 3 ? 1 : gs().camera_mode;
    struct View {
        int value;
        const char* key;
        const char* fallback;
    };
    const View views[] = { { 1, "setting/skeleton", "骨架" }, { 2, "setting/colorimage", "彩色影像" } };
    for (size_t i = 0; i < 2; ++i) {
        const View& view = views[i];
        // The row is laid out from switch centres: a switch is 50 wide, so its left edge is centre
        // - 25, and its caption starts at centre + 33.
        const float centre = ROW_TOGGLE_X + ROW_TOGGLE_STEP * float(i);
        auto made = UiSkin::switch_button(tree, view.value == m_cam_mode, 50);
        made->set_name("cam_" + std::to_string(view.value));
        made->set_position({ centre - 25, 429 });
        SwitchButton& toggle = static_cast<SwitchButton&>(add_child(std::move(made)));
        // Copied for the handler, which runs long after the local views array is gone.
        const int value = view.value;
        toggle.toggled.connect(lifetime(), [this, value](bool) { _set_cam(value); });
        m_cam_switches[value] = &toggle;
        row_label("cam_label_" + std::to_string(value), T(tree, view.key, view.fallback), { centre + 33, 438, 220, 0 },
            28, HAlign::LEFT);
    }
}

// Makes the switches act as one choice. The handler ignores the new state it is given, so pressing
// the lit switch lights it again instead of leaving none on; choosing 2 turns 1 off. GS is not
// changed until Start.
void SettingsPanel::_set_cam(int value)
{
    m_cam_mode = value;
    for (auto& [v, toggle] : m_cam_switches)
        toggle->set_on(v == m_cam_mode);
}

void SettingsPanel::build_time_row()
{
    App& tree = *app();
    const float y = TIME_ROW_Y;
    row_label("time_title", T(tree, "setting/time", "時間"), { title_right_x() - TITLE_W, y + 3, TITLE_W, 0 }, 30,
        HAlign::RIGHT);
    m_time_value = &row_label("time_value", "", { value_label_x(), y + 3, VALUE_W, 0 }, 30, HAlign::LEFT);
    m_time_slider = &add<TLWSlider>("time_slider");
    m_time_slider->set_position({ TRACK_X, y });
    const std::vector<double> notches(TIME_NOTCHES.begin(), TIME_NOTCHES.end());
    // A duration of 0 or less counts as not chosen yet and gives the default notch.
    m_time_slider->setup_notches(notches, gs().duration > 0 ? gs().duration : TIME_NOTCHES[TIME_DEFAULT_INDEX], TRACK_W);
    _slider_skin(*m_time_slider);
    // The label is created empty, so show() runs once by hand and then on each change. The
    // slider's value is in seconds, which fmt_duration turns into text.
    auto show = [this] { m_time_value->set_text(fmt_duration(*app(), int(m_time_slider->value))); };
    show();
    m_time_slider->value_changed.connect(lifetime(), [show](double) { show(); });
    row_label("time_min", fmt_duration(tree, 30), { 476, y + 10, 64, 0 }, 18, HAlign::RIGHT);
    row_label("time_max", fmt_duration(tree, 3600), { 1056, y + 10, 60, 0 }, 18, HAlign::LEFT);
}

void SettingsPanel::build_players_row()
{
    App& tree = *app();
    const float y = TIME_ROW_Y + ROW_PITCH;
    auto& title = row_label("user_title", T(tree, "setting/maxuser", "人數"), { title_right_x() - TITLE_W, y + 3, TITLE_W, 0 },
        30, HAlign::RIGHT);
    m_user_value = &row_label("user_value", "", { value_label_x(), y + 3, VALUE_W, 0 }, 30, HAlign::LEFT);
    m_user_slider = &add<TLWSlider>("user_slider");
    m_user_slider->set_position({ TRACK_X, y });
    // The stored number is clamped first, so 0 starts at 1 and 9 starts at 6.
    m_user_slider->setup(1, 6, std::clamp(gs().max_user, 1, 6), 1, TRACK_W);
    _slider_skin(*m_user_slider);
    const std::string unit = T(tree, "setting/maxuser_unit", "人");
    auto show = [this, unit] { m_user_value->set_text(with_unit(int(std::lround(m_user_slider->value)), unit)); };
    show();
    m_user_slider->value_changed.connect(lifetime(), [show](double) { show(); });
    auto& low = row_label("user_min", "1", { 476, y + 10, 64, 0 }, 18, HAlign::RIGHT);
    auto& high = row_label("user_max", "6", { 1056, y + 10, 60, 0 }, 18, HAlign::LEFT);
    const Sensor* sensor = tree.service<Sensor>();
    // Only a connected sensor that tracks at most one user removes the choice. With no sensor, or
    // one not connected, the row stays usable.
    if (sensor && sensor->is_connected_to_sensor() && sensor->max_users() <= 1) {
        for (Control* part : { static_cast<Control*>(&title), static_cast<Control*>(m_user_value),
                 static_cast<Control*>(m_user_slider), static_cast<Control*>(&low), static_cast<Control*>(&high) })
            part->hide();
        // _on_start reads this slider even while it is hidden, so it has to hold 1 as well;
        // otherwise Start would bring the earlier number back. GS gets the 1 right away, without
        // waiting for Start.
        m_user_slider->value = 1;
        m_user_slider->_refresh();
        show();
        gs().max_user = 1;
    }
}

void SettingsPanel::build_body_figure()
{
    App& tree = *app();
    auto figure = UiSkin::tex(tree, "Button", "human");
    if (!figure)
        figure = RoomChrome::flat_art(tree, "human");
    auto& box = add<ImageRect>("figure", figure);
    box.set_rect({ JOINT_BOX_POS.x, JOINT_BOX_POS.y, JOINT_BOX_SIZE, JOINT_BOX_SIZE });
    box.set_pointer_policy(PointerPolicy::IGNORE);
    row_label("joints_title", T(tree, "setting/joints", "關節"), { 850, 726, 150, 0 }, 30, HAlign::RIGHT);
    const int64_t mask = gs().target_joints;
    for (const JointSwitch& joint : JOINTS()) {
        const Vec2 centre = JOINT_BOX_POS + joint.position * JOINT_BOX_SIZE;
        // Bit n of the mask lights joint n: a mask of 2056 = 8 + 2048 lights 3 and 11. The bound
        // of 63 keeps the shift off the sign bit.
        const bool on = joint.index < 63 && ((mask >> joint.index) & 1) != 0;
        auto made = UiSkin::switch_button(tree, on, 50);
        made->set_name("joint_" + std::to_string(joint.index));
        made->set_position({ centre.x - 25, centre.y - 25 });
        // The map is keyed by bit number, not by table position, because _calc_joints rebuilds the
        // mask from these keys.
        m_joint_toggles[joint.index] = &static_cast<SwitchButton&>(add_child(std::move(made)));
        if (!joint.label_key.empty())
            row_label("joint_label_" + std::to_string(joint.index), T(tree, joint.label_key, joint.label_fallback),
                { centre.x + 32, centre.y - 13, 150, 0 }, 18, HAlign::LEFT);
    }
}

void SettingsPanel::build_go_button()
{
    auto& go = static_cast<BaseButton&>(art_button("go", "Go_orange", { 1376, 688, 324, 324 }));
    go.pressed.connect(lifetime(), [this] { _on_start(); });
}

void SettingsPanel::build_user_caption()
{
    App& tree = *app();
    const std::string& name = gs().user_name;
    // A blank name and one that begins with NULLUSER_ both count as nobody selected. The trimmed
    // text serves only for this test; the caption shows the name as stored.
    const std::string caption = TextTrim::trimmed(name, TextTrim::LINE_SPACES).empty() || name.starts_with("NULLUSER_")
        ? T(tree, "dialog/no_user_selected", "(尚未選擇個案)")
        : T(tree, "toolbar/current_user_prefix", "個案：") + name;
    row_label("user_bar", caption, { 560, 1026, 800, 0 }, 24, HAlign::CENTER);
}

// Gives a slider the look shared by the time, players and intensity rows. Call it after the slider
// has been set up, since it changes parts that must already exist; parts or art that are missing
// are skipped.
void SettingsPanel::_slider_skin(TLWSlider& slider)
{
    App& tree = *app();
    auto handle = UiSkin::tex(tree, "GameRoom", "NULL_orange");
    if (!handle)
        handle = UiSkin::tex(tree, "UIButton", "BarBall");
    if (handle && slider._handle) {
        slider._handle->set_texture(handle);
        slider._handle->set_stretch_mode(StretchMode::SCALE);
        slider._handle->set_size({ HANDLE_PX, HANDLE_PX });
        // The scale goes back to 1 so that HANDLE_PX is the size really shown.
        slider._handle->set_scale({ 1, 1 });
        slider._handle->set_tint(WHITE);
    }
    if (slider._fill) {
        slider._fill->set_tint(WHITE);
        slider._fill->set_position({ 8, slider._fill->position().y });
    }
    // Comes last so that the slider lays itself out with the new handle size and fill position.
    slider._refresh();
}

// ---- Start ----

int64_t SettingsPanel::_calc_joints() const
{
    // Other actions have no joint switches, so they get the default set.
    if (m_act != 0 && m_act != 12)
        return GS::DEFAULT_TARGET_JOINTS;
    int64_t mask = 0;
    for (const auto& [index, toggle] : m_joint_toggles)
        if (toggle->is_on())
            mask |= int64_t(1) << index;
    // With every switch off the default set is used, so a game never starts with an empty mask
    // from here.
    return mask == 0 ? GS::DEFAULT_TARGET_JOINTS : mask;
}

// This key ties the tuning together: build_intensity reads the values under it and
// _apply_action_tuning saves them under it.
std::string SettingsPanel::zyib_action() const { return ActionTuning::zyib_of_act(m_act); }

// Without the Paths service the result is a default capability. The probe is run anew on each
// call.
IntensityCapability SettingsPanel::capability() const
{
    const Paths* paths = app()->service<Paths>();
    return paths ? TProgram::probe_capability(*paths, m_topic.id, m_act) : IntensityCapability {};
}

void SettingsPanel::build_intensity()
{
    App& tree = *app();
    m_intensity = &add<IntensityPanel>();
    // Starts at 1.0 for all three, which is also what the rows show when there is no store.
    TopicMultipliers stored;
    if (auto* store = tree.service<IntensityStore>())
        stored = store->get_topic(m_topic.id);
    m_intensity->build([this](TLWSlider& slider) { _slider_skin(slider); },
        IntensityValues { stored.freq, stored.count, stored.size });
    m_intensity->hide_panel();
    m_intensity->set_available(capability());
    const std::string judge = zyib_action();
    nlohmann::json params = nlohmann::json::object();
    // These defaults apply when the tuning service is missing: no range values, and hints on.
    double enter = 0, delta = 0;
    bool hints = true;
    if (auto* tuning = tree.service<ActionTuning>()) {
        params = tuning->params_for(judge, tree.service<SensorHost>());
        const nlohmann::json values = tuning->values_for(judge, params);
        enter = values.value("enter", 0.0);
        delta = values.value("delta", 0.0);
        hints = tuning->hints_on();
    }
    // The rows are set up from the judge and its parameters before the values are put into them.
    m_intensity->set_action_rows(judge, params);
    m_intensity->set_action_values(enter, delta, hints);
}

void SettingsPanel::_apply_intensity_to_gs()
{
    // Without an intensity panel the default values are written, so GS does not keep the
    // multipliers of an earlier game.
    const IntensityValues values = m_intensity ? m_intensity->values() : IntensityValues {};
    gs().intensity_freq = values.intensity_freq;
    gs().intensity_number = values.intensity_number;
    gs().intensity_scale = values.intensity_scale;
    // GS has the values by now; this only decides whether they are also remembered. A topic
    // without an id or without adjustable intensity leaves the file alone.
    if (!m_intensity || m_topic.id.empty() || !m_intensity->available())
        return;
    auto* store = app()->service<IntensityStore>();
    if (!store)
        return;
    // 0 for a row the game does not offer keeps that row's stored value.
    auto offered = [this](const char* key, double value) { return m_intensity->row_available(key) ? value : 0.0; };
    // The number goes into the store's count and the scale into its size. A game that offers only
    // the number row, set to 1.5, passes 0, 1.5, 0 and so changes the count alone. The result is
    // not checked, so a failed write does not hold up the start.
    store->save_topic(m_topic.id, offered("intensity_freq", values.intensity_freq),
        offered("intensity_number", values.intensity_number), offered("intensity_scale", values.intensity_scale));
}

void SettingsPanel::_apply_action_tuning()
{
    auto* tuning = app()->service<ActionTuning>();
    if (!m_intensity || !tuning)
        return;
    const ActionValues values = m_intensity->action_values();
    // Only a game with the cue-sound row writes the global switch: a game
    // without it never turns a user's "hints off" back on.
    if (m_intensity->row_available("coach_sound"))
        tuning->set_hints_on(values.cue_sound);
    const std::string judge = zyib_action();
    // Both tests are needed: the action has to be tunable and the panel has to report a range, or
    // the saved values are left as they were.
    if (ActionTuning::tunable(judge) && values.has_range)
        tuning->save_values(judge, values.enter, values.delta);
}

// Returns false when there is nothing to open, either because build() has not run or because the
// game offers no intensity.
bool SettingsPanel::open_intensity_rows()
{
    if (!m_intensity || !m_intensity->available())
        return false;
    m_intensity->set_open(true);
    return true;
}

// Needs a built panel, as both sliders are read without a test. GS, the intensity store and the
// tuning are all updated before the signal, so listeners of start_pressed can start the game from
// them at once. The panel stays open unless a listener closes it.
void SettingsPanel::_on_start()
{
    GS& state = gs();
    state.duration = m_time_slider->value;
    // The slider holds a double, so it is rounded to a whole number and kept within the row's 1 to
    // 6.
    state.max_user = std::clamp(int(std::lround(m_user_slider->value)), 1, 6);
    state.camera_mode = m_cam_mode;
    // Reset on each start, so a value left by an earlier game does not carry over.
    state.head_body = 0.0;
    state.target_joints = _calc_joints();
    state.game_id = m_topic.id;
    _apply_intensity_to_gs();
    _apply_action_tuning();
    start_pressed.emit();
}

} // namespace tlw
