#pragma once
// OpsBeaconSetup: everything the operations beacon takes from outside the
// app, in one record that app/ fills from the system (from_system) and tests
// replace: the wall clock, the seed of the schedule's jitter, the device's
// facts, where the battery files lie, the HTTP settings and time-outs of
// the beacon, the update check and the upload drain's cloud client, and the
// system browser's opener.

#include "platform/BatteryReader.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tlw {

// The device as the status beacon reports it; asked afresh for every beacon.
struct OpsDeviceFacts {
    std::string id;
    std::string model;
    std::string os_name;
    std::string os_version;
    std::string locale;
    std::vector<std::string> addresses; // every local address, loopback and IPv6 included
    std::uint64_t static_memory_bytes = 0;
    std::int64_t disk_free_mb = -1; // free space of the private data folder; -1 when it cannot be opened

    // The running system's facts, DeviceInfo and the private data folder's free space.
    static OpsDeviceFacts from_system();
};

struct OpsBeaconSetup {
    static constexpr double BEACON_TIMEOUT_SEC = 10.0;
    static constexpr double UPDATE_TIMEOUT_SEC = 6.0;

    // The packaged "version.json"; data/version.json of the resources folder when empty.
    std::filesystem::path build_record;
    Clock clock = Clock::system();
    // A steady millisecond clock, for the uptime.
    std::function<std::int64_t()> msec;
    // The seed of the random start-drain delay and the periodic jitter.
    std::uint64_t seed = 0;
    std::function<OpsDeviceFacts()> device;
    std::string battery_root = BatteryReader::SYSTEM_ROOT;
    // The HTTP client of the beacon and of the drain's cloud client (tests
    // add a CA file here; the product never does).
    HttpSettings http;
    double beacon_timeout_sec = BEACON_TIMEOUT_SEC;
    double update_timeout_sec = UPDATE_TIMEOUT_SEC; // one candidate of the update check
    double activity_timeout_sec = 5.0; // one create_activity of the drain
    double upload_timeout_sec = 30.0; // one skeleton upload of the drain
    // How open_download reaches the system browser (tests give an opener
    // that records the address).
    BrowserOptions browser = Browser::default_options();

    static OpsBeaconSetup from_system();
};

} // namespace tlw
