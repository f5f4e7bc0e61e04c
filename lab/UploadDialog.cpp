/*
 * Builds all its parts in the constructor and afterwards switches them by state: READY or EMPTY at
 * first, UPLOADING from start_upload(), DONE from show_result(). start_upload() starts a task that
 * awaits the uploader's drain; the drain reports through show_progress(), and show_result() ends
 * the run. The uploader is held weakly, so it is looked up again at each use and may be gone.
 * After buttons are shown or hidden, layout_buttons() has to follow, because it places the visible
 * ones only.
 */
#include "lab/UploadDialog.h"

#include "lab/LabSettings.h"
#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "runtime/TextTrim.h"
#include "shell/RoundedPanel.h"

#include <cstdio>

namespace tlw {

namespace {

constexpr Color CARD { 30, 36, 50, 255 };
constexpr Color WHITE { 255, 255, 255, 255 };
constexpr ButtonColors BUTTON { { 52, 62, 84, 255 }, { 40, 48, 66, 255 }, { 90, 90, 90, 255 }, { 255, 255, 255, 90 },
    2 };
constexpr float BUTTON_Y = 330;
constexpr float BUTTON_HEIGHT = 60;
constexpr float BUTTON_GAP = 24;

// Tests single bytes, which works on UTF-8 because the bytes of a multi-byte character are never
// ASCII; a Chinese name passes through whole.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

UploadDialog::UploadDialog(LabUploader& uploader, UploadDialogSetup setup)
    : Control("upload_dialog")
    , m_uploader(uploader.weak_as<LabUploader>())
    , m_setup(std::move(setup))
{
    set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::PASS_THROUGH);
    Theme theme;
    theme.font_size = 28;
    theme.text_color = WHITE;
    set_theme(theme);

    m_cover = &add<SolidRect>("upload_cover", Color { 0, 0, 0, 255 });
    m_cover->set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    m_cover->set_opacity(COVER_OPACITY);
    m_cover->set_pointer_policy(PointerPolicy::STOP);

    m_card = &add<RoundedPanel>("upload_card", CARD, 20.0f);
    m_card->set_rect({ (App::DESIGN_WIDTH - CARD_WIDTH) / 2, (App::DESIGN_HEIGHT - CARD_HEIGHT) / 2, CARD_WIDTH,
        CARD_HEIGHT });
    m_card->set_pointer_policy(PointerPolicy::STOP);

    auto& title = m_card->add<Label>("upload_title", "上傳收證資料");
    title.set_rect({ 0, 24, CARD_WIDTH, 50 });
    title.set_font_size(38);
    title.set_align(HAlign::CENTER, VAlign::CENTER);

    // The counts are a snapshot taken before the dialog opened and pick the state once. With
    // pending 3 and moved 2 the text names 3 files and adds the 2 in brackets; with moved 0 the
    // brackets are left out.
    const bool ready = m_setup.pending > 0;
    m_state = ready ? State::READY : State::EMPTY;
    std::string info = "沒有待上傳的資料。";
    if (ready) {
        const std::string moved
            = m_setup.moved > 0 ? strf("（含 %d 個剛收進來的錄製）", m_setup.moved) : std::string();
        info = strf("裝置上有 %d 個檔案待上傳%s\n填名字（或直接用下面這個）再按「開始上傳」", m_setup.pending,
            moved.c_str());
    }
    m_info = &m_card->add<Label>("upload_info", info);
    m_info->set_rect({ 40, 90, CARD_WIDTH - 80, 130 });
    m_info->set_wrap(true);
    m_info->set_align(HAlign::CENTER, VAlign::TOP);

    m_name = &m_card->add<LineEdit>("upload_name", "收證者名字（英文或數字）");
    m_name->set_rect({ 150, 236, CARD_WIDTH - 300, 60 });
    m_name->set_text(m_setup.proposed_name);
    m_name->set_visible(ready);

    // Each button starts at x 0 and gets its real place from layout_buttons(), which reads all
    // three pointers and so must not run before the last one is made.
    auto button = [this](const char* name, const char* text, float width) -> Button& {
        auto& made = m_card->add<Button>(name, text);
        made.set_rect({ 0, BUTTON_Y, width, BUTTON_HEIGHT });
        made.set_colors(BUTTON);
        return made;
    };
    m_start = &button("upload_start", "開始上傳", 220);
    m_close = &button("upload_close", "關閉", 180);
    m_stop = &button("upload_stop", "停止", 180);
    m_start->set_visible(ready);
    m_stop->hide();
    m_start->pressed.connect(lifetime(), [this] { start_upload(); });
    m_close->pressed.connect(lifetime(), [this] { close(); });
    m_stop->pressed.connect(lifetime(), [this] { stop(); });
    layout_buttons();
}

// Inner blanks are replaced one for one, not merged: " Amy  Lin " becomes "Amy__Lin". A name of
// blanks only comes out empty, and start_upload() then puts "adhoc" in its place.
std::string UploadDialog::normalised_name(std::string_view typed)
{
    std::string name(TextTrim::trimmed(typed));
    for (char& c : name)
        if (is_blank(c))
            c = '_';
    return name;
}

std::string UploadDialog::place_of(const std::string& base)
{
    return base.starts_with("https://") ? "雲端" : "區網 " + base;
}

// Centres the visible buttons as one row. Start (220) and close (180) with one gap of 24 make 424,
// so the row begins at (900 - 424) / 2 = 238 and close stands at 482; close alone stands at 360.
void UploadDialog::layout_buttons()
{
    float width = 0;
    int shown = 0;
    for (Button* b : { m_start, m_close, m_stop })
        if (b->is_visible()) {
            width += b->rect().w;
            ++shown;
        }
    width += BUTTON_GAP * static_cast<float>(shown > 0 ? shown - 1 : 0);
    float x = (CARD_WIDTH - width) / 2;
    for (Button* b : { m_start, m_close, m_stop })
        if (b->is_visible()) {
            Rect rect = b->rect();
            rect.x = x;
            b->set_rect(rect);
            x += rect.w + BUTTON_GAP;
        }
}

void UploadDialog::start_upload()
{
    // A second press finds UPLOADING and does nothing. No path leads from DONE back to READY, so
    // another try needs a new dialog.
    if (m_state != State::READY || !m_uploader)
        return;
    std::string collector = normalised_name(m_name->text());
    if (collector.empty())
        collector = "adhoc";
    // Stored before the transfer starts, so the name is kept even when no file gets out.
    LabSettings(m_setup.private_data).set_collector(collector);
    m_state = State::UPLOADING;
    m_start->hide();
    m_close->hide();
    m_stop->show();
    m_stop->set_disabled(false);
    m_name->set_editable(false);
    layout_buttons();
    start(upload(std::move(collector)));
}

// The collector is taken by value because a coroutine keeps its parameters in its frame; a
// reference would dangle once start_upload() returns.
Task<void> UploadDialog::upload(std::string collector)
{
    LabUploader::DrainResult result;
    if (LabUploader* uploader = m_uploader.get())
        result = co_await uploader->drain(std::move(collector),
            [this](int index, int total, const std::string& name) { show_progress(index, total, name); });
    show_result(result);
}

void UploadDialog::show_progress(int index, int total, const std::string& name)
{
    const LabUploader* uploader = m_uploader.get();
    // While no base is known the target stays empty and the line shows just the count and the file
    // name.
    const std::string base = uploader ? uploader->_good_base : "";
    const std::string target = base.empty() ? "" : "→ " + place_of(base);
    m_info->set_text(strf("上傳中… %d/%d  %s\n%s", index, total, target.c_str(), name.c_str()));
}

void UploadDialog::show_result(const LabUploader::DrainResult& result)
{
    const std::string place = result.base.empty() ? "—" : place_of(result.base);
    // The outcome depends on what is left, not on what was sent; a stopped run with files
    // remaining therefore gets the second text too.
    if (result.left == 0)
        m_info->set_text(strf("已上傳 %d 檔 → %s 🎉", result.sent, place.c_str()));
    else
        m_info->set_text(strf("已上傳 %d 檔（→ %s），還有 %d 檔沒傳出去（檢查 Wi-Fi；資料留在平板，之後可再按一次）",
            result.sent, place.c_str(), result.left));
    m_state = State::DONE;
    m_stop->hide();
    m_close->set_text("完成");
    m_close->set_disabled(false);
    m_close->show();
    layout_buttons();
}

void UploadDialog::stop()
{
    if (m_state != State::UPLOADING)
        return;
    // This only raises a flag. The state stays UPLOADING until the drain returns and show_result()
    // runs, so close() keeps refusing in the meantime.
    if (LabUploader* uploader = m_uploader.get())
        uploader->cancel = true;
    m_stop->set_disabled(true);
    m_stop->set_text("停止中…");
}

void UploadDialog::close()
{
    if (m_state == State::UPLOADING)
        return;
    // The callback removes the dialog, so no member may be touched after this call.
    if (on_closed)
        on_closed();
}

} // namespace tlw
