/*
 * Builds a modal box whose rows and buttons exist from construction, while its art and translated
 * texts wait for the tree, because both are looked up through the app. The first entry dresses the
 * box and starts one check as a task. Its outcome goes to show, which moves the state from
 * CHECKING to one of three end states, fills the rows and emits answered last. Closing only queues
 * the removal, and the check tests for that before it touches the rows.
 */
#include "prescription/UpdateDialog.h"

#include "prescription/OpsBeacon.h"
#include "prescription/VersionBadge.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/SolidRect.h"
#include "shell/I18n.h"
#include "shell/RoundedPanel.h"
#include "shell/TlwButton.h"
#include "shell/UiSkin.h"

#include <utility>

namespace tlw {

namespace {

constexpr float BUTTON_FROM_BOTTOM = 150; // the buttons' top edges above the box's bottom
constexpr Vec2 BACK_SIZE { 240, 84 };
constexpr Vec2 DOWNLOAD_SIZE { 280, 84 };
constexpr float BACK_LEFT_OF_CENTRE = 300;
constexpr float DOWNLOAD_RIGHT_OF_CENTRE = 40;
constexpr float PLATE_RADIUS = 24;

// The frame art, in the order it is looked for.
constexpr std::pair<const char*, const char*> FRAME_ART[] = {
    { "zozuradi/02_counters", "counter_big_bg" },
    { "zozuradi/13_misc", "tooltip_bg_large" },
};

} // namespace

UpdateDialog::UpdateDialog(std::string data_health_line)
    : Control("update_dialog")
    , m_health_text(std::move(data_health_line))
{
    set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::PASS_THROUGH);

    m_scrim = &add<SolidRect>("scrim", Color { 0, 0, 0, 255 });
    m_scrim->set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    m_scrim->set_opacity(SCRIM_OPACITY);
    m_scrim->set_pointer_policy(PointerPolicy::STOP);

    m_box = &add<Control>("box");
    m_box->set_rect(BOX);
    m_box->set_pointer_policy(PointerPolicy::IGNORE);
    Theme theme;
    theme.text_color = TEXT;
    m_box->set_theme(theme);

    m_title = &add_line("title", 36, 0, 0, 48);
    m_state_line = &add_line("state", 130, 0, 0, 42);
    m_version = &add_line("version", 200, 0, 0, 34);
    m_notes = &add_line("notes", 260, 0.12f, 150, 30);
    m_steps = &add_line("steps", 420, 0.06f, 80, 28);
    // Two lines of steps fit the 80-pixel area whole.
    m_steps->set_line_spacing(-2);
    m_health = &add_line("health", 510, 0, 0, 24);
    m_health->set_text(m_health_text);

    // In box coordinates the centre is 620 and the top 550, so the back button spans 320 to 560
    // and the download button 660 to 940. Both places are fixed, so revealing the download button
    // moves nothing.
    const float centre = BOX.w / 2;
    const float top = BOX.h - BUTTON_FROM_BOTTOM;
    m_back = &m_box->add<TlwButton>("back");
    m_back->set_rect({ centre - BACK_LEFT_OF_CENTRE, top, BACK_SIZE.x, BACK_SIZE.y });
    m_back->pressed.connect(lifetime(), [this] { close(); });
    m_download = &m_box->add<TlwButton>("download");
    m_download->set_rect({ centre + DOWNLOAD_RIGHT_OF_CENTRE, top, DOWNLOAD_SIZE.x, DOWNLOAD_SIZE.y });
    m_download->hide();
    m_download->pressed.connect(lifetime(), [this] { download(); });
}

Label& UpdateDialog::add_line(const char* name, float top, float inset, float height, int font_size)
{
    auto& line = m_box->add<Label>(name);
    const float margin = BOX.w * inset;
    // A one-line text gets a row a little taller than its size.
    line.set_rect({ margin, top, BOX.w - 2 * margin, height > 0 ? height : font_size * 1.5f });
    line.set_font_size(font_size);
    line.set_align(HAlign::CENTER, VAlign::TOP);
    line.set_pointer_policy(PointerPolicy::IGNORE);
    if (height > 0) {
        line.set_wrap(true);
        line.set_clip_text(true);
    }
    return line;
}

void UpdateDialog::on_enter()
{
    // A dialog taken out of the tree and added again keeps its rows and its answer: without this
    // test it would gain a second frame or plate and ask the beacon again.
    if (m_dressed)
        return;
    m_dressed = true;
    dress();
    start(check());
}

void UpdateDialog::dress()
{
    App& tree = *app();
    // The first texture that loads wins and ends the search; m_frame staying null is what calls
    // for the plate below.
    for (const auto& [category, name] : FRAME_ART) {
        if (auto texture = UiSkin::tex(tree, category, name)) {
            m_frame = &add<ImageRect>("frame", std::move(texture), StretchMode::SCALE);
            m_frame->set_rect(FRAME);
            m_frame->set_pointer_policy(PointerPolicy::STOP);
            break;
        }
    }
    if (!m_frame) {
        m_plate = &add<RoundedPanel>("plate", CREAM, PLATE_RADIUS);
        m_plate->set_rect(BOX);
        m_plate->set_pointer_policy(PointerPolicy::STOP);
    }
    // The box's lines and buttons draw over the plate.
    m_box->move_to_front();

    m_title->set_text(text("prescription/update_title", "檢查更新"));
    m_state_line->set_text(text("prescription/update_checking", "檢查中…"));
    m_back->setup(text("prescription/update_back", "返回"), BACK_SIZE, 32);
    m_download->setup(text("prescription/update_dl", "前往下載"), DOWNLOAD_SIZE, 32);
}

std::string UpdateDialog::text(const char* key, const char* fallback) const
{
    return I18n::text(*app(), key, fallback);
}

// A marker is one or two digits in braces. "v{0} ({1})" with the values "1.2" and "34" becomes
// "v1.2 (34)", while "{}", "{a}", "{123}" and an index past the last value are copied unchanged.
// The length and digit tests also keep std::stoul from throwing.
std::string UpdateDialog::fill(std::string text, const std::vector<std::string>& values)
{
    // One pass, so that a value holding "{1}" stays as it is.
    std::string out;
    // The loop header does not advance `at`: a replaced marker jumps past its closing brace, and
    // anything else copies one byte. Multi-byte text comes through whole, since its bytes never
    // equal a brace.
    for (size_t at = 0; at < text.size();) {
        const size_t close = text[at] == '{' ? text.find('}', at) : std::string::npos;
        if (close != std::string::npos && close > at + 1 && close - at <= 3) {
            const std::string digits = text.substr(at + 1, close - at - 1);
            if (digits.find_first_not_of("0123456789") == std::string::npos) {
                const size_t index = std::stoul(digits);
                if (index < values.size()) {
                    out += values[index];
                    at = close + 1;
                    continue;
                }
            }
        }
        out += text[at++];
    }
    return out;
}

Task<void> UpdateDialog::check()
{
    OpsBeacon* beacon = app()->service<OpsBeacon>();
    // Without a beacon this prepared failure is shown as it stands, so the dialog still reaches an
    // end state and emits answered.
    UpdateCheck result = UpdateCheck::failure(VersionBadge::NO_CHANNEL);
    if (beacon)
        result = co_await beacon->check_update();
    // The task dies with the dialog; one closed in this frame shows nothing either.
    if (is_queued_for_free())
        co_return;
    // The beacon is looked up again, because the pointer fetched before the wait may be out of
    // date by now.
    show(result, app()->service<OpsBeacon>());
}

void UpdateDialog::show(const UpdateCheck& check, const OpsBeacon* beacon)
{
    // `has` is false both for a failure and for an answer that is not newer; the missing version
    // code tells them apart.
    if (!check.has) {
        if (!check.notes.empty() && check.is_failure()) {
            m_state = State::FAILED;
            m_state_line->set_text("✗ " + check.notes);
        } else {
            m_state = State::UP_TO_DATE;
            m_state_line->set_text(text("prescription/update_none", "✓ 已是最新版本"));
            m_state_line->set_text_color(GREEN);
        }
        // With no beacon the name falls back to "?" and the code to 0, so the line reads "v? (0)"
        // in the pattern's places.
        const std::string name = beacon ? beacon->version_name() : std::string();
        const std::int64_t code = beacon ? beacon->version_code() : 0;
        m_version->set_text(fill(text("prescription/version_now", "目前版本 v{0} ({1})"),
            { name.empty() ? "?" : name, std::to_string(code) }));
        answered.emit();
        return;
    }
    m_state = State::NEWER;
    m_state_line->set_text(text("prescription/update_found", "發現新版本！"));
    m_state_line->set_text_color(ORANGE);
    // This line compares version codes, not names: 41 against 42 fills the two places with "41"
    // and "42".
    m_version->set_text(fill(text("prescription/version_new", "目前 v{0}\u3000→\u3000最新 v{1}"),
        { std::to_string(check.current), std::to_string(check.version_code.value_or(0)) }));
    // Empty notes leave the row blank instead of showing a heading with nothing after it.
    if (!check.notes.empty())
        m_notes->set_text(fill(text("prescription/update_notes", "更新內容：{0}"), { check.notes }));
    m_steps->set_text(text("prescription/update_steps",
        "① 按「前往下載」（瀏覽器開始下載）\u3000② 點通知列下載完成的 Trillowen 安裝檔 → 安裝\u3000③ 重新開啟本 App"));
    m_download->show();
    // Emitted after the texts and the button are in place, so a listener sees the finished dialog.
    answered.emit();
}

void UpdateDialog::download()
{
    if (OpsBeacon* beacon = app() ? app()->service<OpsBeacon>() : nullptr)
        beacon->open_download();
    m_steps->set_text(
        text("prescription/update_started", "瀏覽器已開啟下載——完成後：點通知列下載完成的安裝檔 → 安裝 → 重新開啟本 App"));
}

// The back button's own signal calls this, so the removal is deferred: freeing the dialog at once
// would destroy the button while its signal is still running.
void UpdateDialog::close() { free_later(); }

} // namespace tlw
