#pragma once
// PrescriptionBooking: what happens to a prescribed game once it has been
// played, and the retry of what the cloud has not accepted yet.
//
// The booking writes durably before it asks the cloud: the activity is
// queued before the ledger and the cache are written, and the execution date
// is queued before it is sent and taken out of the queue only when the cloud
// took that very date, so a kill, ESC or a dead server at any point leaves
// the activity and the date to a later drain or sweep, and no older queued
// date of the setting outlives a newer one the cloud accepted.
//
// Both operations are tasks of the prescription screen; the client, the
// prescription and the App must outlive them (the screen owns all three or
// is under them, and its tasks go with it).

#include "platform/Clock.h"
#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionData.h"
#include "runtime/Task.h"

#include <cstdint>
#include <string>

namespace tlw {

class App;
class PrescriptionClient;

class PrescriptionBooking {
public:
    static constexpr const char* UPDATE_FAILED_LINE = "[Prescription] update_setting 失敗，已入補傳佇列";

    // Books the game named by `prescription_setting_key` of GS and clears the
    // key first, so a second entry books nothing: the setting is marked
    // executed today, the activity (with its note and compensation report)
    // queued and a drain asked for, the ledger and the cache of `cache_owner`
    // written, the play entered in the cardio day, and the date sent to the
    // cloud. True when something was booked.
    static Task<bool> consume_finished_game(App& app, PrescriptionClient& client, PrescriptionRecord& prescription,
        std::string cache_owner, Clock clock = Clock::system());

    // Sends every queued setting update in the queue's order, then waits for
    // an upload drain; gives the drain's summary (all 0 without OpsBeacon).
    static Task<DrainSummary> upload_sweep(App& app, PrescriptionClient& client);

    // "assist=N" when above 0, then the cardio fragment, blank-separated.
    static std::string activity_note(std::int64_t coach_assists, const std::string& cardio_fragment);

    // Removes the queued update of the key when it still holds `date_text`
    // (what a sender calls once the cloud took that very date).
    static void remove_if_unchanged(const std::string& setting_key, const std::string& date_text);
};

} // namespace tlw
