#include "opsserver/SqliteOpsStore.h"

#include <sqlite3.h>

#include <string_view>

namespace tlw::ops {

namespace {

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
        : m_db(db)
    {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return m_rc == SQLITE_OK; }
    void bind(int index, std::string_view text)
    {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind_blob(int index, std::string_view bytes)
    {
        sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    int step() { return sqlite3_step(m_stmt); }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    Error error(const char* what) const { return make_error(std::string(what) + ": " + sqlite3_errmsg(m_db)); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc;
};

constexpr const char* SCHEMA_V1 = R"sql(
CREATE TABLE IF NOT EXISTS beacons (
    id INTEGER PRIMARY KEY,
    received_unix INTEGER NOT NULL,
    peer TEXT NOT NULL,
    device TEXT NOT NULL,
    version_code INTEGER NOT NULL,
    reason TEXT NOT NULL,
    body BLOB NOT NULL
);
CREATE INDEX IF NOT EXISTS beacons_device ON beacons (device, received_unix);
CREATE TABLE IF NOT EXISTS lab_uploads (
    id INTEGER PRIMARY KEY,
    received_unix INTEGER NOT NULL,
    peer TEXT NOT NULL,
    collector TEXT NOT NULL,
    day TEXT NOT NULL,
    name TEXT NOT NULL,
    stored_name TEXT NOT NULL,
    size INTEGER NOT NULL,
    sha256 TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS lab_uploads_name ON lab_uploads (collector, day, name);
)sql";

} // namespace

SqliteOpsStore::SqliteOpsStore(sqlite3* db)
    : m_db(db)
{
}

SqliteOpsStore::~SqliteOpsStore() { sqlite3_close(m_db); }

Result<std::unique_ptr<SqliteOpsStore>> SqliteOpsStore::open(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return make_error("cannot open " + path.string() + ": " + reason);
    }
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<SqliteOpsStore> store(new SqliteOpsStore(db));
    if (auto migrated = store->migrate(); !migrated)
        return make_error(path.string() + ": " + migrated.error());
    return store;
}

Result<void> SqliteOpsStore::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message ? message : "unknown error";
        sqlite3_free(message);
        return make_error(reason);
    }
    return {};
}

Result<void> SqliteOpsStore::migrate()
{
    if (auto wal = exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"); !wal)
        return wal;
    Statement version(m_db, "PRAGMA user_version");
    if (!version.prepared() || version.step() != SQLITE_ROW)
        return version.error("schema version");
    std::int64_t current = version.integer(0);
    if (current > SCHEMA_VERSION)
        return make_error("schema version " + std::to_string(current) + " is newer than this server's "
            + std::to_string(SCHEMA_VERSION));
    if (current < 1) {
        if (auto made = exec("BEGIN"); !made)
            return made;
        if (auto made = exec(SCHEMA_V1); !made) {
            (void)exec("ROLLBACK");
            return made;
        }
        if (auto made = exec("PRAGMA user_version = 1; COMMIT;"); !made)
            return made;
    }
    return {};
}

Result<void> SqliteOpsStore::add_beacon(const BeaconRecord& beacon)
{
    std::lock_guard lock(m_mutex);
    Statement insert(m_db,
        "INSERT INTO beacons (received_unix, peer, device, version_code, reason, body) VALUES (?, ?, ?, ?, ?, ?)");
    if (!insert.prepared())
        return insert.error("beacon insert");
    insert.bind(1, beacon.received_unix);
    insert.bind(2, beacon.peer);
    insert.bind(3, beacon.device);
    insert.bind(4, beacon.version_code);
    insert.bind(5, beacon.reason);
    insert.bind_blob(6, beacon.body);
    if (insert.step() != SQLITE_DONE)
        return insert.error("beacon insert");
    return {};
}

Result<std::int64_t> SqliteOpsStore::beacon_count()
{
    std::lock_guard lock(m_mutex);
    Statement count(m_db, "SELECT COUNT(*) FROM beacons");
    if (!count.prepared() || count.step() != SQLITE_ROW)
        return count.error("beacon count");
    return count.integer(0);
}

Result<std::vector<BeaconRecord>> SqliteOpsStore::recent_beacons(int limit)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db,
        "SELECT received_unix, peer, device, version_code, reason, body FROM beacons ORDER BY id DESC LIMIT ?");
    if (!select.prepared())
        return select.error("beacon list");
    select.bind(1, static_cast<std::int64_t>(limit));
    std::vector<BeaconRecord> rows;
    int rc;
    while ((rc = select.step()) == SQLITE_ROW)
        rows.push_back({ select.integer(0), select.text(1), select.text(2), select.integer(3), select.text(4), select.text(5) });
    if (rc != SQLITE_DONE)
        return select.error("beacon list");
    return rows;
}

Result<void> SqliteOpsStore::add_lab_upload(const LabUploadRecord& upload)
{
    std::lock_guard lock(m_mutex);
    Statement insert(m_db,
        "INSERT INTO lab_uploads (received_unix, peer, collector, day, name, stored_name, size, sha256)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert.prepared())
        return insert.error("lab upload insert");
    insert.bind(1, upload.received_unix);
    insert.bind(2, upload.peer);
    insert.bind(3, upload.collector);
    insert.bind(4, upload.day);
    insert.bind(5, upload.name);
    insert.bind(6, upload.stored_name);
    insert.bind(7, upload.size);
    insert.bind(8, upload.sha256);
    if (insert.step() != SQLITE_DONE)
        return insert.error("lab upload insert");
    return {};
}

Result<std::vector<LabUploadRecord>> SqliteOpsStore::lab_uploads(
    const std::string& collector, const std::string& day, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db,
        "SELECT received_unix, peer, collector, day, name, stored_name, size, sha256 FROM lab_uploads"
        " WHERE collector = ? AND day = ? AND name = ? ORDER BY id");
    if (!select.prepared())
        return select.error("lab upload list");
    select.bind(1, collector);
    select.bind(2, day);
    select.bind(3, name);
    std::vector<LabUploadRecord> rows;
    int rc;
    while ((rc = select.step()) == SQLITE_ROW)
        rows.push_back({ select.integer(0), select.text(1), select.text(2), select.text(3), select.text(4),
            select.text(5), select.integer(6), select.text(7) });
    if (rc != SQLITE_DONE)
        return select.error("lab upload list");
    return rows;
}

} // namespace tlw::ops
