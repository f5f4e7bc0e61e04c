#pragma once
// SqliteOpsStore: OpsStore in one SQLite database (WAL journal, schema
// version in user_version). One connection, guarded by a mutex; every
// statement takes its values as bound parameters.

#include "opsserver/OpsStore.h"

#include <filesystem>
#include <memory>
#include <mutex>

struct sqlite3;

namespace tlw::ops {

class SqliteOpsStore final : public OpsStore {
public:
    // Opens or makes the database at `path` and brings its schema up to date.
    static Result<std::unique_ptr<SqliteOpsStore>> open(const std::filesystem::path& path);
    ~SqliteOpsStore() override;
    SqliteOpsStore(const SqliteOpsStore&) = delete;
    SqliteOpsStore& operator=(const SqliteOpsStore&) = delete;

    Result<void> add_beacon(const BeaconRecord& beacon) override;
    Result<std::int64_t> beacon_count() override;
    Result<std::vector<BeaconRecord>> recent_beacons(int limit) override;
    Result<void> add_lab_upload(const LabUploadRecord& upload) override;
    Result<std::vector<LabUploadRecord>> lab_uploads(
        const std::string& collector, const std::string& day, const std::string& name) override;

    static constexpr int SCHEMA_VERSION = 1;

private:
    explicit SqliteOpsStore(sqlite3* db);
    Result<void> migrate();
    Result<void> exec(const char* sql);

    sqlite3* m_db;
    std::mutex m_mutex;
};

} // namespace tlw::ops
