/*
 * Exercises the SQLite store directly, without a server. Each test opens a database file in a
 * temporary folder; stores are closed by leaving a scope, so that a later open reads what really
 * reached the file. open() returns either a store or an error text, and the tests check both
 * outcomes.
 */
#include "opsserver/SqliteOpsStore.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tlw;
using namespace tlw::ops;
using tlw::test::TempDir;

TEST(OpsStore, BeaconsAndUploadsAreKeptAcrossAReopenWithHostileTextsVerbatim)
{
    TempDir dir;
    // If this text were pasted into a statement, it would end the value and drop the table. It is
    // used as device and as collector, so both inserts and the later lookup by collector have to
    // treat it as plain data.
    const std::string hostile = "x'); DROP TABLE beacons; --";
    {
        auto store = SqliteOpsStore::open(dir / "ops.sqlite");
        ASSERT_TRUE(store) << store.error();
        // The length of 7 keeps the null byte inside the body. Storing it as a null-terminated
        // text would lose the closing brace.
        ASSERT_TRUE(store.value()->add_beacon({ 100, "127.0.0.1", hostile, 42, "startup", std::string("{\"a\":\0}", 7) }));
        ASSERT_TRUE(store.value()->add_lab_upload({ 100, "127.0.0.1", hostile, "20260101", "r.csv", "r.csv", 3, "ab" }));
    }
    auto store = SqliteOpsStore::open(dir / "ops.sqlite");
    ASSERT_TRUE(store) << store.error();
    // A count of -1 stands for a failed query, which is what a dropped table would give.
    EXPECT_EQ(store.value()->beacon_count().value_or(-1), 1);
    auto beacons = store.value()->recent_beacons(10);
    ASSERT_TRUE(beacons);
    ASSERT_EQ(beacons.value().size(), 1u);
    EXPECT_EQ(beacons.value()[0].device, hostile);
    EXPECT_EQ(beacons.value()[0].version_code, 42);
    EXPECT_EQ(beacons.value()[0].body, std::string("{\"a\":\0}", 7)) << "the body is kept byte for byte";
    auto uploads = store.value()->lab_uploads(hostile, "20260101", "r.csv");
    ASSERT_TRUE(uploads);
    ASSERT_EQ(uploads.value().size(), 1u);
    EXPECT_EQ(uploads.value()[0].sha256, "ab");
    EXPECT_TRUE(store.value()->lab_uploads("other", "20260101", "r.csv").value().empty());
}

TEST(OpsStore, UsesWalAndRefusesADatabaseOfANewerSchema)
{
    TempDir dir;
    {
        auto store = SqliteOpsStore::open(dir / "ops.sqlite");
        ASSERT_TRUE(store);
    }
    // A plain connection is enough to see the mode, because SQLite records WAL in the database
    // file itself.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "ops.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    // The store keeps its schema number in user_version. Setting 99 imitates a file written by a
    // later program, which open() must refuse instead of working on tables it does not know.
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    auto newer = SqliteOpsStore::open(dir / "ops.sqlite");
    ASSERT_FALSE(newer);
    EXPECT_NE(newer.error().find("newer"), std::string::npos) << newer.error();
}

TEST(OpsStore, AFolderThatCannotHoldTheDatabaseIsAnError)
{
    TempDir dir;
    // SQLite creates a missing file but not a missing folder, and open() doesn't make the folder
    // either.
    auto store = SqliteOpsStore::open(dir / "missing" / "ops.sqlite");
    EXPECT_FALSE(store);
}
