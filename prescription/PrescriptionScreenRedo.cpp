// PrescriptionScreen: the toolbar's redo of today. Every setting executed
// today loses its date on the device at once (the prescription, the
// execution ledger, the cache), the cardio day starts afresh and the day is
// entered again; the cloud learns of it afterwards.
//
// Each no-date update is queued before anything is sent and leaves the
// queue only once the cloud took it, so a dead server, or the screen going
// at the launch while the updates still wait, leaves them to the upload
// sweep; and since the queue holds one entry per setting, the no-date
// update replaces any older queued date of that setting.

#include "prescription/PrescriptionScreen.h"

#include "cardio/CardioDay.h"
#include "prescription/PrescriptionBooking.h"
#include "prescription/PrescriptionSchedule.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"

namespace tlw {

void PrescriptionScreen::prescription_redo()
{
    const DateRecord today = _today();
    std::vector<std::string> cleared;
    for (SettingRecord& setting : prescription.settings) {
        if (!PrescriptionData::same_day(setting.exe_date, today))
            continue;
        PrescriptionSchedule::clear_execution(setting);
        PrescriptionStore::ledger_mark(setting.key, PrescriptionData::NO_DATE_TEXT);
        PrescriptionStore::queue_setting_update(setting.key, PrescriptionData::NO_DATE_TEXT);
        cleared.push_back(setting.key);
    }
    if (!prescription.is_empty())
        PrescriptionStore::cache_prescription(prescription, _cache_owner());
    CardioDay::reset(m_setup.clock);
    Log::info("[Prescription] redo：今天的 %zu 項訓練重新開始", cleared.size());

    // The running end of the day (its summary, its dialog) goes, so that the
    // day is entered afresh even while a cardio step was still showing.
    leave_day();
    _enter_ready();
    if (!cleared.empty())
        start(redo_write_backs(std::move(cleared)));
}

Task<void> PrescriptionScreen::redo_write_backs(std::vector<std::string> setting_keys)
{
    for (const std::string& key : setting_keys) {
        const CallResult sent = co_await client->update_setting(key, PrescriptionData::NO_DATE_TEXT);
        if (sent.ok)
            PrescriptionBooking::remove_if_unchanged(key, PrescriptionData::NO_DATE_TEXT);
        else
            Log::warn("[Prescription] redo 回寫失敗，已入補傳佇列：%s", key.c_str());
    }
}

} // namespace tlw
