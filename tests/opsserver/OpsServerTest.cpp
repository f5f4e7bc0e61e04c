/*
 * Drives a running ops server over HTTP and checks the replies, the files it leaves in its data
 * folder and the rows in its SQLite database. The handler tests build a Served, which prepares the
 * folder and the key file before the server starts and then hands out clients. Database checks
 * open ops.sqlite a second time from the test process, often while the server still runs, so they
 * come after the replies they depend on. The tests at the end start their own server processes to
 * check restart, parallel load, TLS and the command line.
 */
#include "opsserver/BeaconHandler.h"
#include "opsserver/LabUploadHandler.h"
#include "opsserver/SqliteOpsStore.h"
#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/HttpWait.h"

#include "tests/opsserver/OpsServerProcess.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SelfSignedCertificate.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;

namespace {

// Opens the server's database from the test process and returns its beacons newest first. The
// limit of 100000 lies far above the 800 rows of the largest test, so no row is cut off. A store
// that does not open fails the test and gives an empty list, and a failed query gives an empty
// list too.
std::vector<ops::BeaconRecord> stored_beacons(const fs::path& data)
{
    auto store = ops::SqliteOpsStore::open(data / "ops.sqlite");
    EXPECT_TRUE(store);
    return store ? store.value()->recent_beacons(100000).value_or({}) : std::vector<ops::BeaconRecord> {};
}

int files_under(const fs::path& folder)
{
    // The server may never have made the folder, and the directory iterator would throw on a
    // missing one, so a missing folder counts as holding no files.
    if (!fs::exists(folder))
        return 0;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

// A served data folder with a lab key.
struct Served {
    // Member order matters: data is built from dir, and members are destroyed in reverse, so the
    // server goes before the folder it works in.
    TempDir dir;
    fs::path data = dir / "data";
    std::unique_ptr<OpsServerProcess> server;

    // By default the newest published version is 50, the number the beacon cases are measured
    // against. An empty latest leaves the version record out altogether.
    explicit Served(bool with_key = true, std::string latest = R"({"versionCode": 50})")
    {
        if (!latest.empty())
            write_file(data / "tlw" / "latest.json", latest);
        std::vector<std::string> extra;
        if (with_key) {
            // The padding and the second line are deliberate: the tests send "s3cret-key", so the
            // server has to take the first line only and trim it.
            write_file(dir / "lab.key", "  s3cret-key \nsecond line\n");
            extra = { "--lab-key-file", (dir / "lab.key").string() };
        }
        // Started last, because the key file named on the command line has to exist by then.
        server = std::make_unique<OpsServerProcess>(data, extra);
    }
};

} // namespace

TEST(BeaconHandler, StoresAnObjectAndAnswersUpdateAgainstTheNewestVersionRecord)
{
    Served s;
    ASSERT_FALSE(s.server->url().empty()) << s.server->output();
    auto client = s.server->client();
    struct Case {
        std::string body;
        int status;
        std::string reply;
    };
    // With version 50 published, 49 is told to update while 50 and 51 get an empty object. A
    // beacon without a versionCode counts as outdated. Valid JSON that is not an object is refused
    // just like broken or empty text.
    const std::vector<Case> cases = {
        { R"({"device":"dev-1","versionCode":49,"reason":"startup","x":[1,2]})", 200, R"({"update":true})" },
        { R"({"device":"dev-1","versionCode":50,"reason":"periodic"})", 200, "{}" },
        { R"({"device":"dev-2","versionCode":51})", 200, "{}" },
        { R"({"device":"dev-3"})", 200, R"({"update":true})" },
        { "[1,2]", 400, "" },
        { "\"text\"", 400, "" },
        { "{broken", 400, "" },
        { "", 400, "" },
    };
    for (const auto& c : cases) {
        auto reply = client->Post("/beacon", c.body, "application/json");
        ASSERT_TRUE(reply) << c.body;
        EXPECT_EQ(reply->status, c.status) << c.body;
        // The text of a refusal is left open; only its status is fixed.
        if (c.status == 200) {
            EXPECT_EQ(reply->body, c.reply) << c.body;
        }
    }
    auto beacons = stored_beacons(s.data);
    // Four of the eight bodies are objects. The list is newest first, so back() is the very first
    // post, the one with all the fields.
    ASSERT_EQ(beacons.size(), 4u) << "only the objects are stored";
    const auto& first = beacons.back();
    EXPECT_EQ(first.device, "dev-1");
    EXPECT_EQ(first.version_code, 49);
    EXPECT_EQ(first.reason, "startup");
    EXPECT_EQ(first.peer, "127.0.0.1");
    // The body is stored as it was sent, including the field "x" that has no column of its own.
    EXPECT_EQ(first.body, cases[0].body);
    EXPECT_GT(first.received_unix, 1600000000);

    // The record is read afresh: a newer one turns the answer at once, a broken one gives {}.
    write_file(s.data / "tlw" / "latest.json", R"({"versionCode": 60})");
    // This same body, version 50, got {} while 50 was the newest; against 60 it is outdated.
    EXPECT_EQ(client->Post("/beacon", cases[1].body, "application/json")->body, R"({"update":true})");
    write_file(s.data / "tlw" / "latest.json", "{not json");
    EXPECT_EQ(client->Post("/beacon", cases[0].body, "application/json")->body, "{}");
}

TEST(BeaconHandler, ABodyBeyondItsLimitIs413AndNotStored)
{
    Served s;
    auto client = s.server->client();
    // The wrapping adds 10 bytes around the padding, so the body is valid JSON of MAX_BODY_BYTES +
    // 10 and only its size can be the reason for the refusal.
    std::string big = R"({"pad":")" + std::string(ops::BeaconHandler::MAX_BODY_BYTES, 'a') + "\"}";
    auto reply = client->Post("/beacon", big, "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 413);
    EXPECT_TRUE(stored_beacons(s.data).empty());
}

TEST(TlwFileHandler, ServesThePublishedFilesByteForByteAndNothingElse)
{
    Served s;
    // The explicit length carries the null byte into the string; built from the literal alone it
    // would end there, and the comparison would miss a reply cut short at a null.
    std::string pack("PK\3\4 pack bytes \0\xff", 19);
    std::string tutorial("PK\3\4 tutorial", 13);
    write_file(s.data / "tlw" / "packs" / "demo_games.zip", pack);
    write_file(s.data / "tlw" / "tutorial.zip", tutorial);
    write_file(s.data / "tlw" / "notes.txt", "not published");
    write_file(s.data / "secret.txt", "outside");
    // Both links sit inside the served folder but point at a file outside it. Requests for them
    // must give 404 instead of the target's text.
    fs::create_symlink(s.data / "secret.txt", s.data / "tlw" / "packs" / "linked.zip");
    fs::create_symlink(s.data / "secret.txt", s.data / "tlw" / "tlw.apk");
    auto client = s.server->client();

    struct Served_ {
        std::string path;
        std::string bytes;
        std::string type;
    };
    for (const auto& c : std::vector<Served_> {
             { "/tlw/latest.json", R"({"versionCode": 50})", "application/json" },
             { "/tlw/packs/demo_games.zip", pack, "application/zip" },
             { "/tlw/tutorial.zip", tutorial, "application/zip" },
         }) {
        auto reply = client->Get(c.path);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, 200) << c.path;
        EXPECT_EQ(reply->body, c.bytes) << c.path;
        EXPECT_EQ(reply->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(reply->get_header_value("Content-Length"), std::to_string(c.bytes.size())) << c.path;
    }
    // Covers absent files, a file that exists but is not published, climbing out with plain and
    // percent-encoded dots and slashes, an absolute path behind a double slash, the two links, a
    // folder, and paths outside /tlw. /beacon is here because it answers posts, not gets.
    for (const std::string path : { "/tlw/packs.json", "/tlw/vazudiziv.apk", "/tlw/packs/none.zip", "/tlw/notes.txt",
             "/tlw/../ops.sqlite", "/tlw/%2e%2e/ops.sqlite", "/tlw/packs/..%2f..%2fsecret.txt", "/tlw//etc/passwd",
             "/tlw/packs/linked.zip", "/tlw/tlw.apk", "/tlw/packs", "/ops.sqlite", "/", "/beacon" }) {
        auto reply = client->Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
        // A 404 could still carry file content, so the body is searched for the text of secret.txt
        // and for the word found at the start of an SQLite database file.
        EXPECT_EQ(reply->body.find("outside"), std::string::npos) << path;
        EXPECT_EQ(reply->body.find("SQLite"), std::string::npos) << path;
    }
}

TEST(LabUploadHandler, OnlyTheConfiguredKeyMayUpload)
{
    // Without a configured key, an empty header must not pass as equal to the missing key.
    Served keyless(false);
    auto refused = keyless.server->client()->Post("/lab/upload?collector=a&name=r.csv",
        httplib::Headers { { "X-Lab-Key", "" } }, "abc", "application/octet-stream");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403) << "no key configured: nothing is taken";

    Served s;
    auto client = s.server->client();
    struct Case {
        httplib::Headers headers;
        int status;
    };
    // The near misses are a missing header, an empty one, a wrong last letter at the right length,
    // the key with one character more, and a mere prefix of it. They catch a comparison that stops
    // at the shorter of the two texts.
    for (const auto& c : std::vector<Case> {
             { {}, 403 },
             { { { "X-Lab-Key", "" } }, 403 },
             { { { "X-Lab-Key", "s3cret-kez" } }, 403 },
             { { { "X-Lab-Key", "s3cret-key2" } }, 403 },
             { { { "X-Lab-Key", "s3cret" } }, 403 },
         }) {
        auto reply = client->Post("/lab/upload?collector=a&name=r.csv", c.headers, "abc", "application/octet-stream");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
    }
    EXPECT_EQ(files_under(s.data / "lab_uploads"), 0);
    // The server is stopped before its output is searched, so that lines written during shutdown
    // are covered too. "s3cret" is part of the real key and of the wrong ones, so neither kind may
    // show up.
    auto stopped = s.server->stop();
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(s.server->output().find("s3cret"), std::string::npos) << "the key is never logged";
}

TEST(LabUploadHandler, UnsafeCollectorsAndNamesAre400WithNothingWritten)
{
    Served s;
    auto client = s.server->client();
    // The right key is sent, so a refusal here comes from the names and not from the 403 check.
    httplib::Headers key { { "X-Lab-Key", "s3cret-key" } };
    // The values are percent-encoded, so the check has to look at the decoded text: "..%2Fx"
    // becomes "../x" and "a%01b" holds a control character. Empty and absent parameters are
    // refused alike.
    for (const std::string query : { "collector=..%2Fx&name=r.csv", "collector=a%2Fb&name=r.csv", "collector=&name=r.csv",
             "collector=a%01b&name=r.csv", "collector=..&name=r.csv", "collector=a&name=..", "collector=a&name=%2Fetc%2Fx",
             "collector=a&name=", "name=r.csv", "collector=a" }) {
        auto reply = client->Post("/lab/upload?" + query, key, "abc", "application/octet-stream");
        ASSERT_TRUE(reply) << query;
        EXPECT_EQ(reply->status, 400) << query;
    }
    // Several queries pair the valid collector "a" with a bad name, so this also shows that no
    // collector folder is made before the name has been checked.
    EXPECT_FALSE(fs::exists(s.data / "lab_uploads" / "a")) << "nothing written";
    EXPECT_EQ(files_under(s.data / "lab_uploads"), 0);
    EXPECT_FALSE(fs::exists(s.dir / "x"));
}

TEST(LabUploadHandler, StoresUnderCollectorAndDayOnceAndKeepsOtherBytesBeside)
{
    Served s;
    auto client = s.server->client();
    httplib::Headers key { { "X-Lab-Key", "s3cret-key" } };
    // Eight bytes including a null and a byte that is not valid UTF-8, so text handling anywhere
    // on the way would change the size or the hash.
    std::string bytes("rec,1\n\0\xfe", 8);
    // One collector is outside ASCII and one has an apostrophe; both must come through as folder
    // name and as database value unchanged.
    for (const std::string collector : { "王小明", "Amy's_Tab" }) {
        auto query = "/lab/upload?collector=" + httplib::detail::encode_query_param(collector) + "&name=rec_1.csv";
        // The second round repeats an upload that is already stored. It is answered 200 like the
        // first, so a client that lost the reply can simply send again.
        for (int again = 0; again < 2; ++again) {
            auto reply = client->Post(query, key, bytes, "application/octet-stream");
            ASSERT_TRUE(reply) << collector;
            EXPECT_EQ(reply->status, 200) << collector;
        }
        // Same name, different content: it must not replace rec_1.csv, so it is stored beside it
        // as rec_1_2.csv.
        auto other = client->Post(query, key, "other bytes", "application/octet-stream");
        ASSERT_TRUE(other);
        EXPECT_EQ(other->status, 200);

        ASSERT_TRUE(fs::exists(s.data / "lab_uploads" / collector));
        std::vector<fs::path> days;
        for (const auto& day : fs::directory_iterator(s.data / "lab_uploads" / collector))
            days.push_back(day.path());
        ASSERT_EQ(days.size(), 1u);
        // The folder between collector and file is named by a day of eight digits. The name is
        // read back from disk because the test can't know the server's date in advance.
        auto day = days[0].filename().string();
        EXPECT_EQ(day.size(), 8u);
        EXPECT_EQ(day.find_first_not_of("0123456789"), std::string::npos) << day;
        EXPECT_EQ(file_text(days[0] / "rec_1.csv"), bytes);
        EXPECT_EQ(file_text(days[0] / "rec_1_2.csv"), "other bytes");
        EXPECT_EQ(files_under(days[0]), 2) << "the same bytes again make no second copy";

        auto store = ops::SqliteOpsStore::open(s.data / "ops.sqlite");
        // Rows are looked up by the name the client asked for, while stored_name tells the files
        // apart. Three posts leave two rows, since the repeated one adds none.
        auto rows = store.value()->lab_uploads(collector, day, "rec_1.csv").value_or({});
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].stored_name, "rec_1.csv");
        EXPECT_EQ(rows[0].size, 8);
        EXPECT_EQ(rows[0].sha256, ops::LabUploadHandler::sha256_hex(bytes));
        EXPECT_EQ(rows[1].stored_name, "rec_1_2.csv");
    }
    // A fixed, widely known SHA-256 test value. The row check above compares the function with
    // itself and would not notice a wrong hash.
    EXPECT_EQ(ops::LabUploadHandler::sha256_hex("abc"),
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(OpsServer, KeepsItsDataAcrossARestartAndEndsInOrderOnSigterm)
{
    TempDir dir;
    {
        // The inner scope ends the first process before the second opens the same data folder.
        OpsServerProcess first(dir / "data");
        ASSERT_EQ(first.client()->Post("/beacon", R"({"device":"d"})", "application/json")->status, 200);
        EXPECT_EQ(first.stop(), 0);
        EXPECT_NE(first.output().find("[opsserver] listening on http://127.0.0.1:"), std::string::npos);
    }
    OpsServerProcess second(dir / "data");
    ASSERT_EQ(second.client()->Post("/beacon", R"({"device":"e"})", "application/json")->status, 200);
    EXPECT_EQ(second.stop(), 0);
    auto beacons = stored_beacons(dir / "data");
    ASSERT_EQ(beacons.size(), 2u);
    // Newest first, so the beacon from before the restart is at index 1.
    EXPECT_EQ(beacons[1].device, "d");
    EXPECT_EQ(second.output().find("\"device\""), std::string::npos) << "no body is logged";
}

TEST(OpsServer, StoresEveryBeaconOfEightClientsAtOnce)
{
    Served s;
    // The threads only count successes and the assertion runs after the joins, so a failed post
    // shows up as a total below 800.
    std::atomic<int> ok { 0 };
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing t. The other
        // captures are references, which stay valid because the threads are joined before the test
        // ends. Each thread uses a client of its own.
        clients.emplace_back([&, t] {
            auto client = s.server->client();
            for (int i = 0; i < 100; ++i) {
                nlohmann::json body = { { "device", "dev-" + std::to_string(t) }, { "seq", i }, { "versionCode", 50 } };
                auto reply = client->Post("/beacon", body.dump(), "application/json");
                if (reply && reply->status == 200)
                    ++ok;
            }
        });
    }
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(ok.load(), 800);
    EXPECT_EQ(stored_beacons(s.data).size(), 800u);
}

TEST(OpsServer, SpeaksTlsThatTheDevicesClientAcceptsOnlyWithTheTestCa)
{
    TempDir dir;
    // The certificate is its own issuer, so the same cert.pem serves as the server's certificate
    // and, further down, as the CA file the client trusts.
    SelfSignedCertificate certificate;
    certificate.write_certificate(dir / "cert.pem");
    certificate.write_key(dir / "key.pem");
    OpsServerProcess server(dir / "data",
        { "--tls-cert", (dir / "cert.pem").string(), "--tls-key", (dir / "key.pem").string() });
    // rfind with position 0 tests only the start of the text, so this checks that the address
    // begins with https on loopback.
    ASSERT_EQ(server.url().rfind("https://127.0.0.1:", 0), 0u) << server.output();

    AppHarness h;
    auto send = [&](HttpClient& client) {
        std::optional<HttpResult> result;
        auto wait = client.fetch(HttpRequest::post_json(server.url() + "/beacon", { { "device", "tls" } }));
        // The lambda captures nothing and takes what it needs as parameters. Those live in the
        // coroutine's frame, whereas captures would vanish with the temporary lambda while the
        // fetch is still waiting. The result is held by reference, so the loop is pumped here
        // before the function returns.
        h.screen().start([](HttpWait wait, std::optional<HttpResult>& out) -> Task<void> {
            out = co_await std::move(wait);
        }(std::move(wait), result));
        pump_until(h, [&] { return result.has_value(); });
        return result;
    };
    HttpClient strict(h.app());
    auto refused = send(strict);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->outcome, HttpOutcome::TLS_FAILED) << refused->error;

    HttpClient trusting(h.app(), { .extra_ca_file = (dir / "cert.pem").string() });
    auto accepted = send(trusting);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 200) << accepted->error;
    // No latest.json was written in this data folder, so there is no version to compare with and
    // the answer is the empty object.
    EXPECT_EQ(accepted->body, "{}");
    EXPECT_EQ(server.stop(), 0);
    // One row for two attempts: the refused handshake must not have delivered a beacon.
    EXPECT_EQ(stored_beacons(dir / "data").size(), 1u);
}

TEST(OpsServer, RefusesBadCommandLinesAndWarnsOfAPlainListenerBeyondLoopback)
{
    TempDir dir;
    // The key is empty once trimmed. The server has to end with code 2 and a message instead of
    // running with an empty key, and it never reports an address.
    write_file(dir / "empty.key", "   \n");
    OpsServerProcess empty_key(dir / "data", { "--lab-key-file", (dir / "empty.key").string() });
    EXPECT_TRUE(empty_key.url().empty());
    EXPECT_EQ(empty_key.stop(), 2);
    EXPECT_NE(empty_key.output().find("first line is empty"), std::string::npos) << empty_key.output();

    // A certificate without its key is a command line error as well, with the same exit code.
    OpsServerProcess half_tls(dir / "data", { "--tls-cert", (dir / "cert.pem").string() });
    EXPECT_EQ(half_tls.stop(), 2);

    // Listening on every interface without TLS is allowed: the server starts and ends normally,
    // and only its output carries the warning.
    OpsServerProcess wide(dir / "data", { "--host", "0.0.0.0" });
    ASSERT_FALSE(wide.url().empty()) << wide.output();
    EXPECT_EQ(wide.stop(), 0);
    EXPECT_NE(wide.output().find("beyond loopback without TLS"), std::string::npos) << wide.output();
}
