/*
 * Carries one HTTP exchange through curl: the constructor picks limits and log text, prepare()
 * checks the job and builds the easy handle, on_write() and on_progress() run during the transfer,
 * and finish() turns curl's end code into a result. A request's reply gathers in memory; a
 * download goes to a temporary file that is committed only after a 2xx status. Curl holds pointers
 * to this object and its members, so it must outlive the transfer. The callbacks set flags that
 * tell failure() which aborts they caused.
 */
#include "platform/HttpTransfer.h"

#include "runtime/AsciiCase.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cmath>
#include <chrono>

namespace tlw {

namespace {

bool is_https_url(const std::string& url) { return AsciiCase::starts_with(url, "https://"); }

bool is_http_url(const std::string& url)
{
    return AsciiCase::starts_with(url, "http://") || AsciiCase::starts_with(url, "https://");
}

// The address without its query, fragment and user name or password.
std::string loggable_url(const std::string& url)
{
    std::string shown = url.substr(0, url.find_first_of("?#"));
    size_t authority = shown.find("://");
    if (authority != std::string::npos) {
        authority += 3;
        size_t path = shown.find('/', authority);
        size_t at = shown.rfind('@', path == std::string::npos ? shown.size() : path);
        if (at != std::string::npos && at >= authority)
            shown.erase(authority, at + 1 - authority);
    }
    return shown;
}

bool has_line_break(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Rounds up and never goes below 1, because curl reads a total time-out of 0 as no limit: 0.0001 s
// gives 1 ms and 0.0015 s gives 2 ms.
long milliseconds(double seconds) { return static_cast<long>(std::ceil(std::max(seconds, 0.001) * 1000.0)); }

HttpOutcome outcome_of(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpOutcome::TIMED_OUT;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpOutcome::CANNOT_CONNECT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpOutcome::TLS_FAILED;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpOutcome::BAD_REQUEST;
    // Takes in every other code, such as too many redirects or a body shorter than announced.
    default:
        return HttpOutcome::BROKEN;
    }
}

} // namespace

// After construction exactly one of m_request and m_download is set, and it points into m_job, not
// into the moved-from parameter. The settings are kept by reference and read again in
// set_options(), so they must outlive the transfer.
HttpTransfer::HttpTransfer(HttpJob job, const HttpSettings& settings)
    : m_job(std::move(job))
    , m_settings(settings)
{
    if (auto* request = std::get_if<HttpRequest>(&m_job)) {
        m_request = request;
        m_timeout = request->timeout_seconds > 0 ? request->timeout_seconds : settings.timeout_seconds;
        m_description = strf("%s %s", http_method_name(request->method), loggable_url(request->url).c_str());
    } else {
        m_download = &std::get<HttpDownload>(m_job);
        // A limit of 30 is used as it is, 0 takes the setting, and any negative number becomes
        // NO_TIMEOUT. For a plain request, by contrast, a negative limit takes the setting just as
        // 0 does.
        if (m_download->timeout_seconds > 0)
            m_timeout = m_download->timeout_seconds;
        else if (m_download->timeout_seconds < 0)
            m_timeout = HttpDownload::NO_TIMEOUT;
        else
            m_timeout = settings.download_timeout_seconds;
        m_stall = m_download->stall_seconds;
        m_description = strf("GET %s", loggable_url(m_download->url).c_str());
    }
}

HttpTransfer::~HttpTransfer()
{
    // The handle goes first: curl does not copy the header list, so the list has to exist for as
    // long as the handle may use it.
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_header_list)
        curl_slist_free_all(m_header_list);
    // m_file removes its temporary file unless it was committed.
}

// Must succeed before handle() is given to curl; an empty optional means ready. On an early return
// the destructor releases whatever was already made.
std::optional<HttpResult> HttpTransfer::prepare()
{
    const std::string& url = m_request ? m_request->url : m_download->url;
    const HttpHeaders& headers = m_request ? m_request->headers : m_download->headers;
    if (!is_http_url(url))
        return HttpResult::failure(HttpOutcome::BAD_REQUEST, "not an http or https address");
    // A line break would turn one header into several, and a colon in the name would shift the
    // point where the value starts.
    for (const auto& [name, value] : headers)
        if (name.empty() || has_line_break(name) || has_line_break(value) || name.find(':') != std::string::npos)
            return HttpResult::failure(HttpOutcome::BAD_REQUEST, strf("the header \"%s\" is malformed", name.c_str()));
    if (m_request && has_line_break(m_request->content_type))
        return HttpResult::failure(HttpOutcome::BAD_REQUEST, "the content type is malformed");

    // Opening the file comes before any network work, so a target that cannot be written ends the
    // download without contacting the server.
    if (m_download) {
        auto file = HttpDownloadFile::open(m_download->path);
        if (!file)
            return HttpResult::failure(HttpOutcome::FILE_FAILED, file.error());
        m_file = std::move(*file);
    }

    m_easy = curl_easy_init();
    if (!m_easy || !set_options())
        return HttpResult::failure(HttpOutcome::BAD_REQUEST, "the request could not be set up");
    for (const auto& [name, value] : headers) {
        // "Name:" with nothing after it would tell curl to leave that header out.
        std::string line = value.empty() ? name + ";" : name + ": " + value; // "Name;" sends an empty value
        m_header_list = curl_slist_append(m_header_list, line.c_str());
    }
    // When this is empty and the headers name no type either, curl labels a POST or PUT body
    // application/x-www-form-urlencoded.
    if (m_request && !m_request->content_type.empty())
        m_header_list = curl_slist_append(m_header_list, ("Content-Type: " + m_request->content_type).c_str());
    // No "Expect: 100-continue" round trip before a body.
    m_header_list = curl_slist_append(m_header_list, "Expect:");
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_header_list);
    return std::nullopt;
}

// Each step runs only while ok is still true, so the first option curl refuses skips the rest and
// makes prepare() fail.
bool HttpTransfer::set_options()
{
    const std::string& url = m_request ? m_request->url : m_download->url;
    bool ok = curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A request made over https never goes on in the clear: its headers (a
    // device token) would follow it. A plain request may move to either.
    const char* redirect_to = is_https_url(url) ? "https" : "http,https";
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, redirect_to) == CURLE_OK;
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    // A sixth redirect ends the transfer with an error that outcome_of() maps to BROKEN.
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
    // Keeps curl from using signals, which would act on the whole process.
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    if (m_timeout >= 0) {
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, milliseconds(m_timeout)) == CURLE_OK;
        // Without this, curl's own connect limit of 300 seconds would cut in ahead of a longer
        // time-out.
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(m_timeout)) == CURLE_OK;
    } else {
        // No limit on the whole transfer; connecting still has one.
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, 0L) == CURLE_OK;
        // A stall limit of 20 gives 20 seconds to connect; with no stall limit the ordinary
        // request time-out is used.
        double connect = m_stall > 0 ? m_stall : m_settings.timeout_seconds;
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(connect)) == CURLE_OK;
    }
    // The silence clock starts here, so connecting and waiting for the first byte count towards
    // the stall limit. Curl leaves the progress callback off unless NOPROGRESS is set to 0.
    if (m_stall > 0) {
        // curl calls this at least once a second, also while no byte comes.
        m_last_byte_at = std::chrono::steady_clock::now();
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::on_progress) == CURLE_OK;
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this) == CURLE_OK;
    }
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // An extra CA file replaces curl's bundle file; the system's CA folder stays trusted.
    if (!m_settings.extra_ca_file.empty())
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_CAINFO, m_settings.extra_ca_file.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_USERAGENT, m_settings.user_agent.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_error) == CURLE_OK;
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::on_write) == CURLE_OK;
    ok = ok && curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    // Curl does not copy the body; it reads from m_job while sending. The explicit size lets the
    // body contain zero bytes.
    if (m_request && m_request->method != HttpMethod::GET) {
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_POST, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_request->body.data()) == CURLE_OK;
        ok = ok && curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request->body.size())) == CURLE_OK;
        // Only the method word changes; the body still travels the way a POST body does.
        if (m_request->method == HttpMethod::PUT)
            ok = ok && curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, "PUT") == CURLE_OK;
    }
    return ok;
}

// Any return value other than the number of bytes offered makes curl stop the transfer.
size_t HttpTransfer::on_write(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<HttpTransfer*>(self);
    size_t bytes = size * count;
    if (transfer->m_file) {
        if (!transfer->m_file->write(data, bytes)) {
            transfer->m_write_failed = true;
            return 0; // curl ends the transfer with CURLE_WRITE_ERROR
        }
    } else {
        transfer->m_body.append(data, bytes);
    }
    // Reached only when the bytes were stored, so a failed write neither counts nor restarts the
    // silence clock.
    transfer->m_bytes += bytes;
    transfer->m_last_byte_at = std::chrono::steady_clock::now();
    return bytes;
}

// With a stall limit of 20, a call 19.5 s after the last byte lets the transfer go on and one at
// 20 s ends it. The flag lets failure() report that as TIMED_OUT.
int HttpTransfer::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<HttpTransfer*>(self);
    auto silent = std::chrono::steady_clock::now() - transfer->m_last_byte_at;
    if (silent < std::chrono::duration<double>(transfer->m_stall))
        return 0;
    transfer->m_stalled = true;
    return 1; // curl ends the transfer with CURLE_ABORTED_BY_CALLBACK
}

uint64_t HttpTransfer::total_bytes() const
{
    // Curl reports an unknown length as -1. That becomes 0 here, the same answer as for a body
    // announced as empty.
    curl_off_t length = -1;
    if (!m_easy || curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
        return 0;
    return static_cast<uint64_t>(length);
}

// Call once, while the easy handle still exists: it moves the body out and may commit the file.
HttpResult HttpTransfer::finish(CURLcode code)
{
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    // A reply can start and then break off: status 200 followed by a lost connection gives BROKEN
    // with status 200, and the partial body is not passed on.
    if (code != CURLE_OK) {
        HttpResult result = failure(code);
        result.status = static_cast<int>(status);
        return result;
    }

    HttpResult result;
    result.status = static_cast<int>(status);
    result.bytes_received = m_bytes;
    // Judges the final reply after redirects; a 304 is an error here too.
    if (status < 200 || status > 299) {
        result.outcome = HttpOutcome::HTTP_ERROR;
        result.error = strf("the server answered %ld", status);
        // Empty for a download, because on_write() put the error page into the temporary file.
        result.body = std::move(m_body);
        return result; // a download's temporary file goes with m_file
    }
    if (m_file) {
        auto committed = m_file->commit();
        if (!committed) {
            result.outcome = HttpOutcome::FILE_FAILED;
            result.error = committed.error();
        }
        return result;
    }
    result.body = std::move(m_body);
    return result;
}

HttpResult HttpTransfer::failure(CURLcode code) const
{
    HttpResult result;
    result.bytes_received = m_bytes;
    // The two flagged cases come first, as outcome_of() sees only the code and would call both of
    // them BROKEN.
    if (code == CURLE_WRITE_ERROR && m_write_failed) {
        result.outcome = HttpOutcome::FILE_FAILED;
        result.error = strf("cannot write %s", m_file ? m_file->temporary_path().c_str() : "the download");
        return result;
    }
    if (code == CURLE_ABORTED_BY_CALLBACK && m_stalled) {
        result.outcome = HttpOutcome::TIMED_OUT;
        result.error = strf("no byte arrived for %.0f s", m_stall);
        return result;
    }
    result.outcome = outcome_of(code);
    // The buffer usually has the more specific text, but curl may leave it empty.
    result.error = m_error[0] ? std::string(m_error) : std::string(curl_easy_strerror(code));
    const std::string& url = m_request ? m_request->url : m_download->url;
    if (code == CURLE_UNSUPPORTED_PROTOCOL && is_https_url(url)) {
        // The address itself was https: only a redirect can have led elsewhere.
        char* redirect = nullptr;
        if (curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_URL, &redirect) != CURLE_OK || !redirect
            || is_https_url(redirect))
            curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &redirect);
        std::string target = redirect && !is_https_url(redirect) ? loggable_url(redirect) : "another protocol";
        result.error = "refused a redirect from https to " + target;
    }
    return result;
}

} // namespace tlw
