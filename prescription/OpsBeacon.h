#pragma once
// OpsBeacon: the global service that keeps the device in touch with its
// operations server. This far it knows the server's candidate addresses and
// remembers the one that answered.

#include "runtime/Service.h"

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

private:
    std::filesystem::path m_build_record;
};

} // namespace tlw
