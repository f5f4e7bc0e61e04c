#pragma once
// PackSync: brings the content packs up to date before the first screen
// opens (on Android, outside the laboratory build). It asks the operations
// server candidates in order for the pack manifest (<base>/tlw/packs.json),
// compares it with the receipts of the installed packs (data/.packs.json in
// the private data folder), adopts content already on the device, downloads
// every missing or changed pack (<base>/tlw/packs/<file>) into
// "dl_<name>.zip" beside a small record of the version and size it was
// fetched for, unpacks it into the private data folder one entry at a time
// and records it. It never gives up: on trouble it shows a message and the
// Retry button of the start screen's download screen and waits. Without a
// manifest but with the games manifest installed it starts offline.
//
// One request at a time, on the main thread; the download has no limit on
// its whole time but ends after STALL_SECONDS without a byte. Receipts and
// records are written atomically after each pack, so an interrupted sync
// loses at most the pack in progress.

#include "platform/HttpClient.h"
#include "runtime/Result.h"
#include "runtime/Service.h"
#include "runtime/Task.h"
#include "shell/PackRecord.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class App;
class DownloadScreen;

struct PackSyncSetup {
    std::filesystem::path private_data;
    // OpsBeacon's candidates and remember_good, wired by app/.
    std::function<std::vector<std::string>()> candidates;
    std::function<void(const std::string&)> remember_good;
    // Time limits (tests shorten them).
    double manifest_timeout_seconds = 4.0;
    double stall_seconds = 30.0;
    double download_poll_seconds = 0.15;
    double retry_poll_seconds = 0.2;
    HttpSettings http;
};

enum class PackDecision { CURRENT, ADOPT, NEEDED };

class PackSync : public Service {
public:
    static constexpr const char* RECEIPTS = "data/.packs.json";
    static constexpr const char* OFFLINE_MARKER = "data/Setting/_trillowen.json";
    static constexpr int UNPACK_MESSAGE_EVERY = 50;

    PackSync(App& app, PackSyncSetup setup);

    // The whole sync; true when the first screen may open (it never answers false).
    Task<bool> sync_packs(DownloadScreen& screen);

    // The steps.
    // The manifest of the first candidate that answers with one; sets base().
    Task<std::optional<nlohmann::json>> fetch_packs_manifest();
    // Downloads and unpacks the needed packs in order; false at the first failure (shown).
    Task<bool> dl_packs(DownloadScreen& screen, std::vector<PackRecord> needed);
    // Unpacks one archive into the private data folder; the files written, or -1.
    Task<int> dl_extract(DownloadScreen& screen, std::filesystem::path archive, std::string label);
    // Shows Retry and waits until it is pressed.
    Task<void> dl_wait_retry(DownloadScreen& screen);

    // The decision for one pack given the receipts.
    PackDecision decide(const PackRecord& pack, const nlohmann::json& receipts) const;
    // The receipts as stored; an empty object when missing or not an object.
    nlohmann::json load_receipts() const;

    // The base address that answered the manifest in this pass.
    const std::string& base() const { return m_base; }
    const std::filesystem::path& private_data() const { return m_setup.private_data; }
    std::filesystem::path archive_path(const PackRecord& pack) const;
    std::filesystem::path archive_record_path(const PackRecord& pack) const;

private:
    Result<void> save_receipts(const nlohmann::json& receipts) const;
    bool leftover_matches(const PackRecord& pack) const;
    void delete_archive(const PackRecord& pack) const;
    // Downloads one archive; false (shown and logged) when it did not arrive whole.
    Task<bool> download(DownloadScreen& screen, const PackRecord& pack, const std::string& label, std::uint64_t done,
        std::uint64_t total);
    void show(DownloadScreen& screen, const std::string& key, const std::vector<std::string>& values,
        std::optional<double> bar = std::nullopt) const;

    App& m_app;
    PackSyncSetup m_setup;
    HttpClient m_http;
    std::string m_base;
};

} // namespace tlw
