// PrescriptionScreen: the prescribed day. The fetch (the cached prescription
// first, then the cloud's), the entry of the day from the day schedule, the
// cardio sequences before and between the games, the 3 s preview and the
// launch into the game screen.
//
// The cloud's answer commonly lands while a cardio screen runs; it replaces
// `prescription` under the running sequence. So each sequence carries the
// key of the setting it announced and, before it launches, looks that key up
// in the present prescription: when it is gone, the day is entered again, so
// the new prescription's next game gets a ready screen of its own.

#include "prescription/PrescriptionScreen.h"

#include "cardio/CardioDay.h"
#include "cardio/CardioScreens.h"
#include "prescription/DataHealthLine.h"
#include "prescription/PrescribedGames.h"
#include "prescription/PrescriptionDayPlan.h"
#include "prescription/PrescriptionLaunch.h"
#include "prescription/PrescriptionSchedule.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Log.h"
#include "sensing/ActionTuning.h"
#include "shell/GS.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toolbar.h"

namespace tlw {

namespace {

// rfind with start 0 can match only at the very beginning: "offline: no route" passes for
// "offline", "went offline" does not.
bool begins(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// "prescription/none" without a translations table: one text for an empty
// answer and a refusal alike.
constexpr std::string_view NO_PRESCRIPTION = "目前沒有處方，請聯絡治療師";

} // namespace

// Made on first use, when app() is available, and kept so that later calls share what it has read.
PrescribedGames& PrescriptionScreen::games()
{
    if (!m_games)
        m_games = std::make_unique<PrescribedGames>(*app());
    return *m_games;
}

DateRecord PrescriptionScreen::_today() const { return PrescriptionDayPlan::today(m_setup.clock); }

bool PrescriptionScreen::_needs_legs(const std::string& game_id) { return games().needs_legs(game_id); }

std::shared_ptr<Texture> PrescriptionScreen::_icon_of(const std::string& content_key)
{
    return games().icon(content_key);
}

std::string PrescriptionScreen::_game_of_key(const std::string& setting_key) const
{
    return PrescribedGames::game_of_key(prescription, setting_key);
}

std::string PrescriptionScreen::_data_health_line() { return DataHealthLine::line(*app(), m_setup.os_name); }

std::vector<PlanRow> PrescriptionScreen::_plan_rows(int index)
{
    return PrescriptionDayPlan::plan_rows(prescription, index, games());
}

ReadyInfo PrescriptionScreen::_next_info(int index, double seconds, bool first)
{
    return PrescriptionDayPlan::next_info(prescription, index, seconds, first, games());
}

// The index holds only as long as `prescription` is not replaced, so sequences call this again
// after a wait instead of keeping the number. The first setting with the key wins.
int PrescriptionScreen::index_of_setting(const std::string& setting_key) const
{
    for (size_t i = 0; i < prescription.settings.size(); ++i)
        if (prescription.settings[i].key == setting_key)
            return static_cast<int>(i);
    return -1;
}

std::string PrescriptionScreen::setting_key_at(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= prescription.settings.size())
        return "";
    return prescription.settings[static_cast<size_t>(index)].key;
}

std::string PrescriptionScreen::welcome_title() const
{
    const GS* gs = app()->service<GS>();
    std::string title = T("prescription/welcome_prefix", "您好，") + (gs ? gs->user_name : std::string());
    if (demo())
        title += T("prescription/demo_suffix", "（示範模式）");
    return title;
}

// Created on demand. leave_day frees the node and clears the pointer, so the next day's first call
// builds a new one.
CardioScreens& PrescriptionScreen::_cardio_screens()
{
    if (!_cardio) {
        _cardio = &add<CardioScreens>();
        _cardio->set_name("CardioScreens");
        _cardio->options_requested.connect(lifetime(), [this] { _toggle_options(); });
    }
    return *_cardio;
}

void PrescriptionScreen::leave_day()
{
    // Moving the number on makes waiting sequences stale: one that began at 4 now meets 5, and its
    // day_current check stops it from acting on the default answer a freed cardio step returns.
    ++m_day_generation;
    // A stale sequence returns without clearing this flag, and left set it would make _enter_ready
    // refuse the next day.
    _cardio_busy = false;
    _hide_finish_dialog();
    if (m_preview_icon)
        m_preview_icon->free_later();
    if (_cardio) {
        _cardio->free_later(); // its running step returns its default at once
        _cardio = nullptr;
    }
}

// Starts the day from the cached prescription without waiting for the network, then merges in the
// cloud's answer. The execution ledger is laid over both copies before either is used for
// scheduling.
Task<void> PrescriptionScreen::_fetch_prescription()
{
    const std::uint64_t generation = m_day_generation;
    prescription = PrescriptionStore::load_cached_prescription(_cache_owner());
    _apply_ledger(prescription);
    if (!prescription.is_empty())
        _enter_ready();
    else
        set_status(T("prescription/fetching", "讀取處方中…"));

    const CallResult reply = co_await client->fetch_prescription(cred);
    if (!day_current(generation))
        co_return; // the screen went, or another login began meanwhile
    if (reply.ok && reply.data.is_object()) {
        PrescriptionRecord fresh = PrescriptionData::parse_prescription(reply.data);
        _apply_ledger(fresh);
        // An empty answer does not displace a cached prescription; only a patient with neither
        // sees the failure. This path ends before the upload sweep.
        if (fresh.is_empty()) {
            if (prescription.is_empty()) {
                set_status(T("prescription/none", NO_PRESCRIPTION));
                _show(State::FAILED);
            }
            co_return;
        }
        if (fresh.key != prescription.key) {
            Log::info("[Prescription] 新處方 %s（原 %s）", fresh.key.c_str(),
                prescription.key.empty() ? "無" : prescription.key.c_str());
            prescription = std::move(fresh);
            PrescriptionStore::cache_prescription(prescription, _cache_owner());
            // A day under way is not restarted here. Its sequence looks up its setting key before
            // launching and enters the new day itself if the key is gone.
            if (state == State::FINISH || state == State::RESTING || state == State::FAILED)
                _enter_ready();
        } else {
            prescription = std::move(fresh);
            PrescriptionStore::cache_prescription(prescription, _cache_owner());
            // The same prescription can arrive with changed settings or dates, so a day that
            // looked over is scheduled again.
            if (state == State::FINISH || state == State::RESTING)
                _enter_ready();
        }
    } else if (prescription.is_empty()) {
        // The start of the error text tells a connection problem from a refusal, so the patient is
        // asked to check the Wi-Fi only for the former.
        if (begins(reply.error, "offline") || begins(reply.error, "request error"))
            set_status(T("prescription/offline", "無法連線，且本機沒有處方快取——請確認 Wi-Fi 已連線後重開 app"));
        else
            set_status(T("prescription/none", NO_PRESCRIPTION));
        _show(State::FAILED);
    }
    // With an empty cache the state can still be FETCH when the first prescription arrives, and
    // the branches above do not enter the day from FETCH.
    if (state == State::FETCH && !prescription.is_empty())
        _enter_ready();
    // Started and not awaited, so the fetch ends while the uploads go on by themselves.
    start(_upload_sweep());
}

// The meeting point of the day: sequences come back here after a stop or a replaced prescription,
// and the schedule is asked afresh for what follows.
void PrescriptionScreen::_enter_ready()
{
    const auto next = PrescriptionSchedule::find_next(prescription.settings, _today());
    switch (next.status) {
    case PrescriptionSchedule::Status::NEWDAY:
    case PrescriptionSchedule::Status::KEEPINGON:
        // A running cardio sequence keeps its screen. Sequences that come back here therefore
        // clear _cardio_busy first, or this call would do nothing. The two day endings below are
        // not held back by the flag.
        if (_cardio_busy)
            return;
        _hide_finish_dialog();
        set_title(welcome_title());
        set_status("");
        start(_cardio_entry(next.next));
        return;
    case PrescriptionSchedule::Status::FINISH:
        start(_enter_finish());
        return;
    case PrescriptionSchedule::Status::RESTING:
        start(_enter_resting());
        return;
    }
}

// Leads to the first game of this entry: a stop recorded for today goes straight to the summary,
// otherwise the screening questions are asked once a day, then the ready screen, then the preview.
Task<void> PrescriptionScreen::_cardio_entry(int index)
{
    const std::uint64_t generation = m_day_generation;
    _show(State::CARDIO);
    if (Toolbar* toolbar = app()->service<Toolbar>())
        toolbar->set_prescription_done(false);
    _cardio_busy = true;
    const Clock& clock = m_setup.clock;
    std::string reason = CardioDay::stop_reason(clock);
    if (reason.empty() && !CardioDay::screened(clock)) {
        const std::vector<int> answers = co_await _cardio_screens().run_screening(_plan_rows(index));
        // The login or the patient pick may have taken over during the questions; the answers then
        // must not be recorded for the day.
        if (!day_current(generation))
            co_return;
        if (CardioDay::mark_screened(answers, clock))
            reason = "screen";
    }
    if (!reason.empty()) {
        co_await _cardio_stop_and_summary(reason);
        co_return;
    }
    // The index passed in may be out of date after the screening, since the cloud's answer can
    // replace the settings meanwhile, so the schedule is asked again.
    const auto next = PrescriptionSchedule::find_next(prescription.settings, _today());
    if (next.next < 0) {
        _cardio_busy = false;
        _enter_ready();
        co_return;
    }
    // Taken before the ready screen opens; after that wait the index may point to another setting,
    // while the key still names the announced one.
    const std::string key = setting_key_at(next.next);
    const std::string answer
        = co_await _cardio_screens().run_ready(_next_info(next.next, CardioDay::FRAMING_COUNTDOWN_SEC, true));
    if (!day_current(generation))
        co_return;
    _cardio_busy = false;
    if (answer == "sick") {
        // The stop is recorded before the day is entered again, because the new _cardio_entry
        // begins by asking CardioDay for a stop reason.
        CardioDay::set_stop("sick", clock);
        _enter_ready();
        co_return;
    }
    co_await _preview_and_launch(key);
}

// Runs between two games: the feeling question, a rest on the ready screen, then the preview. The
// feeling can end the day, lengthen the rest or halve the next game.
Task<void> PrescriptionScreen::_cardio_between(int index, std::string game_id)
{
    const std::uint64_t generation = m_day_generation;
    _show(State::CARDIO);
    _cardio_busy = true;
    const Clock& clock = m_setup.clock;
    // Read before the first wait, while `index` still fits the prescription it was computed from.
    const std::string key = setting_key_at(index);
    const FeelingAnswer feeling = co_await _cardio_screens().run_feel(game_id);
    if (!day_current(generation))
        co_return;
    if (feeling.sick) {
        CardioDay::set_stop("sick", clock);
        _cardio_busy = false;
        _enter_ready();
        co_return;
    }
    const CardioDay::FeelingOutcome outcome = CardioDay::add_feeling(game_id, feeling.feel, feeling.by_hand, clock);
    // A feeling that ends the day takes the same way out as "sick", but add_feeling has already
    // judged it, so no stop is set here.
    if (outcome.stop) {
        _cardio_busy = false;
        _enter_ready();
        co_return;
    }
    // Used when no tuning service is present. With a bonus of 15 the rest would then last 30 + 15
    // = 45 s.
    int rest_base = 30;
    if (auto* tuning = app()->service<ActionTuning>())
        rest_base = tuning->rest_base_sec();
    // The card of the setting the rest leads to; the prescription may have changed during the question.
    const int shown = index_of_setting(key);
    ReadyInfo info = _next_info(shown, rest_base + outcome.rest_bonus, false);
    // This only marks the card; the shorter duration itself is written at launch from the cardio
    // day record.
    info.halved = outcome.halve_next;
    const std::string answer = co_await _cardio_screens().run_ready(std::move(info));
    if (!day_current(generation))
        co_return;
    _cardio_busy = false;
    if (answer == "sick") {
        CardioDay::set_stop("sick", clock);
        _enter_ready();
        co_return;
    }
    co_await _preview_and_launch(key);
}

// Checks the announced key twice, before the preview and after its 3 s, as the prescription can
// change in either wait. The key is taken by value, so it lives as long as the task.
Task<void> PrescriptionScreen::_preview_and_launch(std::string setting_key)
{
    // A newer prescription without the announced setting: its own day is entered instead.
    if (index_of_setting(setting_key) < 0) {
        Log::info("[Prescription] 處方已更新，%s 不在新處方中，重新進入今天的訓練", setting_key.c_str());
        _enter_ready();
        co_return;
    }
    _hide_finish_dialog();
    _show(State::PREVIEW);
    const std::string game = prescription.settings[static_cast<size_t>(index_of_setting(setting_key))].content_key;
    set_status(T("prescription/next_up", "下一個訓練：") + games().title(game));
    if (auto icon = _icon_of(game)) {
        auto& picture = add<ImageRect>("PreviewIcon");
        // Held weakly, so leave_day and the check after the pause can test whether the picture
        // still exists before freeing it.
        m_preview_icon = picture.weak();
        picture.set_rect({ (App::DESIGN_WIDTH - PREVIEW_ICON_SIZE) / 2.0f, PREVIEW_ICON_Y, PREVIEW_ICON_SIZE,
            PREVIEW_ICON_SIZE });
        picture.set_texture(icon);
        picture.set_stretch_mode(StretchMode::KEEP_ASPECT_CENTERED);
        picture.set_pointer_policy(PointerPolicy::IGNORE);
    }
    const std::uint64_t generation = m_day_generation;
    co_await timer_seconds(PrescriptionSchedule::REST_BETWEEN_GAMES_SEC);
    if (!day_current(generation))
        co_return;
    // The index is looked up anew, since an earlier one could point to a different game or past
    // the end of a shorter prescription.
    const int index = index_of_setting(setting_key);
    if (index < 0) {
        // Entering the day again does not call leave_day, so the preview picture has to be removed
        // here or it would stay over the next screen.
        if (m_preview_icon)
            m_preview_icon->free_later();
        Log::info("[Prescription] 處方已更新，%s 不在新處方中，重新進入今天的訓練", setting_key.c_str());
        _enter_ready();
        co_return;
    }
    _launch(prescription.settings[static_cast<size_t>(index)]);
}

void PrescriptionScreen::_launch(const SettingRecord& setting)
{
    GS* gs = app()->service<GS>();
    ScreenRegistry* screens = app()->service<ScreenRegistry>();
    if (!gs || !screens) {
        Log::warn("[Prescription] cannot launch %s: no session record or screen table", setting.content_key.c_str());
        return;
    }
    // The launch fields must be complete before the game screen opens, because it takes its
    // setting from them.
    PrescriptionLaunch::write(*gs, setting, m_setup.clock);
    screens->open("game");
}

} // namespace tlw
