/*
 * Starts the app as on Android, in process, against a loopback HTTP server that hands out the demo
 * packs, and checks what gets downloaded, installed and logged. A fixture holds the private
 * folder, the environment and the server, so several app harnesses can start in turn on the same
 * installed data. The first start must therefore finish before a later one can show the up-to-date
 * or the offline path. Evidence comes from the captured log, the files left in the folder and the
 * server's list of requests.
 */
#include "app/Startup.h"
#include "platform/Files.h"
#include "room/GameRoom.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/Paths.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/AppHarness.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The two packs make_packs made from the demo content at build time.
const fs::path DEMO_PACKS = TLW_DEMO_PACKS;

// An Android start in test mode: a private data folder whose rehab.cfg names
// the loopback server, the content base "data" inside it, and the real
// start screen with every global service.
struct AndroidStart {
    AndroidStart()
    {
        // Set before any app starts; TLW_DATA is cleared so that a value from the developer's
        // shell can't steer the content base elsewhere.
        env.set("TLW_PRIVATE_DATA", priv().string());
        env.unset("TLW_DATA");
        EXPECT_TRUE(Files::make_folders(priv()));
        serve("/tlw/packs.json", DEMO_PACKS / "packs.json");
        json manifest = json::parse(Files::read_text(DEMO_PACKS / "packs.json").value());
        // Archive paths are taken from the manifest, so packs built with other file names are
        // still served.
        for (const auto& pack : manifest["packs"])
            serve("/tlw/packs/" + pack["file"].get<std::string>(), DEMO_PACKS / pack["file"].get<std::string>());
        std::string cfg = "[ops]\nurl = " + server.url("") + "\n\n[mode]\nprescription_only = false\n";
        EXPECT_TRUE(Files::write_text(priv() / "rehab.cfg", cfg));
    }

    fs::path priv() const { return dir / "private"; }

    void serve(const std::string& path, const fs::path& file)
    {
        std::string bytes = Files::read_text(file).value();
        server.reply("GET", path, 200, bytes, "application/octet-stream");
    }

    // Starts the app and runs it until a screen other than the start screen is open.
    bool start(AppHarness& h)
    {
        SystemFacts facts;
        facts.android = true;
        facts.private_data = priv();
        facts.paths.private_data = priv();
        facts.paths.executable_folder = dir / "bin"; // no content beside it
        build_trillowen(h.app(), { "test" }, facts);
        // The screen pointer is tested first because no screen may be open yet. False means that
        // the start screen was still showing when the limit of 60 ran out.
        return pump_until(
            h, [&] { return h.app().screen() && h.app().screen()->name() != "boot"; }, 60);
    }

    // The list grows over the whole life of the server, across starts. The manifest isn't counted:
    // "/tlw/packs.json" lacks the slash after "packs" that the prefix asks for.
    std::vector<std::string> archive_requests() const
    {
        std::vector<std::string> paths;
        for (const auto& r : server.requests())
            if (r.path.rfind("/tlw/packs/", 0) == 0)
                paths.push_back(r.path);
        return paths;
    }

    // Destroyed in reverse order: the server first, then the folder, and the environment is
    // restored last.
    ScopedEnvironment env;
    TempDir dir;
    // Held by pointer so that a test can shut the server down midway. `server` refers to the same
    // object, so after a reset neither it nor `serve` and `archive_requests` may be used.
    std::unique_ptr<HttpTestServer> owned_server = std::make_unique<HttpTestServer>();
    HttpTestServer& server = *owned_server;
};

} // namespace

TEST(PackSyncStart, AnAndroidStartFetchesTheDemoPacksAndOpensTheGameRoomFromThem)
{
    AndroidStart a;
    json manifest = json::parse(Files::read_text(DEMO_PACKS / "packs.json").value());
    ASSERT_EQ(manifest["packs"].size(), 2u);
    std::uint64_t megabytes = 0;
    // Each pack is rounded down to whole megabytes before adding, as the logged total expects: two
    // packs of 1572864 bytes give 1 + 1 = 2, not 3.
    for (const auto& pack : manifest["packs"])
        megabytes += pack["bytes"].get<std::uint64_t>() / 1048576;
    {
        // The block ends the first app before its files are inspected and before a second app
        // starts on the same folder.
        LogCapture log;
        AppHarness h;
        ASSERT_TRUE(a.start(h));
        EXPECT_TRUE(log.contains("[dl] 運維位址：" + a.server.url("")));
        EXPECT_TRUE(log.contains("[dl] 需下載 2 包，共 " + std::to_string(megabytes) + " MB"));
        EXPECT_EQ(h.app().screen()->name(), "gameroom");
        auto* room = dynamic_cast<GameRoom*>(h.app().screen());
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->topics().size(), 9u) << "the demo games from the downloaded core pack";
        EXPECT_EQ(h.app().service<Paths>()->data_base, (a.priv() / "data").generic_string());
        EXPECT_EQ(a.archive_requests().size(), 2u);
    }
    EXPECT_TRUE(Files::is_file(a.priv() / "data/Setting/_trillowen.json"));
    EXPECT_TRUE(Files::is_file(a.priv() / "data/Setting/TRILLOWEN/03Lantern.json"));
    EXPECT_TRUE(Files::is_file(a.priv() / "data/replays/index.json"));
    // The receipts map each pack's name to its installed version and must equal the manifest
    // exactly, with no extra entry.
    json receipts = json::parse(Files::read_text(a.priv() / "data/.packs.json").value());
    json expected = json::object();
    for (const auto& pack : manifest["packs"])
        expected[pack["name"].get<std::string>()] = pack["version"];
    EXPECT_EQ(receipts, expected);
    // rfind with position 0 matches only at the start of the name, so this fails on any "dl_" item
    // left at the top of the private folder.
    for (const auto& item : fs::directory_iterator(a.priv()))
        EXPECT_EQ(item.path().filename().string().rfind("dl_", 0), std::string::npos) << item.path();

    {
        LogCapture log;
        AppHarness h;
        // The receipts now match the manifest, so the archive count stays at the 2 of the first
        // start.
        ASSERT_TRUE(a.start(h));
        EXPECT_TRUE(log.contains("[dl] 分包同步：全部最新（2 包）"));
        EXPECT_EQ(a.archive_requests().size(), 2u); // none asked for this time
    }
}

TEST(PackSyncStart, WithTheServerGoneAnInstalledDeviceStartsOffline)
{
    AndroidStart a;
    {
        AppHarness h;
        // Installs the packs while the server is still there; the offline start below depends on
        // this data.
        ASSERT_TRUE(a.start(h));
    }
    a.owned_server.reset(); // the configured and remembered address now refuses every connection
    LogCapture log;
    AppHarness h;
    ASSERT_TRUE(a.start(h));
    EXPECT_TRUE(log.contains("[dl] 拿不到分包清單，核心資料在 → 離線開機"));
    EXPECT_EQ(h.app().screen()->name(), "gameroom");
}

} // namespace tlw::test
