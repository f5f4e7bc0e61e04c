#pragma once
// HttpClient: HTTP and HTTPS requests on libcurl's multi interface, run by the
// frame loop. The client registers one poll with the App; each frame that poll
// lets curl move every request on without blocking (no thread of ours), and
// hands the finished ones back. Time-outs are real time, counted by curl.
//
// Two ways to wait for a request, both on the main thread:
//   HttpResult r = co_await client.fetch(HttpRequest::get(url));   // in a Task
//   client.fetch(HttpRequest::get(url), lifetime.observe(), [](const HttpResult& r) { ... });
// A callback runs in the frame's task phase unless its owner went first; a
// request whose owner (the callback's owner, or the awaiting task) goes away
// is cancelled at once and never answers. When the client itself goes, every
// request still running ends as CANCELLED.
//
// TLS certificates and host names are always verified; HttpSettings may add a
// CA file to the system's. Only http and https addresses are followed, also in
// redirects. Costs: one curl easy handle per running request; the body is held
// in memory (a download writes its body to a temporary file beside the target
// and renames it into place only when the whole body arrived).

#include "platform/HttpRequest.h"
#include "platform/HttpResult.h"
#include "runtime/Lifetime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tlw {

class App;
class HttpTransfer;
class HttpWait;

struct HttpSettings {
    double timeout_seconds = 30; // a request's default time-out
    double download_timeout_seconds = 600; // a download's default time-out
    std::string extra_ca_file; // a PEM file of CA certificates trusted besides the system's
    std::string user_agent = "Trillowen";
};

using HttpJob = std::variant<HttpRequest, HttpDownload>;

class HttpClient {
public:
    using RequestId = uint64_t;
    using Done = std::function<void(const HttpResult&)>;

    // The client must not outlive the App.
    explicit HttpClient(App& app, HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Awaitable from a Task; the request starts when it is awaited.
    HttpWait fetch(HttpRequest request);
    HttpWait download(HttpDownload download);

    // With a callback, which runs in the task phase unless `owner` has gone.
    RequestId fetch(HttpRequest request, LifetimeObserver owner, Done done);
    RequestId download(HttpDownload download, LifetimeObserver owner, Done done);

    // Drops a running request: no callback, no resume, no file left behind.
    void cancel(RequestId id);
    size_t active_requests() const { return m_transfers.size(); }
    const HttpSettings& settings() const { return m_settings; }
    const Lifetime& lifetime() const { return m_lifetime; }

    // The common path under fetch() and download(): `finish` is called once,
    // from the frame's poll phase, unless the request is cancelled or `owner`
    // goes first. It must not call back into the client.
    RequestId start(HttpJob job, LifetimeObserver owner, std::function<void(HttpResult)> finish);

private:
    struct Running {
        std::unique_ptr<HttpTransfer> transfer;
        LifetimeObserver owner;
        std::function<void(HttpResult)> finish;
        std::optional<HttpResult> early_result; // a request that could not start
        uint64_t reported_bytes = 0;
    };

    void poll();
    void drop_abandoned();
    void collect_finished();
    void report_progress();
    void complete(RequestId id, HttpResult result);
    void remove(RequestId id);
    std::function<void(HttpResult)> deliver_later(LifetimeObserver owner, Done done);

    Lifetime m_lifetime;
    App& m_app;
    HttpSettings m_settings;
    void* m_multi = nullptr; // CURLM
    RequestId m_next_id = 1;
    std::map<RequestId, Running> m_transfers;
};

} // namespace tlw
