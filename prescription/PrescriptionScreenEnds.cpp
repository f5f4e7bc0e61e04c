// PrescriptionScreen: the return from a prescribed game and the ends of the
// day. The booking of the game just played, the early stop with its
// summary, the day's finish, resting once the whole prescription is done,
// the upload sweep each of them waits for, and the finish dialog.

#include "prescription/PrescriptionScreen.h"

#include "cardio/CardioDay.h"
#include "cardio/CardioScreens.h"
#include "prescription/FinishDialog.h"
#include "prescription/PrescribedGames.h"
#include "prescription/PrescriptionBooking.h"
#include "prescription/PrescriptionDayPlan.h"
#include "prescription/PrescriptionSchedule.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "shell/GS.h"
#include "shell/Toolbar.h"

namespace tlw {

namespace {

// What the day's summary shows, for the device's log.
SummaryInfo logged(SummaryInfo info)
{
    // The info goes back unchanged, so the call can wrap the argument of run_summary and the log
    // reports the same numbers the summary is given.
    Log::info("[Prescription] 今日總結：%zu 個遊戲，%.1f／%.0f 分鐘", info.games.size(), info.minutes_done, info.minutes_goal);
    return info;
}

} // namespace

// Rebuilds the session from the stored credentials and the cached prescription, books the game
// just played, and then moves on to the next game or to the ready state. Missing credentials or an
// empty cached prescription leave early, and in both cases the game's key is cleared and nothing
// is booked here.
Task<void> PrescriptionScreen::_resume_after_game()
{
    cred = _session_credentials();
    _apply_role_permissions();
    GS* gs = app()->service<GS>();
    if (cred.is_empty()) {
        if (gs)
            gs->prescription_setting_key.clear();
        _enter_login();
        co_return;
    }
    _remember_session();
    prescription = PrescriptionStore::load_cached_prescription(_cache_owner());
    _apply_ledger(prescription);
    if (prescription.is_empty()) {
        if (gs)
            gs->prescription_setting_key.clear();
        co_await _fetch_and_ready();
        co_return;
    }
    // The id is taken before the booking, so it stands whatever the booking does with the key.
    // Without a GS it is empty.
    const std::string game_id = gs ? _game_of_key(gs->prescription_setting_key) : std::string();
    // The day can change while a co_await is suspended. The number taken here is compared
    // afterwards, and a run that belongs to an earlier day returns without touching the screen.
    const std::uint64_t generation = m_day_generation;
    co_await _consume_finished_game();
    if (!day_current(generation))
        co_return;
    // The search comes after the booking, which works on the same prescription. Only KEEPINGON
    // leads on through the cardio step; every other status goes to the ready state.
    const auto next = PrescriptionSchedule::find_next(prescription.settings, _today());
    if (next.status == PrescriptionSchedule::Status::KEEPINGON)
        start(_cardio_between(next.next, game_id));
    else
        _enter_ready();
}

Task<void> PrescriptionScreen::_consume_finished_game()
{
    co_await PrescriptionBooking::consume_finished_game(*app(), *client, prescription, _cache_owner(), m_setup.clock);
}

SummaryInfo PrescriptionScreen::_summary_info(const std::string& presenter_key)
{
    return PrescriptionDayPlan::summary_info(prescription, presenter_key, games(), m_setup.clock);
}

void PrescriptionScreen::set_day_done()
{
    if (Toolbar* toolbar = app()->service<Toolbar>())
        toolbar->set_prescription_done(true);
}

// The reason is taken by value because a coroutine keeps its parameters in its own frame: a
// reference could dangle once the caller has gone on and this run is still suspended.
Task<void> PrescriptionScreen::_cardio_stop_and_summary(std::string reason)
{
    const std::uint64_t generation = m_day_generation;
    set_title("");
    co_await _cardio_screens().run_stop(reason);
    if (!day_current(generation))
        co_return;
    _show(State::FINISH);
    set_day_done();
    // The presenter key is the one the dialog below uses for its text and voice, so the summary
    // and the dialog belong to the same closing line.
    co_await _cardio_screens().run_summary(logged(_summary_info("cardio/finish_early")));
    if (!day_current(generation))
        co_return;
    _cardio_busy = false;
    _show(State::FINISH);
    _show_finish_dialog(T("cardio/finish_early", "今天先休息，明天再來。"), { "cardio/finish_early" });
    co_await end_of_day(generation);
}

Task<void> PrescriptionScreen::_enter_finish()
{
    const std::uint64_t generation = m_day_generation;
    _show(State::FINISH);
    set_day_done();
    set_title("");
    set_status("");
    // The summary needs at least one finished game and no cardio step under way. With no game
    // done, the dialog follows at once. The flag also keeps a second entry from starting another
    // summary while this one is open.
    if (!CardioDay::games_done(m_setup.clock).empty() && !_cardio_busy) {
        _cardio_busy = true;
        co_await _cardio_screens().run_summary(logged(_summary_info("prescription/finish_dialog")));
        if (!day_current(generation))
            co_return;
        _cardio_busy = false;
        // The day can be the same and the state still have moved on during the summary. The flag
        // is released first, then the run stops, so that the dialog does not appear over another
        // state.
        if (state != State::FINISH)
            co_return;
        _show(State::FINISH);
    }
    _show_finish_dialog(
        T("prescription/finish_dialog", "辛苦了！今天就到這邊，好好休息。"), { "prescription/finish_dialog" });
    co_await end_of_day(generation);
}

// Unlike the day's finish this shows no summary: the dialog comes straight away and the upload
// sweep follows it.
Task<void> PrescriptionScreen::_enter_resting()
{
    const std::uint64_t generation = m_day_generation;
    _show(State::RESTING);
    set_day_done();
    set_title("");
    set_status("");
    _show_finish_dialog(T("prescription/resting_dialog", "整份處方都完成了，真的很棒！請等治療師開立新的處方。"),
        { "prescription/resting_dialog" });
    co_await end_of_day(generation);
}

// The generation comes from the caller, so the whole ending, from its first step to the quit, is
// measured against one starting point.
Task<void> PrescriptionScreen::end_of_day(std::uint64_t generation)
{
    co_await _upload_sweep();
    if (!day_current(generation))
        co_return;
    const GS* gs = app()->service<GS>();
    if (gs && gs->test_mode) {
        // Other sweeps can still be running when this one has ended. Quitting waits until the
        // count is zero, looking every 0.1 seconds, so that no counted upload is cut off.
        while (m_sweeps_running > 0) {
            co_await wait_seconds(0.1);
            if (!day_current(generation))
                co_return;
        }
        Log::info("[Prescription] test mode: the day has ended, quitting");
        app()->quit(0);
    }
}

Task<void> PrescriptionScreen::_upload_sweep()
{
    // A count and not a flag, because sweeps can overlap: with two running, the first to end
    // leaves 1, and the wait in end_of_day goes on.
    ++m_sweeps_running;
    co_await PrescriptionBooking::upload_sweep(*app(), *client);
    --m_sweeps_running;
}

Task<void> PrescriptionScreen::_autofit_dialog_text(Label& label, float available_height)
{
    // A weak handle is passed on instead of the reference, since the label can be freed with its
    // dialog while the fitting is suspended.
    co_await FinishDialog::autofit_text(label.weak_as<Label>(), available_height);
}

FinishDialog* PrescriptionScreen::finish_dialog() const { return m_finish_dialog.get(); }

void PrescriptionScreen::_show_finish_dialog(const std::string& text, const std::vector<std::string>& voice_keys)
{
    // An earlier dialog goes first, voice included, because m_finish_dialog can track only one.
    _hide_finish_dialog();
    auto& dialog = add<FinishDialog>(text, voice_keys);
    m_finish_dialog = dialog.weak_as<FinishDialog>();
    dialog.show();
}

void PrescriptionScreen::_hide_finish_dialog()
{
    // With no dialog open the voice is left alone too, so calling this at any time does not cut
    // off a line spoken for something else.
    if (!m_finish_dialog)
        return;
    _voice_stop();
    m_finish_dialog->free_later();
    // The handle is cleared at once although the freeing is deferred, so finish_dialog() does not
    // return a dialog that is on its way out.
    m_finish_dialog = {};
}

void PrescriptionScreen::_voice_say(const std::string& text, const std::vector<std::string>& keys)
{
    FinishDialog::voice_say(app(), text, keys);
}

void PrescriptionScreen::_voice_stop() { FinishDialog::voice_stop(app()); }

} // namespace tlw
