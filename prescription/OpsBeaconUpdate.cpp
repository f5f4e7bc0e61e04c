// OpsBeacon: the update check over the candidates and the package address
// handed to the system browser.
#include "prescription/OpsBeacon.h"

#include "platform/Browser.h"
#include "platform/HttpWait.h"
#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"

#include <algorithm>

namespace tlw {

namespace {

constexpr const char* PRODUCT_PACKAGE = "/tlw/tlw.apk";
constexpr const char* LAB_PACKAGE = "/tlw/vazudiziv.apk";

// A whole number of the record, or nothing when absent or not a whole number.
std::optional<std::int64_t> whole_number(const nlohmann::json& record, const char* key)
{
    auto it = record.find(key);
    // is_number_integer also accepts unsigned values, which is why the range needs its own test
    // next.
    if (it == record.end() || !it->is_number_integer())
        return std::nullopt;
    // A value above INT64_MAX would turn negative in the conversion below and compare as an old
    // version.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return it->get<std::int64_t>();
}

} // namespace

std::vector<std::string> OpsBeacon::update_candidates() const
{
    std::vector<std::string> list = m_urls;
    // The lab channel tries https candidates first. The partition is stable, so the order within
    // each group stays: plain A, https B, plain C becomes B, A, C.
    if (is_lab())
        std::stable_partition(list.begin(), list.end(), [](const std::string& url) { return url.starts_with("https://"); });
    return list;
}

// Asks the candidates one after another and returns on the first usable record, without comparing
// the versions of different servers. NO_SERVER means there was nobody to ask, NO_ANSWER that no
// candidate gave a usable record.
Task<UpdateCheck> OpsBeacon::check_update()
{
    // A copy of the list, so the loop stays valid if m_urls changes during a co_await or in
    // remember_good.
    const std::vector<std::string> list = update_candidates();
    if (list.empty())
        co_return UpdateCheck::failure(NO_SERVER);
    // Asked again for each check, so that force_lab switches the channel at once.
    const bool lab = is_lab();
    for (const std::string& candidate : list) {
        // Tested in each round because the client can go away while a request is awaited.
        if (!m_http)
            break;
        const HttpResult reply
            = co_await m_http->fetch(HttpRequest::get(candidate + "/tlw/latest.json").with_timeout(m_setup.update_timeout_sec));
        const auto record = reply.status == 200 ? JsonFile::parse(reply.body) : std::nullopt;
        // "versionCode" is what makes a record usable on either channel; a lab check also skips a
        // candidate whose record lacks it.
        const auto server_code = record && record->is_object() ? whole_number(*record, "versionCode") : std::nullopt;
        if (!server_code) {
            Log::info("[OpsBeacon] update check at %s gave no record (%s, status %d)", candidate.c_str(),
                reply.ok() ? "no versionCode" : http_outcome_name(reply.outcome), reply.status);
            continue;
        }
        UpdateCheck check;
        if (lab) {
            check.lab = true;
            // A record without a lab version gives 0, which is not above any positive current
            // code, so no update is offered.
            check.version_code = whole_number(*record, "labVersionCode").value_or(0);
            check.current = lab_version_code();
            check.name = json_field<std::string>(*record, "labVersionName", "");
            check.notes = json_field<std::string>(*record, "labNotes", "");
            check.url = candidate + LAB_PACKAGE;
        } else {
            // Only the product channel remembers the candidate; a lab check leaves that choice
            // alone.
            remember_good(candidate);
            check.version_code = *server_code;
            check.current = version_code();
            check.notes = json_field<std::string>(*record, "notes", "");
            check.url = candidate + PRODUCT_PACKAGE;
        }
        // Strictly greater: with 12 installed, 12 offers nothing and 13 does. Both branches above
        // have set version_code, so the dereference is valid.
        check.has = *check.version_code > check.current;
        // Kept even when there is no newer version, so download_address then names this
        // candidate's package.
        m_update_url = check.url;
        co_return check;
    }
    co_return UpdateCheck::failure(NO_ANSWER);
}

std::string OpsBeacon::download_address() const
{
    // The candidate whose record the last check read, so that the package
    // matches the version the user was shown.
    if (!m_update_url.empty())
        return m_update_url;
    // No check has succeeded yet, so the address is a guess from the current list: the first lab
    // candidate, or below, the one the beacon uses now.
    if (is_lab()) {
        const auto list = update_candidates();
        return list.empty() ? std::string() : list.front() + LAB_PACKAGE;
    }
    return m_urls.empty() ? std::string() : m_urls[m_uidx % m_urls.size()] + PRODUCT_PACKAGE;
}

// Returns the address whether or not the browser opened it, so a caller can still show it; an
// empty string means only that there is no address. Failures to open are just logged.
std::string OpsBeacon::open_download()
{
    const std::string url = download_address();
    if (url.empty()) {
        Log::info("[OpsBeacon] no package address to open: no operations server is set");
        return url;
    }
    if (!m_browser) {
        Log::warn("[OpsBeacon] cannot open %s: the service has not started", url.c_str());
        return url;
    }
    if (auto opened = m_browser->open(url); !opened)
        Log::warn("[OpsBeacon] cannot open %s in the browser: %s", url.c_str(), opened.error().c_str());
    else
        Log::info("[OpsBeacon] opened %s in the browser", url.c_str());
    return url;
}

} // namespace tlw
