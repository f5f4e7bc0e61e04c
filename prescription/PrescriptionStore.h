#pragma once
// PrescriptionStore: the device-side memory of prescription mode, static
// operations over small files in the app's private data folder (one file
// behind each group below). Every operation reads or rewrites its file whole
// when it is called and keeps nothing in memory, so a change on disk is seen
// by the next call. A missing or malformed file reads as empty (or as the
// defaults); a failed write leaves the old file as it was, with a warning.
// The operations that read the time take a clock, the real one by default.
//
// Files: rehab.cfg (configuration, INI), rehab_auth.dat (the saved login,
// encrypted), prescription_cache.json, exec_ledger.json,
// pending_settings.json, recent_users.json. rehab.cfg (it holds the cloud
// tokens) and the saved login are written owner-only.
//
// The upload queues, pending_activities.json (PrescriptionActivityQueue.cpp)
// and pending_skeletons.json (PrescriptionSkeletonQueue.cpp), are compact JSON
// arrays, read and rewritten whole on each call; a missing file reads as
// empty, one that does not parse is moved aside first. Keys beginning "_" are
// the device's bookkeeping. upload_errors.json (PrescriptionUploadErrors.cpp)
// keeps the last upload failures.

#include "game/GameHandoff.h"
#include "platform/Clock.h"
#include "prescription/LoginCredential.h"
#include "prescription/PrescriptionData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tlw {

// A setting's execution date that the cloud has not accepted yet.
struct PendingSetting {
    std::string key;
    std::string exe_date; // "YYYYMMDD-hhmmss", or "00010101-000000" for a cleared one
    bool operator==(const PendingSetting&) const = default;
};

// A patient a therapist picked lately.
struct RecentPatient {
    std::string key;
    std::string name;
    std::int64_t ts = 0; // Unix seconds of the last pick
    bool operator==(const RecentPatient&) const = default;
};

class PrescriptionStore {
public:
    // Days a saved login stays valid.
    static constexpr int DEFAULT_DAYS = 30;
    // Patients remembered per therapist.
    static constexpr size_t RECENT_KEEP = 12;
    // The saved login's pass-phrase prefix when [login] auth_prefix is not set.
    static constexpr const char* DEFAULT_AUTH_PREFIX = "TlwRehabAuth1";
    // "fail" replies after which a queued activity is dropped.
    static constexpr int MAX_ATTEMPTS = 3;
    // Lines of the upload error list, and characters kept of each message.
    static constexpr size_t UPLOAD_ERR_KEEP = 5;
    static constexpr size_t UPLOAD_ERR_CHARS = 160;

    // Setting key -> date text of its last execution on this device.
    using Ledger = std::map<std::string, std::string>;

    // Configuration, rehab.cfg, read afresh on every call.
    // <private data>/rehab.cfg
    static std::filesystem::path config_path();
    // [cloud] url, token and write_token; empty by default (a deployment sets them).
    static std::string server_url();
    static std::string read_token();
    static std::string write_token();
    // [cloud] demo: the cloud client answers locally.
    static bool demo();
    // [login] role, "user" by default; save_login_role keeps every other line of the file.
    static std::string load_login_role();
    static void save_login_role(const std::string& role);
    // [login] auth_prefix: the saved login's pass-phrase prefix; read only.
    static std::string auth_prefix();
    // [mode] prescription_only; without the file or key, true exactly on Android.
    static bool prescription_only();
    static void set_prescription_only(bool only);
    // [sensor] max_players clamped to 1..3; 1 without the file or key.
    static int max_players();

    // Saved login, rehab_auth.dat, sealed with auth_prefix() and the device's id.
    // Saves a copy that expires `days` from now; false when it cannot be written.
    static bool save_credentials(const LoginCredential& cred, int days = DEFAULT_DAYS, const Clock& clock = Clock::system());
    // The saved credential, or an empty one when there is none, it does not
    // open (another device, another prefix, tampered: the file stays) or has
    // no account. An expired one is deleted.
    static LoginCredential load_credentials(const Clock& clock = Clock::system());
    static void clear_credentials();

    // Prescription cache, prescription_cache.json: one record and its owner
    // ("user:<account>" or "manager:<patient key>"); caching replaces it.
    static void cache_prescription(const PrescriptionRecord& record, const std::string& owner);
    // The cached record, or the empty one when the cache is another owner's.
    static PrescriptionRecord load_cached_prescription(const std::string& owner);

    // Execution ledger, exec_ledger.json: what this device executed; it wins
    // over the cloud's dates.
    static Ledger ledger_load();
    static void ledger_mark(const std::string& setting_key, const std::string& date_text);
    // Keeps only the entries of `valid_keys`; the file is rewritten in any case.
    static void ledger_prune(const std::vector<std::string>& valid_keys);

    // Setting update queue, pending_settings.json, oldest first, one per key.
    // The last update of a setting wins and goes to the end.
    static void queue_setting_update(const std::string& setting_key, const std::string& date_text);
    static std::vector<PendingSetting> load_pending_settings();
    static void remove_pending_setting(const std::string& setting_key);

    // Recent patients, recent_users.json, newest first, per therapist account.
    static std::vector<RecentPatient> recent_users(const std::string& account);
    static void recent_touch(const std::string& account, const std::string& patient_key, const std::string& name,
        const Clock& clock = Clock::system());

    // Deletes the saved login, the prescription cache, the activity queue, the
    // ledger, the setting updates and the recent patients, and the folders
    // faces/ and results/. Keeps rehab.cfg, the skeleton queue and recordings,
    // the upload errors, the alive and usage files and the cardio day.
    static void wipe_local_data();

    // Upload queues. Each call reads its file whole and rewrites it whole; a
    // queue file that is not a JSON array is moved aside (QueueFile) and reads
    // as empty. While demo() is on, queued entries carry `_demo` (true), which
    // tells them from real queued data; like every "_" key it stays on the
    // device.

    // The activity record: empty user, manager and setting keys are left
    // out; an empty start time becomes the local time now ("YYYY-MM-DD hh:mm:ss").
    static nlohmann::json build_activity(const ActivityFields& fields, const Clock& clock = Clock::system());
    // Appends a copy with `_queued_at` (now) and `_attempts` 0; no de-duplication.
    static void queue_activity(const nlohmann::json& activity, const Clock& clock = Clock::system());
    // The record as the cloud receives it: a copy without the keys beginning
    // "_" (an empty object for anything but an object).
    static nlohmann::json wire_payload(const nlohmann::json& queued);
    // The activity queue, oldest first.
    static nlohmann::json load_pending(const Clock& clock = Clock::system());
    // Removes every entry of that key.
    static void remove_pending(const std::string& activity_key, const Clock& clock = Clock::system());
    // Counts a "fail" reply on the first entry of that key; at MAX_ATTEMPTS
    // the entry is dropped and the answer is true. The file is rewritten in
    // every case.
    static bool note_activity_failure(const std::string& activity_key, const Clock& clock = Clock::system());

    // Puts {key, path, _queued_at} at the end, replacing an entry of the same
    // key but keeping its first `_queued_at` and its `_demo` mark (not its
    // failures).
    static void queue_skeleton(const std::string& activity_key, const std::string& path,
        const Clock& clock = Clock::system());
    // The skeleton queue, at most one entry per key.
    static nlohmann::json load_pending_skeletons(const Clock& clock = Clock::system());
    // Removes every entry of that key.
    static void remove_pending_skeleton(const std::string& activity_key, const Clock& clock = Clock::system());
    // Counts a failure on the first entry of that key (`_attempts`,
    // `_last_error`) and records "<key>: <reason>" in the upload errors. The
    // new count, 0 when the key is not queued.
    static int note_skeleton_failure(const std::string& activity_key, const std::string& reason,
        const Clock& clock = Clock::system());
    // Renames every raw_skeleton/*.csv.part that no live writer holds (a game
    // killed while recording) to its .csv name, then queues every recording
    // not queued yet (K.csv.lzma, or K.csv without its .lzma twin), without
    // the `_demo` mark; gives how many were queued.
    static int sweep_orphan_skeletons(const Clock& clock = Clock::system());

    // Upload error list, upload_errors.json: the last UPLOAD_ERR_KEEP lines,
    // oldest first, each "MM/DD hh:mm " (local time) and the message's first
    // UPLOAD_ERR_CHARS characters.
    static void record_upload_error(const std::string& message, const Clock& clock = Clock::system());
    static std::vector<std::string> upload_errors();
    static void clear_upload_errors();

    // The longest wait in both queues in whole minutes, over the entries
    // with a `_queued_at` above 0; 0 when nothing waits.
    static int pending_oldest_age_min(const Clock& clock = Clock::system());

    static std::filesystem::path activity_queue_path();  // pending_activities.json
    static std::filesystem::path skeleton_queue_path();  // pending_skeletons.json
    static std::filesystem::path upload_errors_path();   // upload_errors.json
    static std::filesystem::path raw_skeleton_folder();  // raw_skeleton/
};

} // namespace tlw
