/*
 * Turns the game result held in GS into local records and a dated setting update, then tells the
 * cloud. consume_finished_game() does its local writing before its first co_await, so waiting on
 * the network cannot hold it up. upload_sweep() later resends the queued dates and then drains the
 * rest through OpsBeacon. Both take a date off the queue through remove_if_unchanged(), because
 * the queue may have changed while a request was under way.
 */
#include "prescription/PrescriptionBooking.h"

#include "cardio/CardioDay.h"
#include "prescription/PrescriptionClient.h"
#include "prescription/PrescriptionDayPlan.h"
#include "prescription/PrescriptionSchedule.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/GS.h"

#include <algorithm>
#include <cstdio>

namespace tlw {

namespace {

// Used when GS has no activity key. Setting "s1" at 09:05:07 gives a key that starts with
// "s1_act_" and ends with "-090507"; the stamp is exact to one second.
std::string fallback_activity_key(const std::string& setting_key, const Clock& clock)
{
    const LocalDateTime t = clock.local();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
        t.second);
    return setting_key + "_act_" + stamp;
}

} // namespace

// 3 assists with the fragment "x" give "assist=3 x"; 0 assists give just "x", and with no fragment
// either the note is empty.
std::string PrescriptionBooking::activity_note(std::int64_t coach_assists, const std::string& cardio_fragment)
{
    std::string note;
    if (coach_assists > 0)
        note = "assist=" + std::to_string(static_cast<long long>(coach_assists));
    if (!cardio_fragment.empty())
        note += (note.empty() ? "" : " ") + cardio_fragment;
    return note;
}

// The queue is loaded anew because it may have changed since the date was sent. If a newer date
// for the same key was queued meanwhile, the answer to the older one must not remove it.
void PrescriptionBooking::remove_if_unchanged(const std::string& setting_key, const std::string& date_text)
{
    const auto pending = PrescriptionStore::load_pending_settings();
    const bool same = std::any_of(pending.begin(), pending.end(),
        [&](const PendingSetting& p) { return p.key == setting_key && p.exe_date == date_text; });
    if (same)
        PrescriptionStore::remove_pending_setting(setting_key);
}

Task<bool> PrescriptionBooking::consume_finished_game(
    App& app, PrescriptionClient& client, PrescriptionRecord& prescription, std::string cache_owner, Clock clock)
{
    GS* gs = app.service<GS>();
    if (!gs || gs->prescription_setting_key.empty())
        co_return false;
    const std::string setting_key = gs->prescription_setting_key;
    // Cleared after the copy above and before the lookup, so a key that the prescription does not
    // list is used up too, and nothing is booked for it.
    gs->prescription_setting_key.clear();

    auto found = std::find_if(prescription.settings.begin(), prescription.settings.end(),
        [&](const SettingRecord& s) { return s.key == setting_key; });
    if (found == prescription.settings.end())
        co_return false;
    SettingRecord& setting = *found;
    // Must come before date_text, which is formatted from the exe_date set here. It changes the
    // caller's prescription, which is the one cached below.
    PrescriptionSchedule::mark_executed(setting, PrescriptionDayPlan::today(clock));
    const std::string date_text = PrescriptionData::format_date(setting.exe_date);

    // Only the first score is booked; no scores count as 0.
    const std::int64_t score = gs->result_scores.empty() ? 0 : gs->result_scores.front();
    ActivityFields fields;
    fields.key = gs->activity_key.empty() ? fallback_activity_key(setting_key, clock) : gs->activity_key;
    fields.content_key = setting.content_key;
    fields.score = score;
    fields.duration = setting.training_life_time;
    fields.joint_id = setting.target_joints;
    fields.setting_key = setting_key;
    fields.user_key = gs->cloud_user_key;
    fields.manager_key = gs->cloud_manager_key;
    fields.start_time = gs->start_time_iso;
    nlohmann::json activity = PrescriptionStore::build_activity(fields, clock);

    // Taken once and used for both the note and the cardio entry, so the two agree.
    const bool halved = CardioDay::take_played_halved(clock);
    // Halving touches only the cardio day: a training_life_time of 60 enters it as 30, while the
    // activity's duration stays 60.
    const double played = setting.training_life_time * (halved ? 0.5 : 1.0);
    const std::string fragment = CardioDay::note_fragment(setting.content_key, halved, clock);
    activity["note"] = activity_note(gs->coach_assists, fragment);
    if (!gs->comp_report.empty())
        activity["compensation"] = gs->comp_report;

    // The activity first: a kill after this line leaves it to the next drain.
    PrescriptionStore::queue_activity(activity, clock);
    PrescriptionStore::ledger_mark(setting_key, date_text);
    PrescriptionStore::cache_prescription(prescription, cache_owner);
    CardioDay::note_game_done(setting.content_key, played, score, clock);
    if (auto* beacon = app.service<OpsBeacon>())
        beacon->request_drain();

    // The date is queued before it is sent, and leaves the queue only once the cloud has it.
    PrescriptionStore::queue_setting_update(setting_key, date_text);
    // The first wait in this task; the local records are written by now. A failed send still ends
    // in true, since the game is booked and its date stays queued.
    const CallResult sent = co_await client.update_setting(setting_key, date_text);
    if (sent.ok)
        remove_if_unchanged(setting_key, date_text);
    else
        Log::warn("%s", UPDATE_FAILED_LINE);
    co_return true;
}

Task<DrainSummary> PrescriptionBooking::upload_sweep(App& app, PrescriptionClient& client)
{
    // A date that fails stays in the queue and does not stop the ones after it.
    for (const PendingSetting& pending : PrescriptionStore::load_pending_settings()) {
        const CallResult sent = co_await client.update_setting(pending.key, pending.exe_date);
        if (sent.ok)
            remove_if_unchanged(pending.key, pending.exe_date);
    }
    DrainSummary summary;
    if (auto* beacon = app.service<OpsBeacon>())
        summary = co_await beacon->drain();
    Log::info("[Prescription] 補傳 活動 %d（剩 %d）骨架 %d（剩 %d）", summary.activities, summary.activities_left,
        summary.skeletons, summary.skeletons_left);
    co_return summary;
}

} // namespace tlw
