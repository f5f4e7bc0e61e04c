#pragma once
// OpsStore: what the operations server keeps, behind one small interface so
// the storage can change without touching the handlers. Every call is safe
// from any of the server's threads.

#include "runtime/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tlw::ops {

// One status beacon as received.
struct BeaconRecord {
    std::int64_t received_unix = 0;
    std::string peer;
    std::string device;
    std::int64_t version_code = 0;
    std::string reason;
    std::string body; // the whole body, byte for byte
};

// One stored lab upload: `stored_name` is the file under
// lab_uploads/<collector>/<day>/, `name` the name the device asked for.
struct LabUploadRecord {
    std::int64_t received_unix = 0;
    std::string peer;
    std::string collector;
    std::string day; // YYYYMMDD
    std::string name;
    std::string stored_name;
    std::int64_t size = 0;
    std::string sha256; // lower-case hex
};

class OpsStore {
public:
    virtual ~OpsStore() = default;

    virtual Result<void> add_beacon(const BeaconRecord& beacon) = 0;
    virtual Result<std::int64_t> beacon_count() = 0;
    // The newest `limit` beacons, newest first.
    virtual Result<std::vector<BeaconRecord>> recent_beacons(int limit) = 0;

    virtual Result<void> add_lab_upload(const LabUploadRecord& upload) = 0;
    // Every stored copy of one asked-for name of a collector on a day.
    virtual Result<std::vector<LabUploadRecord>> lab_uploads(
        const std::string& collector, const std::string& day, const std::string& name) = 0;
};

} // namespace tlw::ops
