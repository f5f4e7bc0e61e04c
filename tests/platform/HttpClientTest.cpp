/*
 * Runs HttpClient against a real server on the loopback address and checks replies, failures,
 * time-outs, downloads, cancelling and TLS. The client works inside an AppHarness whose frames the
 * test steps by hand, so nothing is delivered until pump_until() or step() is called. Most
 * requests go through await_result(), which starts a task on the screen and pumps until the result
 * is there; the rest use a callback tied to a Lifetime. Server routes must be set before the
 * request, and request counts are read at fixed points, since they add up over a test.
 */
#include "platform/HttpClient.h"
#include "platform/HttpWait.h"
#include "runtime/Log.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace tlw::test {

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// Steps frames, with a little real time between them for the loopback server,
// until `done()` holds or `limit_seconds` of real time have passed.
template<typename F>
bool pump_until(AppHarness& h, F done, double limit_seconds = 10)
{
    // The limit is real time and not frame time, because the server answers in real time however
    // fast the frames go by.
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(limit_seconds);
    while (!done()) {
        if (SteadyClock::now() > deadline)
            return false;
        h.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The wait is taken by value and so lives in the coroutine frame as long as the task does. The
// result is written through the reference when the task resumes.
Task<void> await_into(HttpWait wait, std::optional<HttpResult>& out) { out = co_await std::move(wait); }

std::optional<HttpResult> await_result(AppHarness& h, HttpWait wait)
{
    std::optional<HttpResult> result;
    // The optional stays empty if the request has not ended within the 10 seconds of pump_until(),
    // which is why callers assert it before use.
    h.screen().start(await_into(std::move(wait), result));
    pump_until(h, [&] { return result.has_value(); });
    return result;
}

std::vector<std::string> folder_entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare equal from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// Adding i / 251 keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is 1 and
// byte 32768 is 130. A lost, doubled or swapped chunk therefore changes the contents.
std::string pattern_bytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

HttpDownload make_download(std::string url, const fs::path& path, double timeout = 0)
{
    HttpDownload download;
    download.url = std::move(url);
    download.path = path.string();
    download.timeout_seconds = timeout;
    return download;
}

class HttpClientTest : public ::testing::Test {
protected:
    // The order of the members matters: the client is built from the harness's app, so the harness
    // comes first. Destruction runs backwards, so the client goes while the app and the server
    // still exist.
    AppHarness h;
    HttpTestServer server;
    HttpClient client { h.app() };
};

} // namespace

TEST_F(HttpClientTest, SendsEachKindOfRequestWithItsBodyAndHeaders)
{
    server.route("GET", "/echo", [](const httplib::Request&, httplib::Response& r) { r.set_content("got", "text/plain"); });
    server.route("POST", "/echo", [](const httplib::Request&, httplib::Response& r) { r.set_content("posted", "text/plain"); });
    server.route("PUT", "/echo", [](const httplib::Request&, httplib::Response& r) { r.set_content("put", "text/plain"); });
    struct Case {
        HttpRequest request;
        std::string method, body, content_type, reply;
    };
    // The length of 4 keeps the NUL byte, and the last byte is not valid UTF-8, so the body has to
    // be sent as raw bytes.
    std::string binary("a\0b\xff", 4);
    std::vector<Case> cases = {
        { HttpRequest::get(server.url("/echo")), "GET", "", "", "got" },
        { HttpRequest::post_json(server.url("/echo"), { { "name", "Mei" }, { "score", 3 } }), "POST",
            R"({"name":"Mei","score":3})", "application/json", "posted" },
        { HttpRequest::post(server.url("/echo"), binary), "POST", binary, "application/octet-stream", "posted" },
        { HttpRequest::put(server.url("/echo"), "row 1\nrow 2", "text/csv"), "PUT", "row 1\nrow 2", "text/csv", "put" },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto& c = cases[i];
        auto result = await_result(h, client.fetch(std::move(c.request).with_header("X-Device", "unit 7")));
        ASSERT_TRUE(result) << c.method;
        EXPECT_TRUE(result->ok()) << c.method << ": " << result->error;
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, c.reply);
        auto logged = server.requests();
        // The server's log covers the whole test, so a size of i + 1 means that each fetch sent
        // exactly one request.
        ASSERT_EQ(logged.size(), i + 1);
        EXPECT_EQ(logged.back().method, c.method);
        EXPECT_EQ(logged.back().body, c.body) << c.method;
        EXPECT_EQ(logged.back().header("Content-Type"), c.content_type) << c.method;
        EXPECT_EQ(logged.back().header("X-Device"), "unit 7");
        EXPECT_EQ(logged.back().header("User-Agent"), "Trillowen");
    }
}

TEST_F(HttpClientTest, JsonBodyWithBrokenUtf8IsSentNotThrown)
{
    server.reply("POST", "/json", 200, "ok");
    auto result = await_result(h, client.fetch(HttpRequest::post_json(server.url("/json"), { { "name", "M\xffi" } })));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok());
    // The byte FF cannot occur in UTF-8 and is replaced by EF BF BD, the encoding of U+FFFD; the
    // rest of the name is kept.
    EXPECT_EQ(server.requests().at(0).body, "{\"name\":\"M\xEF\xBF\xBDi\"}");
}

TEST_F(HttpClientTest, FailuresComeBackAsErrorValues)
{
    server.reply("GET", "/fail", 500, "database down");
    server.half_close("/cut", std::string(5000, 'x'), 1000);
    // The status is what the server had answered, if anything: 0 when no answer came, but 200 for
    // the reply cut short, whose head had already arrived. The body of an error answer is kept,
    // while a partial body is dropped.
    struct Case {
        const char* name;
        HttpRequest request;
        HttpOutcome outcome;
        int status;
        std::string body;
    };
    std::vector<Case> cases = {
        { "refused", HttpRequest::get(server.refused_url("/x")), HttpOutcome::CANNOT_CONNECT, 0, "" },
        { "500", HttpRequest::get(server.url("/fail")), HttpOutcome::HTTP_ERROR, 500, "database down" },
        { "no route", HttpRequest::get(server.url("/missing")), HttpOutcome::HTTP_ERROR, 404, "" },
        { "cut short", HttpRequest::get(server.url("/cut")), HttpOutcome::BROKEN, 200, "" },
        { "not http", HttpRequest::get("file:///etc/passwd"), HttpOutcome::BAD_REQUEST, 0, "" },
        { "header injection", HttpRequest::get(server.url("/fail")).with_header("X-A", "1\r\nX-B: 2"), HttpOutcome::BAD_REQUEST, 0, "" },
    };
    for (auto& c : cases) {
        auto result = await_result(h, client.fetch(std::move(c.request)));
        ASSERT_TRUE(result) << c.name << " never ended";
        EXPECT_EQ(result->outcome, c.outcome) << c.name << ": " << result->error;
        EXPECT_FALSE(result->ok()) << c.name;
        EXPECT_FALSE(result->error.empty()) << c.name;
        EXPECT_EQ(result->status, c.status) << c.name;
        EXPECT_EQ(result->body, c.body) << c.name;
    }
    // Failed requests must be forgotten by the client as well, not only the successful ones.
    EXPECT_EQ(client.active_requests(), 0u);
}

TEST_F(HttpClientTest, FailureLogLinesLeaveOutTheQuery)
{
    server.reply("GET", "/fail", 500, "");
    LogCapture log;
    auto result = await_result(h, client.fetch(HttpRequest::get(server.url("/fail?token=s3cret"))));
    ASSERT_TRUE(result);
    // The logged address ends before the question mark, so a token passed in the query stays out
    // of the log.
    EXPECT_TRUE(log.contains("[Http] GET " + server.url("/fail") + ": the server answered 500"));
    EXPECT_FALSE(log.contains("s3cret"));
}

TEST_F(HttpClientTest, ServerThatNeverAnswersEndsAtTheTimeOut)
{
    server.never_reply("GET", "/hang");
    auto started = SteadyClock::now();
    auto result = await_result(h, client.fetch(HttpRequest::get(server.url("/hang")).with_timeout(0.3)));
    double elapsed = std::chrono::duration<double>(SteadyClock::now() - started).count();
    ASSERT_TRUE(result) << "the request never ended";
    EXPECT_EQ(result->outcome, HttpOutcome::TIMED_OUT) << result->error;
    // Just under the 0.3 seconds asked for, to allow for clock rounding. The upper limit leaves a
    // full second for a busy machine and is far below the 10 seconds at which await_result() gives
    // up.
    EXPECT_GE(elapsed, 0.29);
    EXPECT_LT(elapsed, 1.3) << "the time-out came late";
}

TEST_F(HttpClientTest, CallbackRunsInTheTaskPhaseAndNotAfterItsOwnerWent)
{
    server.reply("GET", "/a", 200, "alpha");
    server.reply_after("GET", "/slow", 0.2, 200, "late");
    std::optional<HttpResult> answered;
    Lifetime owner;
    client.fetch(HttpRequest::get(server.url("/a")), owner.observe(), [&](const HttpResult& r) { answered = r; });
    EXPECT_FALSE(answered) << "a callback never runs inside the call";
    ASSERT_TRUE(pump_until(h, [&] { return answered.has_value(); }));
    EXPECT_EQ(answered->body, "alpha");

    bool late_called = false;
    {
        Lifetime short_lived;
        client.fetch(HttpRequest::get(server.url("/slow")), short_lived.observe(), [&](const HttpResult&) { late_called = true; });
        // Waits until the server has the second request, so that the owner goes while the reply is
        // pending and not before anything was sent.
        ASSERT_TRUE(pump_until(h, [&] { return server.request_count() == 2; }));
    }
    // The end of the owner is noticed on the next frame, so one step is needed before the count
    // drops to 0.
    h.step();
    EXPECT_EQ(client.active_requests(), 0u) << "a request whose owner went is cancelled";
    // The reply is due 0.2 seconds after the request, so 0.4 seconds of pumping would give a late
    // callback time to run.
    auto until = SteadyClock::now() + std::chrono::milliseconds(400);
    pump_until(h, [&] { return SteadyClock::now() > until; });
    EXPECT_FALSE(late_called);
}

TEST_F(HttpClientTest, TaskWhoseNodeWasFreedNeverResumes)
{
    server.reply_after("GET", "/slow", 0.2, 200, "late");
    auto& node = h.screen().add<Node>("asker");
    bool resumed = false;
    // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in the
    // coroutine frame, whereas captures would live in the lambda object, which is gone by the end
    // of this statement while the task is still waiting.
    node.start([](HttpClient& client, std::string url, bool& resumed) -> Task<void> {
        co_await client.fetch(HttpRequest::get(url));
        resumed = true;
    }(client, server.url("/slow"), resumed));
    ASSERT_TRUE(pump_until(h, [&] { return server.request_count() == 1; }));
    EXPECT_EQ(client.active_requests(), 1u);
    node.free_later();
    // Freeing is put off until the frame runs; the node then takes its task along, and the task
    // takes its request.
    h.step();
    EXPECT_EQ(client.active_requests(), 0u) << "the request went with its task";
    auto until = SteadyClock::now() + std::chrono::milliseconds(400);
    pump_until(h, [&] { return SteadyClock::now() > until; });
    EXPECT_FALSE(resumed);
}

TEST_F(HttpClientTest, TaskResumesCancelledWhenTheClientGoes)
{
    server.never_reply("GET", "/hang");
    // Held by pointer so that it can be destroyed in mid-request, while the task that waits for it
    // lives on in the screen.
    auto doomed = std::make_unique<HttpClient>(h.app());
    std::optional<HttpResult> result;
    h.screen().start(await_into(doomed->fetch(HttpRequest::get(server.url("/hang"))), result));
    ASSERT_TRUE(pump_until(h, [&] { return server.request_count() == 1; }));
    doomed.reset();
    // The waiting task is not dropped but resumed, with CANCELLED as its result, and one frame is
    // enough for that.
    h.step();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, HttpOutcome::CANCELLED);
}

TEST_F(HttpClientTest, DownloadReportsRisingByteCountsAndPlacesTheFile)
{
    TempDir folder;
    std::string body = pattern_bytes(6 * 32 * 1024);
    // Six chunks of 32 KiB, 196608 bytes in all, with a pause between them so that progress can be
    // reported over several frames.
    server.reply_in_chunks("/big", body, 32 * 1024, 0.03);
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    HttpDownload download = make_download(server.url("/big"), folder / "big.bin");
    download.on_progress = [&](uint64_t bytes, uint64_t total) { progress.emplace_back(bytes, total); };
    auto result = await_result(h, client.download(std::move(download)));
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->ok()) << result->error;
    EXPECT_EQ(result->bytes_received, body.size());
    // A download puts its body in the file alone; the result carries only the byte count.
    EXPECT_TRUE(result->body.empty());
    EXPECT_EQ(file_text(folder / "big.bin"), body);
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string> { "big.bin" });

    // Fewer reports than chunks are allowed, since chunks may arrive together. What is reported
    // must rise strictly and end at the full size.
    ASSERT_GE(progress.size(), 3u) << "the count rose as the body arrived";
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i].first, progress[i - 1].first);
    EXPECT_EQ(progress.back().first, body.size());
    EXPECT_EQ(progress.back().second, body.size());
}

TEST_F(HttpClientTest, FailedDownloadLeavesNoPartialFileAndKeepsTheOldOne)
{
    TempDir folder;
    server.half_close("/cut", pattern_bytes(200000), 60000);
    server.reply("GET", "/fail", 500, "no");
    // After its first 1000 bytes this route is silent for 5 seconds, so the time-out of 0.3
    // seconds strikes with a download partly done.
    server.reply_in_chunks("/crawl", pattern_bytes(100000), 1000, 5.0);
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        HttpOutcome outcome;
    };
    std::vector<Case> cases = {
        { "cut short", server.url("/cut"), 0, HttpOutcome::BROKEN },
        { "500", server.url("/fail"), 0, HttpOutcome::HTTP_ERROR },
        { "its own time-out", server.url("/crawl"), 0.3, HttpOutcome::TIMED_OUT },
        { "refused", server.refused_url("/x"), 0, HttpOutcome::CANNOT_CONNECT },
    };
    fs::path target = folder / "content.zip";
    for (const auto& c : cases) {
        // The unnamed stream is closed at the end of the statement, so the old content is written
        // out before the download starts.
        std::ofstream(target, std::ios::binary) << "the old content";
        auto result = await_result(h, client.download(make_download(c.url, target, c.timeout)));
        ASSERT_TRUE(result) << c.name << " never ended";
        EXPECT_EQ(result->outcome, c.outcome) << c.name << ": " << result->error;
        EXPECT_EQ(file_text(target), "the old content") << c.name;
        // A temporary file left beside the target would show up here as a second name.
        EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string> { "content.zip" }) << c.name;
    }

    auto missing = await_result(h, client.download(make_download(server.url("/fail"), folder / "no" / "such.zip")));
    ASSERT_TRUE(missing);
    // The folder is missing and the address would answer 500; the file error is the one reported.
    EXPECT_EQ(missing->outcome, HttpOutcome::FILE_FAILED);
}

TEST(HttpClientDownload, WithoutAWholeTimeOutOnlyAStallEndsTheTransfer)
{
    AppHarness h;
    HttpTestServer server;
    HttpSettings settings;
    settings.download_timeout_seconds = 0.5; // what a download would get by default
    HttpClient client(h.app(), settings);
    TempDir folder;
    std::string body = pattern_bytes(8 * 1000);
    server.reply_in_chunks("/slow", body, 1000, 0.2); // about 1.6 s, never silent for long
    server.reply_in_chunks("/stalls", body, 1000, 20.0);

    // The transfer takes 8 pauses of 0.2 seconds, about 1.6 seconds, so the client's limit of 0.5
    // would cut it off. Each pause is well under the stall limit of 1 second, so NO_TIMEOUT lets
    // it finish.
    HttpDownload slow = make_download(server.url("/slow"), folder / "slow.bin", HttpDownload::NO_TIMEOUT);
    slow.stall_seconds = 1;
    auto done = await_result(h, client.download(std::move(slow)));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ok()) << done->error;
    EXPECT_EQ(file_text(folder / "slow.bin"), body);

    // The same settings against pauses of 20 seconds: now the stall limit ends the transfer, and
    // it is reported as TIMED_OUT like an ordinary time-out.
    HttpDownload stalled = make_download(server.url("/stalls"), folder / "stalled.bin", HttpDownload::NO_TIMEOUT);
    stalled.stall_seconds = 1;
    auto began = std::chrono::steady_clock::now();
    auto ended = await_result(h, client.download(std::move(stalled)));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->outcome, HttpOutcome::TIMED_OUT) << ended->error;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 5.0);
    EXPECT_FALSE(fs::exists(folder / "stalled.bin"));
}

TEST_F(HttpClientTest, CancelledDownloadRemovesItsTemporaryFile)
{
    TempDir folder;
    server.reply_in_chunks("/crawl", pattern_bytes(100000), 1000, 5.0);
    bool called = false;
    Lifetime owner;
    auto id = client.download(make_download(server.url("/crawl"), folder / "c.bin"), owner.observe(),
        [&](const HttpResult&) { called = true; });
    pump_until(h, [&] { return server.request_count() > 0; });
    EXPECT_EQ(folder_entries(folder.path()).size(), 1u) << "the temporary file sits beside the target";
    client.cancel(id);
    // There is no step between the cancel and this check, so the file has to be removed within
    // cancel() itself.
    EXPECT_TRUE(folder_entries(folder.path()).empty());
    // A few more frames give a wrongly queued callback the chance to run.
    h.step(3);
    EXPECT_FALSE(called);
}

TEST(HttpClientTls, SelfSignedServerIsRefusedUnlessItsCertificateIsTrusted)
{
    AppHarness h;
    HttpTestServer server({ .tls = true });
    server.reply("GET", "/hello", 200, "secure hello");

    HttpClient strict(h.app());
    auto refused = await_result(h, strict.fetch(HttpRequest::get(server.url("/hello"))));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->outcome, HttpOutcome::TLS_FAILED) << refused->error;
    // Counted before the second client connects. The handshake fails ahead of the request, so the
    // server has logged nothing.
    EXPECT_EQ(server.request_count(), 0u) << "nothing was sent to an untrusted server";

    // The self-signed certificate acts as its own authority, so naming its file as an extra one
    // makes the same server acceptable.
    HttpClient trusting(h.app(), { .extra_ca_file = server.certificate_file() });
    auto accepted = await_result(h, trusting.fetch(HttpRequest::get(server.url("/hello"))));
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(accepted->ok()) << accepted->error;
    EXPECT_EQ(accepted->body, "secure hello");
}

// Trusting the certificate settles who signed it, not whom it was made for. It names
// updates.example while the request goes to the test server's own address, so the host name check
// must still fail.
TEST(HttpClientTls, CertificateForAnotherNameIsRefusedEvenWhenTrusted)
{
    AppHarness h;
    HttpTestServer server({ .tls = true, .certificate_names = { "updates.example" } });
    server.reply("GET", "/hello", 200, "secure hello");
    HttpClient trusting(h.app(), { .extra_ca_file = server.certificate_file() });
    auto result = await_result(h, trusting.fetch(HttpRequest::get(server.url("/hello"))));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, HttpOutcome::TLS_FAILED) << result->error;
}

TEST(HttpClientTls, RedirectFromHttpsToHttpIsRefusedAndNothingGoesOutInTheClear)
{
    AppHarness h;
    HttpTestServer secure({ .tls = true });
    HttpTestServer plain;
    plain.reply("GET", "/landing", 200, "in the clear");
    secure.reply("GET", "/hello", 200, "secure hello");
    auto redirect_to = [](std::string target) {
        // The handler captures the target by value, because the server calls it long after
        // redirect_to() has returned.
        return [target](const httplib::Request&, httplib::Response& r) {
            r.status = 302;
            r.set_header("Location", target);
        };
    };
    secure.route("GET", "/down", redirect_to(plain.url("/landing")));
    secure.route("GET", "/across", redirect_to(secure.url("/hello")));
    plain.route("GET", "/up", redirect_to(secure.url("/hello")));
    HttpClient client(h.app(), { .extra_ca_file = secure.certificate_file() });

    LogCapture log;
    auto request = HttpRequest::get(secure.url("/down"));
    // Following the redirect would risk sending this header over an unencrypted connection.
    request.headers.push_back({ "X-Device-Token", "secret-token" });
    auto refused = await_result(h, client.fetch(request));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok());
    EXPECT_NE(refused->error.find("refused a redirect from https to http://127.0.0.1"), std::string::npos)
        << refused->error;
    // Has to come before the loop below, whose second address goes to the plain server and raises
    // its count.
    EXPECT_EQ(plain.request_count(), 0u) << "the plain server heard nothing";
    EXPECT_TRUE(log.contains("[Http]"));

    // https to https, and a plain request up to https, are followed.
    for (const std::string& url : { secure.url("/across"), plain.url("/up") }) {
        auto followed = await_result(h, client.fetch(HttpRequest::get(url)));
        ASSERT_TRUE(followed);
        EXPECT_TRUE(followed->ok()) << url << ": " << followed->error;
        EXPECT_EQ(followed->body, "secure hello") << url;
    }
}

} // namespace tlw::test
