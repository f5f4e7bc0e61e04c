/*
 * Runs HTTP requests on one curl multi handle that the App's poll drives. start() gives each
 * request an id and an entry in m_transfers; poll() drops entries whose owner has gone, answers
 * those that could not start, lets curl work, then reports progress and collects what finished. A
 * result leaves through complete(), which erases the entry before it calls `finish`. The callback
 * forms wrap their callback with deliver_later, so it runs from a zero-delay timer and not inside
 * the poll.
 */
#include "platform/HttpClient.h"

#include "platform/HttpTransfer.h"
#include "platform/HttpWait.h"
#include "runtime/App.h"
#include "runtime/Log.h"

#include <curl/curl.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace tlw {

namespace {

CURLM* multi_of(void* multi) { return static_cast<CURLM*>(multi); }

// The id itself travels as the pointer value and is never dereferenced. collect_finished turns it
// back and looks it up, so an id that is already gone is simply not found.
void* id_as_pointer(HttpClient::RequestId id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

} // namespace

HttpClient::HttpClient(App& app, HttpSettings settings)
    : m_app(app)
    , m_settings(std::move(settings))
{
    static std::once_flag curl_ready;
    // curl's global set-up must come before its other calls and runs once per process, however
    // many clients are made.
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
    if (!m_multi)
        Log::error("[Http] curl could not start; every request will fail");
    m_app.add_poll(m_lifetime.observe(), [this] { poll(); });
}

HttpClient::~HttpClient()
{
    // Ended before anything is torn down, because the poll registered in the constructor is tied
    // to this lifetime.
    m_lifetime.end();
    // The entries move to a local map so that m_transfers is already empty while the finish
    // functions run.
    auto transfers = std::move(m_transfers);
    m_transfers.clear();
    for (auto& [id, running] : transfers) {
        if (m_multi && running.transfer->handle())
            curl_multi_remove_handle(multi_of(m_multi), running.transfer->handle());
        // The transfer goes before its owner is told, so a download's temporary file is gone by
        // then.
        running.transfer.reset();
        if (running.owner.alive() && running.finish)
            running.finish(HttpResult::failure(HttpOutcome::CANCELLED, "the HTTP client closed"));
    }
    if (m_multi)
        curl_multi_cleanup(multi_of(m_multi));
}

HttpWait HttpClient::fetch(HttpRequest request) { return HttpWait(*this, std::move(request)); }

HttpWait HttpClient::download(HttpDownload download) { return HttpWait(*this, std::move(download)); }

// `owner` is copied into the delivery function first and moved into start() only after that; the
// other order would hand on an emptied observer.
HttpClient::RequestId HttpClient::fetch(HttpRequest request, LifetimeObserver owner, Done done)
{
    auto finish = deliver_later(owner, std::move(done));
    return start(std::move(request), std::move(owner), std::move(finish));
}

HttpClient::RequestId HttpClient::download(HttpDownload download, LifetimeObserver owner, Done done)
{
    auto finish = deliver_later(owner, std::move(done));
    return start(std::move(download), std::move(owner), std::move(finish));
}

// Captures the App and not the client, so the CANCELLED result that the destructor hands out can
// still be delivered after the client is gone.
std::function<void(HttpResult)> HttpClient::deliver_later(LifetimeObserver owner, Done done)
{
    // Callbacks run in the task phase, outside the poll that finished the
    // request, so that they may start requests or polls of their own.
    return [&app = m_app, owner, done = std::move(done)](HttpResult result) {
        if (!done)
            return;
        // std::function needs a copyable lambda; the shared pointer lets copies of it share one
        // result.
        auto shared = std::make_shared<HttpResult>(std::move(result));
        app.scheduler().add_timer(owner, 0, [done, shared] { done(*shared); });
    };
}

HttpClient::RequestId HttpClient::start(HttpJob job, LifetimeObserver owner, std::function<void(HttpResult)> finish)
{
    RequestId id = m_next_id++;
    Running running;
    running.transfer = std::make_unique<HttpTransfer>(std::move(job), m_settings);
    running.owner = std::move(owner);
    running.finish = std::move(finish);
    // A value here means the request failed before curl saw it. Such an entry never joins the
    // multi handle, and remove() relies on that.
    running.early_result = running.transfer->prepare();
    if (!running.early_result && !m_multi)
        running.early_result = HttpResult::failure(HttpOutcome::BROKEN, "curl could not start");
    if (!running.early_result) {
        CURL* easy = running.transfer->handle();
        curl_easy_setopt(easy, CURLOPT_PRIVATE, id_as_pointer(id));
        if (curl_multi_add_handle(multi_of(m_multi), easy) != CURLM_OK)
            running.early_result = HttpResult::failure(HttpOutcome::BROKEN, "curl refused the request");
    }
    // Even a request that cannot start answers from the poll, never from here.
    m_transfers.emplace(id, std::move(running));
    return id;
}

void HttpClient::cancel(RequestId id) { remove(id); }

// An unknown id does nothing, so cancelling a request that has already finished is allowed. The
// handle leaves the multi before the transfer that holds it is destroyed.
void HttpClient::remove(RequestId id)
{
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    CURL* easy = it->second.transfer->handle();
    if (easy && !it->second.early_result)
        curl_multi_remove_handle(multi_of(m_multi), easy);
    m_transfers.erase(it); // a download's temporary file goes with its transfer
}

void HttpClient::poll()
{
    if (m_transfers.empty())
        return;
    drop_abandoned();

    // Collected first because complete() erases from the map being walked. Moving the value out
    // leaves early_result engaged, so remove() still knows that curl never had the handle.
    std::vector<std::pair<RequestId, HttpResult>> early;
    for (auto& [id, running] : m_transfers)
        if (running.early_result)
            early.emplace_back(id, std::move(*running.early_result));
    for (auto& [id, result] : early) {
        Log::warn("[Http] %s failed: %s", m_transfers.at(id).transfer->description().c_str(), result.error.c_str());
        complete(id, std::move(result));
    }

    if (!m_transfers.empty()) {
        int still_running = 0;
        curl_multi_perform(multi_of(m_multi), &still_running);
        // Progress comes before collection, which erases finished transfers and with them their
        // last byte count.
        report_progress();
        collect_finished();
    }
}

void HttpClient::drop_abandoned()
{
    std::vector<RequestId> abandoned;
    for (auto& [id, running] : m_transfers)
        if (running.owner.expired())
            abandoned.push_back(id);
    for (RequestId id : abandoned)
        remove(id);
}

void HttpClient::report_progress()
{
    for (auto& [id, running] : m_transfers) {
        const HttpDownload* download = running.transfer->download();
        uint64_t bytes = running.transfer->bytes_received();
        if (!download || !download->on_progress || bytes == running.reported_bytes)
            continue;
        // Only a changed count is reported: going from 0 to 4096 bytes adds one timer, and a next
        // frame still at 4096 adds none. The lambda holds copies, since the transfer may be gone
        // when the timer runs.
        running.reported_bytes = bytes;
        m_app.scheduler().add_timer(running.owner, 0,
            [progress = download->on_progress, bytes, total = running.transfer->total_bytes()] { progress(bytes, total); });
    }
}

// curl's messages do not survive the removal of their handle, so ids and codes are copied out
// before complete() removes any.
void HttpClient::collect_finished()
{
    std::vector<std::pair<RequestId, CURLcode>> finished;
    CURLMsg* message = nullptr;
    int left = 0;
    while ((message = curl_multi_info_read(multi_of(m_multi), &left))) {
        if (message->msg != CURLMSG_DONE)
            continue;
        char* tag = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &tag);
        finished.emplace_back(static_cast<RequestId>(reinterpret_cast<uintptr_t>(tag)), message->data.result);
    }
    for (auto [id, code] : finished) {
        auto it = m_transfers.find(id);
        if (it == m_transfers.end())
            continue;
        HttpResult result = it->second.transfer->finish(code);
        // This reference points into the transfer and is valid only until complete() erases it.
        const std::string& what = it->second.transfer->description();
        if (result.outcome == HttpOutcome::HTTP_ERROR)
            Log::warn("[Http] %s: the server answered %d", what.c_str(), result.status);
        else if (!result.ok())
            Log::warn("[Http] %s failed (%s): %s", what.c_str(), http_outcome_name(result.outcome), result.error.c_str());
        complete(id, std::move(result));
    }
}

// Owner and finish are taken out first because remove() destroys the entry that holds them.
// `finish` comes last, when the request no longer counts as active.
void HttpClient::complete(RequestId id, HttpResult result)
{
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    LifetimeObserver owner = it->second.owner;
    auto finish = std::move(it->second.finish);
    remove(id);
    if (owner.alive() && finish)
        finish(std::move(result));
}

} // namespace tlw
