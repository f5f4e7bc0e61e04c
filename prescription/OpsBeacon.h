#pragma once
// OpsBeacon: the global service that keeps the device in touch with its
// operations server. This far it knows the server's candidate addresses,
// remembers the one that answered, and reads the build's version numbers.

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
    explicit OpsBeacon(std::filesystem::path build_record = {});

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

private:
    static nlohmann::json read_build_record(const std::filesystem::path& path);

    std::filesystem::path m_build_record;
    nlohmann::json m_version;
};

} // namespace tlw
