#pragma once
// OpsBeacon: the global service that keeps the device in touch with its
// operations server. It knows the server's candidate addresses and
// remembers the one that answered, reads the build's version numbers, counts
// boots and finished games in usage.json, keeps alive.json (from which the
// next start learns whether this run ended in order), sends a status beacon
// 4 s after start and then every interval (600 s) plus up to 10 %, and
// carries the upload drain that empties the activity and skeleton queues
// into the cloud, one drain at a time. It also asks the server for its
// newest-version record when a dialog or the version badge wants to know
// (check_update) and hands the package's address to the system browser
// (open_download); it never installs anything itself.
//
// A service is not a node: start() hangs an invisible node that keeps
// running under the pause on an overlay layer, and the timers, the beacon's
// requests, the drains and the drain's cloud client belong to it. The
// beacon's timers are one-shot timers, which the whole-app pause does not
// hold. Everything outside the app comes through OpsBeaconSetup; the screen
// size and frame rate come from the App, the sensing figures from
// SensorHost, the session fields from GS, the current screen's key from
// ScreenRegistry. Main thread only; a beacon costs one JSON build and one
// request, a drain one request per queued entry.

#include "platform/HttpClient.h"
#include "platform/Rng.h"
#include "prescription/OpsBeaconSetup.h"
#include "prescription/UpdateCheck.h"
#include "runtime/Lifetime.h"
#include "runtime/Node.h"
#include "runtime/Service.h"
#include "runtime/Task.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class Browser;
class PrescriptionClient;

// How the previous run ended, from the alive file found at start.
struct LastExit {
    std::string kind = "clean"; // "clean", "abnormal" or "first"
    std::string scene; // the rest only for "abnormal"
    std::int64_t ago_min = -1;
    std::string version;
};

// What one upload drain did.
struct DrainSummary {
    int activities = 0; // accepted by the cloud in this drain
    int activities_left = 0; // in the activity queue afterwards
    int skeletons = 0; // recordings stored in this drain
    int skeletons_left = 0; // in the skeleton queue afterwards
    int dropped = 0; // activities given up at their third "fail", plus empty recordings thrown away
    bool operator==(const DrainSummary&) const = default;
};

class OpsBeacon : public Service {
public:
    static constexpr int NODE_LAYER = 1; // the invisible node's overlay layer
    static constexpr double STARTUP_BEACON_SEC = 4.0;
    static constexpr double ALIVE_PERIOD_SEC = 20.0;
    static constexpr double START_DRAIN_SEC = 30.0; // plus a random 0 to 30 s
    static constexpr double DEFAULT_INTERVAL_SEC = 600.0;
    // The reasons of the two failed update checks.
    static constexpr const char* NO_SERVER = "未設定運維伺服器";
    static constexpr const char* NO_ANSWER = "連不到更新伺服器（所有候選位址都失敗）";

    explicit OpsBeacon(OpsBeaconSetup setup);
    // A beacon over the system's facts with this build record and clock.
    explicit OpsBeacon(std::filesystem::path build_record = {}, Clock clock = Clock::system());
    ~OpsBeacon() override;
    OpsBeacon(const OpsBeacon&) = delete;
    OpsBeacon& operator=(const OpsBeacon&) = delete;

    // The start, once, right after the service is created: the candidates
    // and the interval are taken, unqueued recordings swept, the start drain
    // timed, the boot counted, the previous run's end read from alive.json
    // and the alive file kept from then on; with a candidate, the startup
    // beacon and the periodic schedule begin.
    void start(App& app);
    bool is_started() const { return m_app != nullptr; }
    void update(double dt) override;

    // The start's sweep of raw_skeleton/; gives how many recordings it queued.
    int sweep_at_start();
    // Rolls the usage day over when the local date changed, counts the game
    // and its whole seconds, and rewrites usage.json.
    void note_game_finished(const std::string& game_id, double seconds);
    static std::filesystem::path usage_path(); // <private data>/usage.json
    static std::filesystem::path alive_path(); // <private data>/alive.json

    // The operations-server base addresses to try, read afresh, in order and
    // each once: [ops] url and last_good of rehab.cfg, the build record's
    // ops_urls, then its ops_url. Empty texts are skipped.
    std::vector<std::string> candidates() const;
    // Stores `url` as [ops] last_good of rehab.cfg unless it already holds it.
    void remember_good(const std::string& url);

    const std::filesystem::path& build_record_path() const { return m_build_record; }

    // The build record as read when the service was made: an empty object
    // when it is missing or not a JSON object.
    const nlohmann::json& version_record() const { return m_version; }
    // Its versionCode and labVersionCode, 0 when absent or not integers.
    std::int64_t version_code() const;
    std::int64_t lab_version_code() const;
    // Its versionName, "" when absent.
    std::string version_name() const;
    // True when force_lab is set or this is the laboratory build.
    bool is_lab() const;
    // Counts the service as the laboratory build whatever the build features
    // say; the app itself never sets it.
    bool force_lab = false;
    // The device's own name on Android; this build has no Android bridge, so
    // it stays "". The lab's upload dialog proposes it as the collector name.
    std::string _android_name;

    // The beacon.
    // Set by a reply that carries "update": true; never set back.
    bool update_available = false;
    // How the previous run ended, as found at start.
    LastExit _last_exit;
    // The candidates the beacon uses, fixed at start, and the one it uses now.
    const std::vector<std::string>& beacon_urls() const { return m_urls; }
    size_t current_candidate() const { return m_uidx; }
    double interval_sec() const { return m_interval; }
    // The current screen's key, "game:<game id>" on the game screen, "?" with none.
    std::string scene() const;
    // The beacon's body (keys sorted when sent). Building it rolls the usage
    // day in memory and rewrites the alive file.
    nlohmann::json payload(const std::string& reason);
    // Beacons sent so far (whatever their answer).
    int beacons_sent() const { return m_beacons_sent; }

    // The upload drain.
    // Starts a drain and returns at once; while one runs, marks one rerun.
    void request_drain();
    // Waits until no drain runs, then runs one and gives its summary.
    Task<DrainSummary> drain();
    // The last drain's summary; empty before the first.
    const std::optional<DrainSummary>& last_drain() const { return m_last_drain; }
    bool is_draining() const { return m_draining; }

    // The update check.
    // The candidates it tries: the beacon's, in their order; in the
    // laboratory channel those beginning "https://" first.
    std::vector<std::string> update_candidates() const;
    // Asks each candidate in turn for <candidate>/tlw/latest.json (one
    // request at a time, update_timeout_sec each) until one answers with a
    // record holding a whole versionCode; that one decides. The product
    // channel compares versionCode and remembers the candidate as the last
    // good address, the laboratory channel (is_lab) compares labVersionCode
    // and remembers nothing. No candidates, or none answering, give a failure.
    Task<UpdateCheck> check_update();
    // The package address open_download() hands to the browser: the url of
    // the last check that answered; before any, the first update candidate's
    // laboratory package or the beacon's current candidate's product package;
    // "" when there are no candidates.
    std::string download_address() const;
    // Opens download_address() in the system browser and returns it at once
    // ("" when there is none; nothing opens before start()).
    std::string open_download();

private:
    static nlohmann::json read_build_record(const std::filesystem::path& path);
    nlohmann::json load_usage() const;
    void roll_day(nlohmann::json& usage) const;
    std::int64_t count_boot(); // gives the new count
    void read_last_exit(std::int64_t boots);
    void write_alive();
    void keep_alive();
    void schedule_periodic();
    Task<void> periodic_round();
    Task<void> send_beacon(std::string reason);
    void usage_fields(nlohmann::json& body);
    void sensing_fields(nlohmann::json& body) const;
    std::int64_t minutes_since_last_game(const nlohmann::json& usage) const;

    // The drain.
    void start_drain(std::shared_ptr<std::optional<DrainSummary>> result = nullptr);
    Task<void> run_drain(std::shared_ptr<std::optional<DrainSummary>> result);
    Task<void> drain_activities(const nlohmann::json& queue, DrainSummary& summary);
    Task<void> drain_skeletons(const nlohmann::json& queue, DrainSummary& summary);
    Task<void> send_skeleton(std::string key, std::string path, DrainSummary& summary);
    void drop_empty_recording(const std::string& key, const std::string& path, const std::string& twin,
        DrainSummary& summary);
    std::string pack_recording(const std::string& key, const std::string& raw);
    PrescriptionClient& drain_client();
    void finish_drain(const DrainSummary& summary, const std::shared_ptr<std::optional<DrainSummary>>& result);

    Lifetime m_lifetime;
    OpsBeaconSetup m_setup;
    std::filesystem::path m_build_record;
    nlohmann::json m_version;
    Rng m_rng;

    App* m_app = nullptr;
    Weak<Node> m_node;
    std::unique_ptr<HttpClient> m_http;
    std::int64_t m_started_msec = 0;
    std::vector<std::string> m_urls;
    size_t m_uidx = 0;
    double m_interval = DEFAULT_INTERVAL_SEC;
    int m_beacons_sent = 0;
    int m_fps = 0;
    int m_fps_frames = 0;
    double m_fps_time = 0;

    std::unique_ptr<Browser> m_browser;
    std::string m_update_url; // the package address of the last answering check

    Weak<PrescriptionClient> m_client;
    bool m_draining = false;
    bool m_rerun = false;
    bool m_rerun_due = false;
    std::optional<DrainSummary> m_last_drain;
};

} // namespace tlw
