#pragma once
// OpsBeacon: the global service that keeps the device in touch with its
// operations server. This far it knows the server's candidate addresses,
// remembers the one that answered, reads the build's version numbers, counts
// finished games in usage.json, and at start queues the skeleton recordings
// that no game queued. A drain asked for is only noted: the queues wait in
// their files.

#include "platform/Clock.h"
#include "runtime/Service.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tlw {

class OpsBeacon : public Service {
public:
    // `build_record`: the packaged "version.json" (data/version.json of the
    // resources folder when empty).
    explicit OpsBeacon(std::filesystem::path build_record = {}, Clock clock = Clock::system());

    // The start's sweep of raw_skeleton/; gives how many recordings it queued.
    int sweep_at_start();
    // Rolls the usage day over when the local date changed, counts the game
    // and its whole seconds, and rewrites usage.json.
    void note_game_finished(const std::string& game_id, double seconds);
    // Notes that an upload drain of both queues is wanted.
    void request_drain();
    bool drain_wanted() const { return m_drain_wanted; }
    static std::filesystem::path usage_path(); // <private data>/usage.json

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
    // True when force_lab is set or this is the laboratory build.
    bool is_lab() const;
    // Counts the service as the laboratory build whatever the build features
    // say; the app itself never sets it.
    bool force_lab = false;
    // The device's own name on Android; this build has no Android bridge, so
    // it stays "". The lab's upload dialog proposes it as the collector name.
    std::string _android_name;

private:
    static nlohmann::json read_build_record(const std::filesystem::path& path);

    std::filesystem::path m_build_record;
    Clock m_clock;
    bool m_drain_wanted = false;
    nlohmann::json m_version;
};

} // namespace tlw
