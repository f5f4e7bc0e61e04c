// The operations beacon of the real executable against the real operations
// server, both as processes of their own on 127.0.0.1.
#include "opsserver/SqliteOpsStore.h"
#include "platform/DeviceInfo.h"

#include "tests/app/AppRun.h"
#include "tests/opsserver/OpsServerProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads the server's own database file afresh on every call. A store that can't be opened and a
// query that fails both come back as an empty list, so a caller can poll with it, but an empty
// result alone doesn't prove that nothing was stored.
std::vector<ops::BeaconRecord> stored_beacons(const fs::path& data)
{
    auto store = ops::SqliteOpsStore::open(data / "ops.sqlite");
    if (!store)
        return {};
    return store.value()->recent_beacons(100).value_or({});
}

// Members are built in declaration order and destroyed in reverse: `data` and `priv` need `dir`
// first, and the server goes away before the folder it works in.
struct Served {
    TempDir dir;
    json build = json::parse(file_text(fs::path(TLW_BUILD_RECORD)));
    fs::path data = dir / "ops";
    fs::path priv = dir / "private";
    std::unique_ptr<OpsServerProcess> server;

    Served()
    {
        // A newer package is published, so the server answers {"update": true}.
        write_file(data / "tlw" / "latest.json", json({ { "versionCode", build["versionCode"].get<int>() + 1 } }).dump());
        server = std::make_unique<OpsServerProcess>(data);
        // Written last because the address is known only once the server object exists. Both paths
        // lie under the same `dir`, but the app sees only `priv` and the server only `data`.
        write_file(priv / "rehab.cfg", "[ops]\nurl=\"" + server->url() + "\"\n");
    }
};

} // namespace

TEST(OpsBeacon, AGameRunReportsItsStartupBeaconAndLeavesItsFilesInOrder)
{
    Served served;
    ASSERT_FALSE(served.server->url().empty()) << served.server->output();
    // Nothing queues this recording, so the run has to find it in the folder. Its file stem, K, is
    // the key expected in pending_skeletons.json below.
    write_file(served.priv / "raw_skeleton" / "K.csv", "0,1,2\n3,4,5\n");

    const fs::path log = served.dir / "app.log";
    AppRun run(served.priv, log, { "test", "scene=game", "game_id=03Lantern", "replay=03Lantern_demo" }, "ops_beacon_run_");
    EXPECT_EQ(run.wait(90), 0) << file_text(log);
    const std::string output = file_text(log);
    EXPECT_NE(output.find("[OpsBeacon] 撈回 1 個沒入佇列的骨架檔"), std::string::npos) << output;

    const json usage = json::parse(file_text(served.priv / "usage.json"), nullptr, false);
    EXPECT_EQ(usage["boots"], 1);
    EXPECT_EQ(usage["games_today"], 1);
    EXPECT_FALSE(fs::exists(served.priv / "alive.json")) << "an orderly end deletes it";
    // With exceptions turned off, malformed text parses to a discarded value, which is no array,
    // so the next check fails instead of the parse throwing.
    const json skeletons = json::parse(file_text(served.priv / "pending_skeletons.json"), nullptr, false);
    ASSERT_TRUE(skeletons.is_array());
    ASSERT_EQ(skeletons.size(), 1u);
    EXPECT_EQ(skeletons[0]["key"], "K");

    const auto beacons = stored_beacons(served.data);
    ASSERT_EQ(beacons.size(), 1u) << output;
    EXPECT_EQ(beacons[0].device, DeviceInfo::unique_id());
    EXPECT_EQ(beacons[0].reason, "startup");
    EXPECT_EQ(beacons[0].version_code, served.build["versionCode"].get<std::int64_t>());
    const json body = json::parse(beacons[0].body, nullptr, false);
    EXPECT_EQ(body["scene"], "game:03Lantern");
    // The private folder is new, so there is no earlier run to report on.
    EXPECT_EQ(body["last_exit"], "first");
    EXPECT_EQ(body["pending_skeletons"], 1);
}

TEST(OpsBeacon, ARunKilledDuringItsGameIsReportedByTheNextRun)
{
    Served served;
    ASSERT_FALSE(served.server->url().empty()) << served.server->output();
    const fs::path first_log = served.dir / "first.log";
    {
        AppRun killed(served.priv, first_log,
            { "test", "scene=game", "game_id=03Lantern", "replay=03Lantern_demo", "durationSec=60" },
            "ops_beacon_run_");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The beacon's arrival shows that the run is up and has reported. Polling every 100 ms
        // stops at the first one or after 60 seconds, and the assertion below turns a timeout into
        // a failure with the log.
        while (stored_beacons(served.data).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(stored_beacons(served.data).size(), 1u) << file_text(first_log);
        // Killed while still in scope, so the process gets no orderly end. The block then closes
        // before the next run starts on the same private folder.
        killed.kill();
    }
    ASSERT_TRUE(fs::exists(served.priv / "alive.json")) << "a killed run leaves it behind";

    // A log of its own, so the search below can't match text from the killed run.
    const fs::path log = served.dir / "second.log";
    AppRun next(served.priv, log, { "test", "scene=game", "game_id=03Lantern", "replay=03Lantern_demo" }, "ops_beacon_run_");
    EXPECT_EQ(next.wait(90), 0) << file_text(log);
    const std::string output = file_text(log);
    // "0 分鐘前" holds because the next run starts right after the kill; a long pause between the two
    // would change the number.
    const std::string line = "[OpsBeacon] 上次沒有正常結束：場景 game:03Lantern，0 分鐘前，v"
        + served.build["versionName"].get<std::string>();
    EXPECT_NE(output.find(line), std::string::npos) << output;
    const auto beacons = stored_beacons(served.data);
    ASSERT_EQ(beacons.size(), 2u);
    // The list comes newest first: index 0 is the second run's beacon and index 1 the killed
    // run's.
    const json body = json::parse(beacons[0].body, nullptr, false);
    EXPECT_EQ(body["last_exit"], "abnormal");
    EXPECT_EQ(body["last_exit_scene"], "game:03Lantern");
    EXPECT_EQ(body["last_exit_ago_min"], 0);
    // Both runs share usage.json in the one private folder, so the count goes from 1 to 2.
    EXPECT_EQ(body["boots"], 2);
}
