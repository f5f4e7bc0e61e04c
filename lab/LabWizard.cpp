/*
 * Leads a collector through a chain of cards, with m_phase and m_step as the shared state. The
 * name card starts prepare(), which sends leftovers and fetches the demonstrations; next_step()
 * then shows each step, begin_performing() uncovers the lab, finish_performing() asks for
 * confirmation, and advance() logs the step and uploads before the next one. Running out of steps
 * or pressing the finish button leads to finish_session(), which writes the session record,
 * uploads what remains and shows the result. show_card() clears the button handlers, so each card
 * connects its own after calling it.
 */
#include "lab/LabWizard.h"

#include "lab/ActionAnnotation.h"
#include "lab/OutboxRecord.h"
#include "platform/DeviceInfo.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "runtime/SpinBox.h"
#include "runtime/TextTrim.h"
#include "sensing/SensorHost.h"
#include "shell/RoundedPanel.h"
#include "shell/TutorPlayer.h"

#include <cstdio>

namespace tlw {

namespace fs = std::filesystem;

namespace {

constexpr Color CARD_COLOR { 30, 36, 50, 255 };
constexpr Color WHITE { 255, 255, 255, 255 };
constexpr Color GREY { 170, 176, 188, 255 };
constexpr ButtonColors BUTTON { { 52, 62, 84, 255 }, { 40, 48, 66, 255 }, { 90, 90, 90, 255 }, { 255, 255, 255, 90 },
    2 };
constexpr ButtonColors ORANGE_BUTTON { { 230, 120, 20, 255 }, { 190, 96, 14, 255 }, { 90, 90, 90, 255 },
    { 255, 255, 255, 90 }, 2 };
constexpr float PAD = 28;
constexpr float GAP = 14;
constexpr float INNER = LabWizard::CARD_WIDTH - 2 * PAD;
constexpr float BUTTON_HEIGHT = 76;
constexpr const char* IDEOGRAPHIC_SPACE = "\u3000";
constexpr int TOTAL_STEPS = static_cast<int>(LabWizard::STEPS.size());

// A missing lane, a value that is not an integer, and counts that are not an object all give 0,
// since find() returns end() for a non-object.
int count_of(const nlohmann::json& counts, const std::string& lane)
{
    auto found = counts.find(lane);
    if (found == counts.end() || !(found->is_number_integer() || found->is_number_unsigned()))
        return 0;
    return found->get<int>();
}

} // namespace

LabWizard::LabWizard(WizardLab& lab, LabWizardSetup setup)
    : Control("lab_wizard")
    , m_lab(lab)
    , m_setup(std::move(setup))
{
    set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::PASS_THROUGH);
    Theme theme;
    theme.font_size = 28;
    theme.text_color = WHITE;
    set_theme(theme);
    build();
}

LabWizard::~LabWizard() = default;

fs::path LabWizard::tutor_root() const { return m_setup.private_data / TutorialPack::ROOT; }

std::string LabWizard::normalised_name(std::string_view typed)
{
    // Trimmed first so that outer spaces do not become underscores: " user 01 " gives "user_01".
    std::string name(TextTrim::trimmed(typed));
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

bool LabWizard::is_good_name(std::string_view name)
{
    // The length is in bytes, which equals characters here because the loop below accepts only
    // ASCII.
    if (name.empty() || name.size() > 32)
        return false;
    for (char c : name) {
        const bool good = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.';
        if (!good)
            return false;
    }
    return true;
}

void LabWizard::build()
{
    // The shade, the tutor and the card are children of m_dim, so hiding it uncovers the lab in
    // one call. m_bar is a sibling, which lets it stay visible while the collector performs.
    m_dim = &add<Control>("wizard_dim");
    m_dim->set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    m_dim->set_pointer_policy(PointerPolicy::STOP);
    auto& shade = m_dim->add<SolidRect>("wizard_shade", DIM_COLOR);
    shade.set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    shade.set_opacity(DIM_OPACITY);
    shade.set_pointer_policy(PointerPolicy::IGNORE);

    m_tutor = &m_dim->add<TutorPlayer>("wizard_tutor");
    m_tutor->set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    m_tutor->set_pointer_policy(PointerPolicy::IGNORE);

    m_card = &m_dim->add<RoundedPanel>("wizard_card", CARD_COLOR, 20.0f);
    m_card->set_rect({ (App::DESIGN_WIDTH - CARD_WIDTH) / 2, CARD_TOP, CARD_WIDTH, 400 });
    m_card->set_pointer_policy(PointerPolicy::STOP);

    m_title = &m_card->add<Label>("wizard_title");
    m_title->set_font_size(52);
    m_title->set_text_color(TITLE_COLOR);
    m_title->set_align(HAlign::CENTER, VAlign::CENTER);
    m_hint = &m_card->add<Label>("wizard_hint");
    m_hint->set_font_size(30);
    m_hint->set_wrap(true);
    m_hint->set_align(HAlign::CENTER, VAlign::TOP);
    m_message = &m_card->add<Label>("wizard_message");
    m_message->set_font_size(24);
    m_message->set_text_color(GREY);
    m_message->set_wrap(true);
    m_message->set_align(HAlign::CENTER, VAlign::TOP);

    m_boxes = &m_card->add<Control>("wizard_boxes");
    m_boxes->set_pointer_policy(PointerPolicy::PASS_THROUGH);
    auto box = [this](const char* name, const char* caption, float x, int value) -> SpinBox& {
        auto& label = m_boxes->add<Label>(std::string(name) + "_label", caption);
        label.set_rect({ x, 0, 240, 34 });
        label.set_font_size(24);
        label.set_align(HAlign::CENTER, VAlign::CENTER);
        auto& spin = m_boxes->add<SpinBox>(name);
        spin.set_rect({ x, 40, 240, 60 });
        spin.set_range(0, 99);
        spin.set_step(1);
        spin.set_decimals(0);
        spin.set_value(value);
        return spin;
    };
    // Two boxes 240 wide with 40 between them, centred on INNER / 2: the left spans -260 to -20
    // and the right 20 to 260 from the middle.
    m_expected = &box("wizard_expected", "實做次數", INNER / 2 - 260, REP_TARGET);
    m_false = &box("wizard_false", "誤觸次數", INNER / 2 + 20, 0);

    // Only the width given here lasts; layout_card() reads it back from the rect and sets the
    // position.
    auto button = [this](const char* name, float width, const ButtonColors& colors) -> Button& {
        auto& made = m_card->add<Button>(name, "");
        made.set_rect({ 0, 0, width, BUTTON_HEIGHT });
        made.set_colors(colors);
        return made;
    };
    m_main = &button("wizard_main", 320, BUTTON);
    m_second = &button("wizard_second", 200, BUTTON);
    m_finish = &button("wizard_finish", 260, ORANGE_BUTTON);
    m_finish->set_text("結束並上傳");

    m_bar = &add<Control>("wizard_bar");
    m_bar->set_rect({ (App::DESIGN_WIDTH - BAR_WIDTH) / 2, BAR_TOP, BAR_WIDTH, 64 });
    m_bar->set_pointer_policy(PointerPolicy::PASS_THROUGH);
    m_count = &m_bar->add<Label>("wizard_count");
    m_count->set_rect({ 0, 0, BAR_WIDTH - 240, 64 });
    m_count->set_font_size(34);
    m_count->set_align(HAlign::LEFT, VAlign::TOP);
    m_count->set_outline(2);
    m_done = &m_bar->add<Button>("wizard_done", "✔ 做完了");
    m_done->set_rect({ BAR_WIDTH - 220, 0, 220, 64 });
    m_done->set_colors(ORANGE_BUTTON);
    // Connected once for the wizard's life, as show_card() does not clear this button;
    // finish_performing() itself ignores presses outside a performance.
    m_done->pressed.connect(lifetime(), [this] { finish_performing(); });
    m_bar->hide();

    m_uploader = &add<LabUploader>(LabUploaderSetup { m_setup.private_data, m_setup.http });
    TutorialPackSetup pack;
    pack.private_data = m_setup.private_data;
    pack.http = m_setup.http;
    pack.timeout_seconds = m_setup.download_timeout_seconds;
    pack.progress_seconds = m_setup.progress_seconds;
    m_pack = &add<TutorialPack>(pack);
    m_pack->on_message = [this](const std::string& text) { set_message(text); };
    // Without the pack ui_root stays empty, and next_step() tries again once a download may have
    // brought it.
    if (m_pack->is_present())
        m_tutor->ui_root = tutor_root().string();
}

void LabWizard::on_enter() { show_name_card(); }

void LabWizard::on_update(double)
{
    // The count is polled from the lab each frame, and only while the bar is in use.
    if (m_performing)
        m_count->set_text(count_text());
}

std::string LabWizard::display_name(std::string_view key) const { return m_lab.cname(key); }

std::string LabWizard::count_text() const
{
    // m_step can lie outside the list: -1 before the first step and TOTAL_STEPS after the last.
    if (m_step < 0 || m_step >= TOTAL_STEPS)
        return "";
    const std::string key(STEPS[static_cast<size_t>(m_step)].key);
    // Held in a local so that the items() loop below walks an object that outlives it.
    const nlohmann::json counts = m_lab.wizard_counts();
    std::string text = display_name(key) + IDEOGRAPHIC_SPACE + strf("計到 %d 次", count_of(counts, key)) + " ";
    if (counts.is_object())
        for (const auto& [lane, value] : counts.items())
            if (lane != key) {
                text += strf("（%s：%d）", display_name(lane).c_str(), count_of(counts, lane));
                // Only the first other lane is shown, in the order items() gives, which keeps the
                // text short enough for one line of the bar.
                break;
            }
    return text;
}

void LabWizard::set_message(const std::string& text)
{
    m_message->set_text(text);
    m_message->set_visible(!text.empty());
    // Showing or hiding the message changes the card's height, so the card is laid out again.
    layout_card();
}

void LabWizard::show_card(const CardMode& mode)
{
    m_dim->show();
    m_bar->hide();
    m_title->set_text(mode.title);
    m_hint->set_text(mode.hint);
    m_hint->set_visible(!mode.hint.empty());
    m_message->set_text(mode.message);
    m_message->set_visible(!mode.message.empty());
    m_main->set_text(mode.main);
    m_main->set_visible(!mode.main.empty());
    m_second->set_text(mode.second);
    m_second->set_visible(!mode.second.empty());
    // Undoes the disabling done by advance(), which would otherwise carry over to the next card.
    m_main->set_disabled(false);
    m_second->set_disabled(false);
    m_boxes->set_visible(mode.boxes);
    // The buttons are reused by every card. Without this, a press would also run the handlers of
    // earlier cards; callers must therefore connect theirs after this call, not before.
    m_main->pressed.disconnect_all();
    m_second->pressed.disconnect_all();
    m_finish->pressed.disconnect_all();
    m_finish->set_visible(mode.finish);
    m_finish->set_disabled(false);
    if (mode.finish)
        m_finish->pressed.connect(lifetime(), [this] { finish_session(); });
    layout_card();
}

// Stacks the visible controls from the top and fits the card to them. For the name card with its
// field: 28, then 112 after the title, 222 after the hint, 300 after the field and 390 after the
// buttons, so the card is 390 - 14 + 28 = 404 high.
void LabWizard::layout_card()
{
    float y = PAD;
    auto place = [&y](Control& control, float height) {
        // A hidden control takes neither height nor gap, so visibility must be set before the
        // layout runs.
        if (!control.is_visible())
            return;
        control.set_rect({ PAD, y, INNER, height });
        y += height + GAP;
    };
    place(*m_title, 70);
    place(*m_hint, 96);
    // The field exists only on the name card; press_start() sets the pointer to null.
    if (m_name)
        place(*m_name, 64);
    place(*m_message, 72);
    place(*m_boxes, 104);
    float width = 0;
    int shown = 0;
    for (Button* b : { m_main, m_second, m_finish })
        if (b->is_visible()) {
            width += b->rect().w;
            ++shown;
        }
    // One gap fewer than buttons: widths 320 and 200 give 540. The test for zero avoids a width of
    // -20 on a card without buttons.
    width += 20.0f * static_cast<float>(shown > 0 ? shown - 1 : 0);
    float x = (CARD_WIDTH - width) / 2;
    for (Button* b : { m_main, m_second, m_finish })
        if (b->is_visible()) {
            b->set_rect({ x, y, b->rect().w, BUTTON_HEIGHT });
            x += b->rect().w + 20.0f;
        }
    if (shown > 0)
        y += BUTTON_HEIGHT + GAP;
    // y still includes the gap after the last row, which is swapped for the bottom padding.
    m_card->set_rect({ (App::DESIGN_WIDTH - CARD_WIDTH) / 2, CARD_TOP, CARD_WIDTH, y - GAP + PAD });
}

std::string LabWizard::now_text() const { return CollectionSession::local_text(m_setup.clock.local()); }

void LabWizard::show_name_card()
{
    m_phase = Phase::NAME;
    show_card({ "收證模式", strf("每個動作做 %d 次，畫面會即時計數。\n做完回答兩個小問題就好。", REP_TARGET), "", "開始",
        "離開", false, false });
    if (!m_name) {
        m_name = &m_card->add<LineEdit>("wizard_name", "收證者名字（英文或數字）");
        // show_card() laid the card out before the field existed, so a second pass makes room for
        // it.
        layout_card();
    }
    m_main->pressed.connect(lifetime(), [this] { press_start(); });
    m_second->pressed.connect(lifetime(), [this] { leave(); });
}

void LabWizard::press_start()
{
    // A start press counts once: after a name is accepted, the phase, the collector and the field
    // pointer all turn further presses away.
    if (m_phase != Phase::NAME || !m_collector.empty() || !m_name)
        return;
    const std::string name = normalised_name(m_name->text());
    if (!is_good_name(name)) {
        set_message("名字請用英文字母／數字（例：tivlo、user01）");
        return;
    }
    m_collector = name;
    // The field is released later, but the pointer is cleared at once so that the layout run by
    // set_message("") below already leaves it out.
    m_name->free_later();
    m_name = nullptr;
    set_message("");
    m_session = CollectionSession {};
    m_session.collector = m_collector;
    // The setup's functions take precedence when given; otherwise the real device is asked.
    m_session.device = m_setup.device_id ? m_setup.device_id() : DeviceInfo::unique_id();
    m_session.model = m_setup.model_name ? m_setup.model_name() : DeviceInfo::model_name();
    m_session.ts = now_text();
    m_phase = Phase::PREPARING;
    Log::info("[wizard] 收證開始：%s", m_collector.c_str());
    start(prepare());
}

Task<void> LabWizard::prepare()
{
    // Files left by earlier sessions go first.
    (void)co_await m_uploader->drain(m_collector);
    if (m_pack->is_present()) {
        start_steps();
        co_return;
    }
    m_phase = Phase::DOWNLOAD;
    // This card has no buttons; while the download runs, its messages arrive through on_message.
    show_card({ "下載示範動畫", "", "首次收證需要下載動作示範（約 68 MB）…", "", "", false, false });
    if (co_await m_pack->download()) {
        start_steps();
        co_return;
    }
    m_phase = Phase::DOWNLOAD_FAILED;
    show_card({ "下載失敗", "", "連不上內容伺服器。沒有動畫也能收證（改用文字說明）。", "繼續（無動畫）", "離開", false,
        false });
    // A failed download does not end the session: the steps run with their text hints alone.
    m_main->pressed.connect(lifetime(), [this] { start_steps(); });
    m_second->pressed.connect(lifetime(), [this] { leave(); });
}

void LabWizard::start_steps()
{
    // next_step() increments first, so -1 makes it begin at step 0.
    m_step = -1;
    next_step();
}

void LabWizard::next_step()
{
    ++m_step;
    if (m_step >= TOTAL_STEPS) {
        // m_step now equals TOTAL_STEPS, which tells finish_session() that no step is under way
        // and no recording needs saving.
        finish_session();
        return;
    }
    m_phase = Phase::STEP;
    const WizardStep& step = STEPS[static_cast<size_t>(m_step)];
    show_card({ strf("%d / %d", m_step + 1, TOTAL_STEPS) + IDEOGRAPHIC_SPACE + display_name(step.key),
        std::string(step.hint), "", strf("開始做 %d 次", REP_TARGET), "跳過", false, true });
    // Catches a pack that arrived after build(), through the download in prepare().
    if (m_tutor->ui_root.empty() && m_pack->is_present())
        m_tutor->ui_root = tutor_root().string();
    if (!step.demo.empty())
        m_tutor->show_action(std::string(step.demo));
    m_main->pressed.connect(lifetime(), [this] { begin_performing(); });
    m_second->pressed.connect(lifetime(), [this] {
        m_tutor->hide_tutor(false);
        // -1 marks a skipped step. It is still logged, but without detected counts, and the
        // uploads run as after a performed one.
        advance(-1, -1);
    });
}

void LabWizard::begin_performing()
{
    const WizardStep& step = STEPS[static_cast<size_t>(m_step)];
    m_tutor->hide_tutor(false);
    // The step's lane is selected before count_text() is first read for the bar.
    m_lab.select(std::string(step.key));
    m_performing = true;
    m_phase = Phase::PERFORMING;
    // m_dim stops pointer input across the whole screen, so it has to go before the lab beneath
    // can be used.
    m_dim->hide();
    m_count->set_text(count_text());
    m_bar->show();
}

void LabWizard::finish_performing()
{
    // Ignores a second press, which would save the recording and build the confirmation again.
    if (!m_performing)
        return;
    m_performing = false;
    m_bar->hide();
    // Saved before the confirmation, so that the recording is there for log_action() to take when
    // the collector moves on.
    m_lab.save_recording();
    show_confirmation();
}

void LabWizard::show_confirmation()
{
    const std::string key(STEPS[static_cast<size_t>(m_step)].key);
    const int counted = count_of(m_lab.wizard_counts(), key);
    m_expected->set_value(REP_TARGET);
    m_false->set_value(0);
    m_phase = Phase::CONFIRM;
    show_card({ display_name(key), "", strf("畫面計到 %d 次。請確認：", counted), "下一個動作", "重做這個", true, true });
    m_main->pressed.connect(lifetime(), [this] {
        // The boxes run from 0 to 99 without decimals, so the casts lose nothing.
        advance(static_cast<int>(m_expected->value()), static_cast<int>(m_false->value()));
    });
    m_second->pressed.connect(lifetime(), [this] {
        // Cancels the increment in next_step(): step 2 becomes 1 and then 2 again. advance() is
        // not called, so the repeated try leaves no action record.
        --m_step;
        next_step();
    });
}

void LabWizard::advance(int expected, int false_fires)
{
    // Logging comes before the drain because it puts the recordings into the outbox, and drain()
    // lists the files when it starts.
    log_action(expected, false_fires);
    m_phase = Phase::ADVANCING;
    // No second press can start another drain or step while this one runs; the next show_card()
    // enables the buttons again.
    for (Button* b : { m_main, m_second, m_finish })
        b->set_disabled(true);
    m_message->show();
    start(drain_after_step());
}

Task<void> LabWizard::drain_after_step()
{
    const LabUploader::DrainResult result = co_await m_uploader->drain(m_collector,
        [this](int index, int total, const std::string&) { set_message(strf("上傳中… %d/%d", index, total)); });
    // Files left over do not block the session. The note stays up for left_wait_seconds, as
    // next_step() then replaces the card.
    if (result.left > 0) {
        set_message(strf("（%d 檔待傳，稍後自動補）", result.left));
        co_await wait_seconds(m_setup.left_wait_seconds);
    }
    next_step();
}

void LabWizard::log_action(int expected, int false_fires)
{
    ActionRecord record;
    record.action = std::string(STEPS[static_cast<size_t>(m_step)].key);
    record.expected = expected;
    record.false_fires = false_fires;
    // A skipped step passes -1 and keeps the record's default for `detected`, whereas an answer of
    // 0 still records the counts.
    if (expected >= 0)
        record.detected = ActionRecord::counts_of(m_lab.wizard_counts());
    const std::vector<std::string> recordings = m_lab.wizard_take_recordings();
    const fs::path outbox = m_uploader->outbox();
    if (auto made = Files::make_folders(outbox); !made)
        Log::warn("[wizard] 上傳佇列資料夾無法建立：%s", made.error().c_str());
    SensorHost* host = app() ? app()->service<SensorHost>() : nullptr;
    for (const std::string& recording : recordings) {
        const fs::path raw(recording);
        const std::string packed_text = host ? host->compress_skeleton_csv(recording) : "";
        // Without a host, or when no packed file is found, the raw recording is queued under its
        // own name.
        const bool packed = !packed_text.empty() && Files::is_file(packed_text);
        const fs::path file = packed ? fs::path(packed_text) : raw;
        const std::string name = file.filename().string();
        if (auto moved = Files::rename(file, outbox / name); moved) {
            // Only once the packed copy is queued is the raw recording done with.
            if (packed)
                (void)Files::remove_file(raw);
        } else {
            // The raw recording stays for the final sweep, which queues it
            // under this same name when it packs then.
            Log::warn("[wizard] 無法收進上傳佇列：%s", moved.error().c_str());
            if (packed)
                (void)Files::remove_file(file);
        }
        record.rec_files.push_back(name);
    }
    // Each step is kept twice: here for the session record written at the end, and just below as
    // an annotation of its own, which exists even if the session is never finished.
    m_session.actions.push_back(record);
    const ActionAnnotation annotation = ActionAnnotation::of(m_session, record, now_text());
    if (auto written = OutboxRecord::write(m_setup.private_data, annotation.file_name(), annotation.to_json());
        !written)
        Log::warn("[wizard] 標註檔無法寫入：%s", written.error().c_str());
}

void LabWizard::finish_session()
{
    // Both the last step and the finish button lead here; the phase test lets the ending run once.
    if (m_phase == Phase::FINISHING || m_phase == Phase::DONE)
        return;
    m_performing = false;
    m_bar->hide();
    // Ending in the middle of the steps saves the current recording, but adds no action record for
    // that step, since log_action() is not called here.
    if (m_step >= 0 && m_step < TOTAL_STEPS)
        m_lab.save_recording();
    m_session.finished = true;
    m_session.finished_at = now_text();
    // Written before the final upload starts, so that the record is in place when drain() lists
    // the outbox.
    if (auto written = OutboxRecord::write(m_setup.private_data, m_session.file_name(), m_session.to_json());
        !written)
        Log::warn("[wizard] 收證紀錄無法寫入：%s", written.error().c_str());
    m_phase = Phase::FINISHING;
    m_tutor->hide_tutor(false);
    show_card({ "正在上傳", "", "整理資料…", "", "", false, false });
    start(upload_at_finish());
}

Task<void> LabWizard::upload_at_finish()
{
    // The sweep must precede the drain: it queues recordings that log_action() could not move, and
    // files added after the drain has listed the folder would be missed.
    m_uploader->sweep();
    const LabUploader::DrainResult result
        = co_await m_uploader->drain(m_collector, [this](int index, int total, const std::string& name) {
              set_message(strf("上傳中… %d/%d\n%s", index, total, name.c_str()));
          });
    show_done(result);
}

void LabWizard::show_done(const LabUploader::DrainResult& result)
{
    m_phase = Phase::DONE;
    // `left` decides the card, not `sent`: an outbox with nothing in it also ends as complete,
    // with 0 files.
    if (result.left == 0)
        show_card({ "收證完成 🎉", strf("%d 個檔案已上傳雲端，謝謝！", result.sent), "", "結束", "", false, false });
    else
        show_card({ "尚未傳完",
            strf("已上傳 %d 檔，還有 %d 檔沒傳出去（可能沒網路）。\n資料已保存，下次進收證模式或按主畫面的「上傳收證資料」會自動補傳。",
                result.sent, result.left),
            "", "結束", "", false, false });
    m_main->pressed.connect(lifetime(), [this] { leave(); });
}

void LabWizard::leave()
{
    m_performing = false;
    m_tutor->hide_tutor(false);
    // Asks a running drain to stop before its next file.
    m_uploader->cancel = true;
    // Released later, not at once, because this runs inside the handler of a button that belongs
    // to the wizard.
    free_later();
}

} // namespace tlw
