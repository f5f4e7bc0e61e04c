#pragma once
// BeaconHandler: POST /beacon. A JSON object body is stored with the time it
// arrived, the peer's address, its device, versionCode and reason and the
// whole body as received; the reply says {"update": true} when the body's
// versionCode is below that of tlw/latest.json (read afresh each time).

#include "opsserver/OpsStore.h"
#include "platform/Clock.h"

#include <httplib.h>

#include <filesystem>

namespace tlw::ops {

class BeaconHandler {
public:
    static constexpr size_t MAX_BODY_BYTES = 64 * 1024;

    BeaconHandler(OpsStore& store, Clock clock, std::filesystem::path latest_file);

    void handle(const httplib::Request& request, httplib::Response& response) const;

    // versionCode of the newest-version record, 0 when it is missing or has none.
    std::int64_t latest_version_code() const;

private:
    OpsStore& m_store;
    Clock m_clock;
    std::filesystem::path m_latest_file;
};

} // namespace tlw::ops
