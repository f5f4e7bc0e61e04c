/*
 * Reads the packaged version record once and builds either a passive label or a pressable button
 * under one node. The channel picks between them at construction and does not change later. The
 * elements belong to the tree, so the badge holds them through weak handles and looks them up at
 * each use. The quiet check may turn the button green; a dialog's check writes into its dialog and
 * may return the button to its base look. Both store their answer in the same field, so the later
 * one to finish replaces the earlier.
 */
#include "prescription/VersionBadge.h"

#include "platform/AppFolders.h"
#include "platform/BuildFeatures.h"
#include "platform/Files.h"
#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "prescription/OpsBeacon.h"
#include "prescription/VersionBadgeDialog.h"
#include "runtime/App.h"
#include "runtime/BaseButton.h"
#include "runtime/Label.h"
#include "shell/RoundedPanel.h"

#include <algorithm>
#include <cstdio>

namespace tlw {

namespace {

constexpr int LABEL_SIZE = 18;
constexpr int BUTTON_TEXT_SIZE = 22;
constexpr float PLATE_RADIUS = 8;
// The plate's inner margins around the text: left, right, top, bottom.
constexpr float PAD_LEFT = 10, PAD_RIGHT = 10, PAD_TOP = 3, PAD_BOTTOM = 3;
// A long version name is cut rather than run off the canvas.
constexpr float MAX_WIDTH = App::DESIGN_WIDTH - 2 * VersionBadge::LABEL_AT.x;

// Limits the width only. The label's clipping then cuts the text that sticks out.
Vec2 clamped(Vec2 size, float width) { return { std::min(size.x, width), size.y }; }

// The text is cut at 511 bytes. The arguments must match the pattern's types exactly, which is why
// callers cast 64-bit numbers to long long for %lld.
std::string format(const char* pattern, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// A missing name and an empty one both show as "?"; with number_of's 0, an empty record gives the
// label "v? (0)".
std::string name_of(const nlohmann::json& record, const char* key)
{
    std::string name = json_field<std::string>(record, key, "");
    return name.empty() ? "?" : name;
}

long long number_of(const nlohmann::json& record, const char* key)
{
    return static_cast<long long>(json_field<std::int64_t>(record, key, 0));
}

// A closed dialog stays alive until its deferred removal, so a weak handle that still resolves
// does not prove that the dialog is open.
bool is_open(const Weak<VersionBadgeDialog>& dialog)
{
    const VersionBadgeDialog* open = dialog.get();
    return open && !open->is_queued_for_free();
}

} // namespace

VersionBadge::VersionBadge(App& app, std::filesystem::path build_record)
    : m_app(app)
{
    const OpsBeacon* ops = beacon();
    if (build_record.empty())
        build_record = ops ? ops->build_record_path() : AppFolders::resources() / "data" / "version.json";
    const nlohmann::json record = read_build_record(build_record);
    m_lab = ops ? ops->is_lab() : BuildFeatures::has(BuildFeatures::LABORATORY);

    Node& root = app.layer(LAYER).add<Node>("version_badge");
    // Keeps the delayed check and the check tasks under this node going while the app is paused.
    root.set_pause_mode(PauseMode::KEEP_RUNNING);
    m_root = root.weak();
    if (m_lab)
        build_button(record);
    else
        build_label(record);
}

VersionBadge::~VersionBadge()
{
    // Ending the lifetime first cuts the button's press handler, which holds a bare `this`.
    // Removing the root then takes the timer and the check tasks with it, as they use the badge
    // too.
    m_lifetime.end();
    // A badge that goes before its app takes its elements with it.
    if (Node* root = m_root.get(); root && root->parent())
        root->parent()->remove_child(*root);
    // The dialog hangs from its own layer, not from the badge's root, so it has to be removed
    // separately; its download handler also points back at this badge.
    if (VersionBadgeDialog* open = m_dialog.get(); open && open->parent())
        open->parent()->remove_child(*open);
}

nlohmann::json VersionBadge::read_build_record(const std::filesystem::path& path)
{
    // A developer's build has no record: no warning for it.
    if (!Files::is_file(path))
        return nlohmann::json::object();
    return JsonFile::read(path, nlohmann::json::object());
}

OpsBeacon* VersionBadge::beacon() const { return m_app.service<OpsBeacon>(); }

std::string VersionBadge::text() const
{
    if (const Label* label = m_label.get())
        return label->text();
    if (const Label* label = m_button_text.get())
        return label->text();
    return {};
}

Label* VersionBadge::label() const { return m_label.get(); }

BaseButton* VersionBadge::button() const { return m_button.get(); }

RoundedPanel* VersionBadge::plate() const { return m_plate.get(); }

VersionBadgeDialog* VersionBadge::dialog() const { return is_open(m_dialog) ? m_dialog.get() : nullptr; }

void VersionBadge::build_label(const nlohmann::json& record)
{
    // A versionName of "1.4" with a versionCode of 27 gives "v1.4 (27)".
    m_base_text = format("v%s (%lld)", name_of(record, "versionName").c_str(), number_of(record, "versionCode"));
    auto& label = m_root->add<Label>("version_label", m_base_text);
    label.set_font_size(LABEL_SIZE);
    label.set_text_color(LABEL_COLOR);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    label.set_position(LABEL_AT);
    label.set_clip_text(true);
    // Measured after the font size is set, since the text's size depends on it.
    label.set_size(clamped(label.text_size(), MAX_WIDTH));
    m_label = label.weak_as<Label>();
}

void VersionBadge::build_button(const nlohmann::json& record)
{
    m_base_text = format(
        "  VazudiZiv v%s (L%lld)  ", name_of(record, "labVersionName").c_str(), number_of(record, "labVersionCode"));
    auto& button = m_root->add<BaseButton>("version_button");
    button.set_position(BUTTON_AT);
    // The plate is added before the text so that the text draws over it. Both ignore the pointer,
    // which leaves the press to the button beneath them.
    auto& plate = button.add<RoundedPanel>("plate", PLATE, PLATE_RADIUS);
    plate.set_pointer_policy(PointerPolicy::IGNORE);
    auto& text = button.add<Label>("text");
    text.set_font_size(BUTTON_TEXT_SIZE);
    text.set_text_color(Color { 255, 255, 255, 255 });
    text.set_pointer_policy(PointerPolicy::IGNORE);
    text.set_clip_text(true);
    button.pressed.connect(m_lifetime, [this] { open_dialog(); });
    m_button = button.weak_as<BaseButton>();
    m_plate = plate.weak_as<RoundedPanel>();
    m_button_text = text.weak_as<Label>();
    // Must follow the three handle assignments: show_button returns without doing anything while
    // one of them is empty.
    show_base();

    button.after(CHECK_DELAY, [this] {
        if (Node* root = m_root.get())
            root->start(quiet_check());
    });
}

// Sizes from the inside out: a text measuring 300 x 26 puts the label at (10, 3) and makes button
// and plate 320 x 32. The margins come off the width limit first, so even a cut text keeps the
// whole button within MAX_WIDTH.
void VersionBadge::show_button(const std::string& text, Color color)
{
    BaseButton* button = m_button.get();
    Label* label = m_button_text.get();
    RoundedPanel* plate = m_plate.get();
    if (!button || !label || !plate)
        return;
    label->set_text(text);
    const Vec2 size = clamped(label->text_size(), MAX_WIDTH - PAD_LEFT - PAD_RIGHT);
    label->set_rect({ PAD_LEFT, PAD_TOP, size.x, size.y });
    const Vec2 outer { size.x + PAD_LEFT + PAD_RIGHT, size.y + PAD_TOP + PAD_BOTTOM };
    button->set_size(outer);
    plate->set_rect({ 0, 0, outer.x, outer.y });
    plate->set_color(color);
}

void VersionBadge::show_base() { show_button(m_base_text, PLATE); }

Task<void> VersionBadge::quiet_check()
{
    OpsBeacon* ops = beacon();
    if (!ops)
        co_return;
    const UpdateCheck check = co_await ops->check_update();
    // Kept whatever it says, but a failure or an answer that is not newer leaves the button as it
    // was.
    m_last_result = check;
    if (check.has && check.version_code)
        show_button(format("  VazudiZiv 有新版 L%lld ▸ 點我更新  ", static_cast<long long>(*check.version_code)),
            NEWER_PLATE);
}

void VersionBadge::open_dialog()
{
    auto& made = m_app.layer(VersionBadgeDialog::LAYER).add<VersionBadgeDialog>();
    m_dialog = made.weak_as<VersionBadgeDialog>();
    // The handler holds its own weak copy of this dialog, because m_dialog is overwritten when
    // another one is opened.
    made.on_download = [this, dialog = m_dialog] {
        if (OpsBeacon* ops = beacon())
            ops->open_download();
        if (VersionBadgeDialog* open = dialog.get())
            open->set_steps(DOWNLOAD_STARTED);
    };
    OpsBeacon* ops = beacon();
    Node* root = m_root.get();
    if (!ops || !root) {
        made.set_info(NO_CHANNEL);
        return;
    }
    root->start(dialog_check(m_dialog));
}

// The handle is taken by value so that it lives in the task across the wait, during which the
// dialog may be closed.
Task<void> VersionBadge::dialog_check(Weak<VersionBadgeDialog> dialog)
{
    OpsBeacon* ops = beacon();
    if (!ops)
        co_return;
    const UpdateCheck check = co_await ops->check_update();
    // Stored before the dialog is tested, so the answer survives a dialog closed early.
    m_last_result = check;
    if (!is_open(dialog))
        co_return;
    show_answer(*dialog.get(), check);
}

void VersionBadge::show_answer(VersionBadgeDialog& dialog, const UpdateCheck& check)
{
    if (!check.has) {
        if (check.is_failure())
            dialog.set_info("✗ " + check.notes);
        else
            dialog.set_info(format("✓ 已是最新版本（L%lld）", static_cast<long long>(check.current)));
        // Undoes the green look that an earlier quiet check may have given the button.
        show_base();
        return;
    }
    // The version code is read without a test here, so an answer with `has` set must carry one.
    // Codes 27 and 28 show as "L27 → L28".
    dialog.set_info(format("發現新版本：L%lld → L%lld", static_cast<long long>(check.current),
        static_cast<long long>(*check.version_code)));
    if (!check.notes.empty())
        dialog.set_steps("更新內容：" + check.notes);
    dialog.show_download();
}

} // namespace tlw
