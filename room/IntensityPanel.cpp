/*
 * Builds the collapsible rows once and from then on only retargets, shows and hides them.
 * set_available and set_action_rows decide which rows are offered, and both end in
 * set_open(false), so a change of offer closes the panel. set_open then packs the offered rows
 * into consecutive slots. Slider and switch signals lead to refresh_readout and, for degree rows,
 * to refresh_hint, which keep the texts in step with the controls. The sliders and the switch
 * themselves hold the current values, and values() and action_values() read them from there.
 */
#include "room/IntensityPanel.h"

#include "platform/JsonField.h"
#include "runtime/App.h"
#include "runtime/BaseButton.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "sensing/ActionTuning.h"
#include "shell/I18n.h"
#include "shell/LocalText.h"
#include "shell/SwitchButton.h"
#include "shell/TLWSlider.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tlw {

namespace {

using json = nlohmann::json;

constexpr int HEADING_FONT = 30;
constexpr int END_FONT = 18;
constexpr int HINT_FONT = 20;
// Every label is as tall as its font plus 18.
constexpr float LABEL_PAD = 18.0f;
constexpr float HEADING_DY = 3.0f;
constexpr float END_DY = 10.0f;
// The columns are laid out around the track, which spans 550 to 1050: the low label ends at 476 +
// 64 = 540 and the high one starts at 1056.
constexpr float LO_X = 476.0f;
constexpr float LO_W = 64.0f;
constexpr float HI_X = 1056.0f;
constexpr float HI_W = 60.0f;
// Badge and hint sit one row pitch below their own row, in the slot after it. That slot stays free
// because the delta row is the last in ACTION_ROW_SPEC and so the last one placed.
constexpr float BADGE_DY = IntensityPanel::ROW_PITCH + 3.0f;
// Leaves 10 units after the badge, which ends at 550 + 36 = 586.
constexpr float HINT_X = 596.0f;
constexpr float HINT_DY = IntensityPanel::ROW_PITCH + 2.0f;
constexpr float HINT_W = 760.0f;

// To the nearest multiple of the tuning step, halves going up.
double on_step(double value)
{
    // Floor with an added half rounds towards the higher value on both sides of zero: 2.5 steps
    // become 3, and -2.5 steps become -2.
    return std::floor(value / ActionTuning::STEP_DEG + 0.5) * ActionTuning::STEP_DEG;
}

std::string whole_text(double value)
{
    char buffer[32];
    // Rounding first sends halves away from zero, so 2.5 gives "3"; the format alone would round
    // that tie to the even "2". A value such as -0.4 rounds to negative zero and prints as "-0",
    // which the next line turns into "0".
    std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
    return std::string(buffer) == "-0" ? "0" : buffer;
}

} // namespace

IntensityPanel::IntensityPanel()
    : Control("IntensityPanel")
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

std::string IntensityPanel::T(App* app, std::string_view key, std::string_view fallback)
{
    const I18n* i18n = app != nullptr ? app->service<I18n>() : nullptr;
    if (i18n != nullptr)
        return LocalText::text(i18n->registry(), key, fallback);
    // Without an app or a translation service the lookup runs on an empty registry, so LocalText
    // still gets its chance before the fallback is used.
    const TranslationRegistry none;
    return LocalText::text(none, key, fallback);
}

void IntensityPanel::build(SliderSkin skin, IntensityValues initial)
{
    // The words, skins and textures below are fetched through app(), and build_row and build_icon
    // dereference it without a check of their own.
    if (app() == nullptr) {
        Log::warn("[IntensityPanel] build needs the panel in the tree");
        return;
    }
    // Stored before any row is built, because build_row applies it to each slider. The on and off
    // words below are also needed early, for the switch row's first readout.
    m_skin = std::move(skin);
    const Node* host = parent();
    const auto* host_control = dynamic_cast<const Control*>(host);
    set_position({ 0, 0 });
    set_size(host_control != nullptr ? host_control->size() : Vec2 { App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    m_on_word = T(app(), "setting/on", "開");
    m_off_word = T(app(), "setting/off", "關");

    // Same order as ROW_SPEC; the loop below pairs the two by index.
    const double starts[] = { initial.intensity_freq, initial.intensity_number, initial.intensity_scale };
    m_rows.reserve(ROW_SPEC.size() + ACTION_ROW_SPEC.size());
    for (size_t i = 0; i < ROW_SPEC.size(); ++i)
        build_row(ROW_SPEC[i], true, starts[i]);
    for (const RowSpec& spec : ACTION_ROW_SPEC)
        build_row(spec, false, 0.0);
    // The icon has to exist before the two calls below, which end in update_icon and hide it while
    // nothing is offered.
    build_icon();
    set_available(TProgram::empty_capability());
    set_action_rows("");
}

Label& IntensityPanel::add_label(const std::string& name, float x, float width, int font, HAlign align, Color color)
{
    auto& label = add<Label>(name);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    label.set_font_size(font);
    label.set_text_color(color);
    label.set_align(align, VAlign::TOP);
    // The y is only a placeholder: place_row sets it from the row's slot and offset and keeps the
    // x given here.
    label.set_position({ x, 0 });
    label.set_size({ width, static_cast<float>(font) + LABEL_PAD });
    return label;
}

void IntensityPanel::build_row(const RowSpec& spec, bool intensity, double initial)
{
    IntensityRow row;
    row.key = spec.key;
    row.kind = spec.kind;
    // Exactly one of cap and gate is filled. set_action_rows relies on this when it takes a
    // non-empty gate as the mark of a judgement row.
    if (intensity)
        row.cap = spec.flag;
    else
        row.gate = spec.flag;
    row.param = spec.param;
    row.title = T(app(), spec.heading_key, spec.fallback);

    row.head = &add_label(row.key + "_head", LABEL_X, LABEL_W, HEADING_FONT, HAlign::RIGHT, HEADING_COLOR);
    // nodes and offsets grow in pairs, since place_row matches them by index. An element left out
    // of nodes would be neither moved nor hidden with its row.
    row.nodes.push_back(row.head);
    row.offsets.push_back(HEADING_DY);

    if (row.kind == "switch") {
        row.toggle = &static_cast<SwitchButton&>(add_child(UiSkin::switch_button(*app(), true, SWITCH_PX)));
        row.toggle->set_name(row.key + "_switch");
        row.toggle->set_position({ TRACK_X, 0 });
        row.nodes.push_back(row.toggle);
        row.offsets.push_back(0.0f);
    } else {
        row.slider = &add<TLWSlider>(row.key + "_slider");
        // An intensity slider holds a step index from 0 to 4, not the multiplier; step_value turns
        // it into one when it is read. The degree range is provisional until set_action_rows puts
        // the band's ends on the track.
        if (intensity)
            row.slider->setup(0, 4, TProgram::closest_step_index(initial), 1, TRACK_W);
        else
            row.slider->setup(0, 180, 0, ActionTuning::STEP_DEG, TRACK_W);
        row.slider->set_position({ TRACK_X, 0 });
        if (m_skin)
            m_skin(*row.slider);
        row.nodes.push_back(row.slider);
        row.offsets.push_back(0.0f);
        row.lo_lbl = &add_label(row.key + "_lo", LO_X, LO_W, END_FONT, HAlign::RIGHT, END_LABEL_COLOR);
        row.hi_lbl = &add_label(row.key + "_hi", HI_X, HI_W, END_FONT, HAlign::LEFT, END_LABEL_COLOR);
        if (intensity) {
            row.lo_lbl->set_text(TProgram::format_multiplier(TProgram::INTENSITY_STEPS.front()));
            row.hi_lbl->set_text(TProgram::format_multiplier(TProgram::INTENSITY_STEPS.back()));
        }
        row.nodes.push_back(row.lo_lbl);
        row.offsets.push_back(END_DY);
        row.nodes.push_back(row.hi_lbl);
        row.offsets.push_back(END_DY);
    }
    // Only the delta row gets a badge and a hint, so other code must test the badge for null or
    // look this row up by key.
    if (row.param == "delta") {
        row.badge = &add<ImageRect>(row.key + "_badge", nullptr, StretchMode::KEEP_ASPECT_CENTERED);
        row.badge->set_pointer_policy(PointerPolicy::IGNORE);
        row.badge->set_rect({ TRACK_X, 0, HINT_BADGE, HINT_BADGE });
        row.nodes.push_back(row.badge);
        row.offsets.push_back(BADGE_DY);
        row.hint = &add_label(row.key + "_hint", HINT_X, HINT_W, HINT_FONT, HAlign::LEFT, HINT_COLOR);
        row.nodes.push_back(row.hint);
        row.offsets.push_back(HINT_DY);
    }

    // Rows are kept in a reserved vector, so the index finds the row again from a callback.
    const size_t index = m_rows.size();
    if (row.slider != nullptr) {
        const bool degrees = row.kind == "deg";
        row.slider->value_changed.connect(lifetime(), [this, index, degrees](double) {
            refresh_readout(m_rows[index]);
            if (degrees)
                refresh_hint();
        });
    }
    if (row.toggle != nullptr)
        row.toggle->toggled.connect(lifetime(), [this, index](bool) { refresh_readout(m_rows[index]); });
    m_rows.push_back(std::move(row));
    place_row(m_rows.back(), 1);
    refresh_readout(m_rows.back());
}

void IntensityPanel::build_icon()
{
    auto& icon = add<BaseButton>("intensity_menu");
    icon.set_rect(ICON_RECT);
    // Falls back in two stages, to the second texture folder and then to a plain square, so the
    // button has something to show even without art.
    std::shared_ptr<Texture> art = UiSkin::tex(*app(), "Resource", "Menu");
    if (!art)
        art = UiSkin::tex(*app(), "Sprite", "Menu");
    if (art) {
        auto& picture = icon.add<ImageRect>("intensity_menu_art", art, StretchMode::KEEP_ASPECT_CENTERED);
        // The picture lets the pointer through so that the press reaches the button beneath it.
        picture.set_pointer_policy(PointerPolicy::IGNORE);
        picture.set_size({ ICON_RECT.w, ICON_RECT.h });
    } else {
        auto& square = icon.add<SolidRect>("intensity_menu_square", ICON_FALLBACK_COLOR);
        square.set_pointer_policy(PointerPolicy::IGNORE);
        square.set_size({ ICON_RECT.w, ICON_RECT.h });
    }
    icon.pressed.connect(lifetime(), [this] { toggle(); });
    m_icon = &icon;
}

void IntensityPanel::set_available(const IntensityCapability& capability)
{
    m_capability = capability;
    // Worked out again from the three flags; the value of any in the record passed in is not used.
    m_capability.any = capability.b_freq || capability.b_target_count || capability.b_target_size;
    for (IntensityRow& row : m_rows) {
        // Judgement rows are skipped and keep the state that set_action_rows gave them.
        if (row.kind != "intensity")
            continue;
        row.available = (row.cap == "b_freq" && m_capability.b_freq)
            || (row.cap == "b_target_count" && m_capability.b_target_count)
            || (row.cap == "b_target_size" && m_capability.b_target_size);
    }
    m_available = m_capability.any;
    update_icon();
    set_open(false);
}

void IntensityPanel::set_available(bool all)
{
    set_available(IntensityCapability { all, all, all, all });
}

void IntensityPanel::set_action_rows(const std::string& judge, const json& params)
{
    m_action_name = judge;
    m_action_available = false;
    // Empty or non-object parameters leave an empty band, which withholds the degree rows even
    // when the judge is tunable.
    m_band = params.is_object() && !params.empty() ? ActionTuning::band(params) : json::object();
    // Must be set before the rows are refreshed, since degree_text picks its suffix from it.
    m_band_unit = json_field<std::string>(m_band, "unit", "");
    const std::string action_key = ActionTuning::action_key_of(judge);
    const bool coachable = ActionTuning::coachable(judge);
    const bool tunable = ActionTuning::tunable(judge) && !m_band.empty();
    for (IntensityRow& row : m_rows) {
        if (row.gate == "coachable")
            row.available = coachable;
        if (row.gate != "tunable")
            continue;
        row.available = tunable;
        // A row that is not offered keeps its old track and value; action_values ignores them
        // because available is false.
        if (!tunable)
            continue;
        const std::string prefix = row.param;
        const double lo = json_field(m_band, (prefix + "_lo").c_str(), 0.0);
        const double hi = json_field(m_band, (prefix + "_hi").c_str(), 0.0);
        // A new band starts from its own default, so an angle set for the previous judge does not
        // carry over.
        set_degree_track(row, lo, hi, json_field(m_band, (prefix + "_def").c_str(), 0.0));
        // The end labels show the band's own ends, in degrees or bare.
        const std::string sign = m_band_unit == "deg" ? "°" : "";
        row.lo_lbl->set_text(whole_text(lo) + sign);
        row.hi_lbl->set_text(whole_text(hi) + sign);
        if (row.badge != nullptr) {
            row.badge->set_texture(
                action_key.empty() ? nullptr : UiSkin::tex(*app(), "ActionBadges", "act_" + action_key));
        }
        refresh_readout(row);
    }
    m_action_available = std::any_of(
        m_rows.begin(), m_rows.end(), [](const IntensityRow& row) { return !row.gate.empty() && row.available; });
    // Runs after the loop because the hint needs both degree rows to have their new state and
    // values.
    refresh_hint();
    update_icon();
    set_open(false);
}

bool IntensityPanel::row_available(std::string_view key) const
{
    const IntensityRow* found = row(key);
    return found != nullptr && found->available;
}

void IntensityPanel::set_open(bool open)
{
    // A request to open is dropped when neither group has anything to offer, so toggle cannot open
    // an empty panel.
    m_open = open && (m_available || m_action_available);
    int visible = 0;
    for (IntensityRow& row : m_rows) {
        const bool shown = m_open && row.available;
        // Only shown rows take a slot. If the frequency row is not offered but count and size are,
        // those two get slots 1 and 2 and no gap remains.
        if (shown)
            place_row(row, ++visible);
        for (Control* node : row.nodes)
            node->set_visible(shown);
    }
    toggled_open.emit(m_open);
}

void IntensityPanel::toggle()
{
    set_open(!m_open);
}

void IntensityPanel::hide_panel()
{
    set_open(false);
}

void IntensityPanel::set_values(double freq, double number, double scale)
{
    const double given[] = { freq, number, scale };
    for (size_t i = 0; i < ROW_SPEC.size(); ++i) {
        IntensityRow* row = find_row(ROW_SPEC[i].key);
        if (row == nullptr)
            continue;
        // The slider takes the index of the nearest step, not the multiplier. The readout is then
        // refreshed explicitly, without relying on value_changed.
        row->slider->value = TProgram::closest_step_index(given[i]);
        row->slider->_refresh();
        refresh_readout(*row);
    }
}

IntensityValues IntensityPanel::values() const
{
    IntensityValues result;
    // The slots follow the order of ROW_SPEC. Rows that are not offered leave their slot at the
    // default 1.0, whatever their slider holds.
    double* slots[] = { &result.intensity_freq, &result.intensity_number, &result.intensity_scale };
    for (size_t i = 0; i < ROW_SPEC.size(); ++i) {
        const IntensityRow* found = row(ROW_SPEC[i].key);
        if (found != nullptr && found->available)
            *slots[i] = TProgram::step_value(static_cast<int>(std::lround(found->slider->value)));
    }
    return result;
}

ActionValues IntensityPanel::action_values() const
{
    ActionValues result;
    const IntensityRow* enter = row("action_enter");
    const IntensityRow* delta = row("action_delta");
    const IntensityRow* cue = row("coach_sound");
    if (enter != nullptr && enter->available)
        result.enter = enter->slider->value;
    if (delta != nullptr && delta->available)
        result.delta = delta->slider->value;
    if (cue != nullptr && cue->available)
        result.cue_sound = cue->toggle->is_on();
    // The degrees stay at 0.0 when their row is not offered, so a caller needs this flag to tell a
    // real 0 from a missing value.
    result.has_range = enter != nullptr && enter->available && delta != nullptr && delta->available;
    return result;
}

void IntensityPanel::set_action_values(double enter, double delta, bool cue_sound)
{
    for (IntensityRow& row : m_rows) {
        if (row.kind == "deg" && row.available)
            set_degree_track(row, row.slider->min_v, row.slider->max_v, row.param == "enter" ? enter : delta);
        if (row.toggle != nullptr)
            row.toggle->set_on(cue_sound);
        refresh_readout(row);
    }
    refresh_hint();
}

void IntensityPanel::drag_action(std::string_view key, double fraction)
{
    IntensityRow* found = find_row(key);
    if (found == nullptr || !found->available || found->slider == nullptr)
        return;
    // Turns the fraction into a distance along the track: 0.25 gives 125 of 500, and anything
    // above 1 ends at 500.
    found->slider->_from_x(static_cast<float>(std::clamp(fraction, 0.0, 1.0) * TRACK_W));
}

const IntensityRow* IntensityPanel::row(std::string_view key) const
{
    for (const IntensityRow& r : m_rows) {
        if (r.key == key)
            return &r;
    }
    return nullptr;
}

IntensityRow* IntensityPanel::find_row(std::string_view key)
{
    // Casting const away is sound here because this method is itself non-const, so the rows it
    // finds are modifiable. An unknown key still gives null.
    return const_cast<IntensityRow*>(std::as_const(*this).row(key));
}

void IntensityPanel::place_row(IntensityRow& row, int visible_index)
{
    // Slots count from 1, and two pitches are left above the first for the settings rows: slot 1
    // lies at 495 + 2 * 51 = 597 and slot 2 at 648.
    const float base = ROW0_Y + static_cast<float>(visible_index + 1) * ROW_PITCH;
    for (size_t i = 0; i < row.nodes.size(); ++i)
        row.nodes[i]->set_position({ row.nodes[i]->position().x, base + row.offsets[i] });
}

void IntensityPanel::refresh_readout(IntensityRow& row)
{
    std::string readout;
    if (row.kind == "intensity")
        readout = TProgram::format_multiplier(TProgram::step_value(static_cast<int>(std::lround(row.slider->value))));
    else if (row.kind == "deg")
        readout = degree_text(row.slider->value);
    else if (row.toggle != nullptr)
        readout = row.toggle->is_on() ? m_on_word : m_off_word;
    row.head->set_text(row.title + " " + readout);
}

void IntensityPanel::refresh_hint()
{
    IntensityRow* delta = find_row("action_delta");
    // Both degree values go into the hint, so without both rows and a band the old text is left as
    // it is. The delta row is the one that owns the hint label, hence no null test on it below.
    if (delta == nullptr || m_band.empty() || !row_available("action_enter") || !delta->available)
        return;
    const ActionValues current = action_values();
    delta->hint->set_text(ActionTuning::hint(m_action_name, current.enter, current.delta,
        json_field(m_band, "dir", 1), m_band_unit));
}

void IntensityPanel::set_degree_track(IntensityRow& row, double lo, double hi, double value)
{
    TLWSlider& slider = *row.slider;
    slider.min_v = lo;
    // Keeps the track at least one step long. With lo and hi both 30 it ends one step above 30,
    // and a hi below lo cannot give std::clamp a reversed range.
    slider.max_v = std::max(hi, lo + ActionTuning::STEP_DEG);
    slider.step_v = ActionTuning::STEP_DEG;
    // Snapping comes before clamping, so a rounded value cannot leave the band; at an end the
    // value may therefore be the band's own limit rather than a multiple of the step.
    slider.value = std::clamp(on_step(value), slider.min_v, slider.max_v);
    slider._refresh();
}

void IntensityPanel::update_icon()
{
    // There is no icon until build_icon has run. Either group of rows is enough to show it.
    if (m_icon != nullptr)
        m_icon->set_visible(m_available || m_action_available);
}

std::string IntensityPanel::degree_text(double degrees) const
{
    const std::string number = whole_text(degrees);
    if (m_band_unit == "deg")
        return number + "°";
    if (m_band_unit == "m")
        return number + " m";
    return number;
}

} // namespace tlw
