/*
 * Sends JSON posts, a probe and file uploads to one server and turns the replies into results.
 * Most calls build a body and go through post(), which adds the token, waits and lets read_reply()
 * judge the answer; record creation adds one more success rule in post_record(). on_enter() has to
 * run first, because it makes the HTTP client and reads the tokens and the demo flag. With that
 * flag set, calls that check it answer locally. After each fetch the coroutine checks that the
 * client still exists before it goes on.
 */
#include "prescription/PrescriptionClient.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/HttpWait.h"
#include "platform/JsonFile.h"
#include "prescription/PrescriptionData.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"

#include <cstdio>

namespace tlw {

namespace {

using nlohmann::json;

// Suspends for good: the caller of a freed client is never resumed (its
// frame goes with the task that owns it).
struct Forever {
    bool await_ready() const noexcept { return false; }
    // Drops the handle, so nothing can resume the coroutine from here; a void return means it
    // stays suspended.
    void await_suspend(std::coroutine_handle<>) const noexcept { }
    void await_resume() const noexcept { }
};

std::string trim(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // A character that is not blank exists by now, so the second search cannot fail. " ok\n" has
    // first 1 and last 2, which gives length 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string outcome_number(HttpOutcome outcome) { return std::to_string(static_cast<int>(outcome)); }

// An HTTP error counts as an answer: the server was reached and its body can be read.
bool answered(const HttpResult& reply)
{
    return reply.outcome == HttpOutcome::OK || reply.outcome == HttpOutcome::HTTP_ERROR;
}

// One path segment: every byte but the unreserved ones as %XX, and the dots
// too when the name is "." or "..", so the name can never change the path.
std::string path_segment(const std::string& name)
{
    // "a b.json" becomes "a%20b.json" and keeps its dot, while ".." becomes "%2E%2E".
    const bool dots_only = name == "." || name == "..";
    std::string out;
    for (unsigned char c : name) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '~' || (c == '.' && !dots_only);
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminator. The loop's unsigned
            // char keeps it at two digits; a negative char would widen to eight.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        }
    }
    return out;
}

// Built outside the coroutines (g++ 12 miscompiles braced lists of string
// literals inside a coroutine body).
CallResult make_result(bool ok, json data, std::string error) { return CallResult { ok, std::move(data), std::move(error) }; }

json account_body(const std::string& account, const std::string& password)
{
    return { { "accountId", account }, { "password", password } };
}

json demo_login(const std::string& account)
{
    return { { "accountId", account }, { "realName", PrescriptionClient::DEMO_NAME } };
}

json setting_body(const std::string& key, const std::string& date_text) { return { { "key", key }, { "exeDate", date_text } }; }

// Returns the key as it stands, whatever its JSON type, and "" for a record without one.
json key_of(const json& record) { return record.is_object() ? record.value("key", json("")) : json(""); }

} // namespace

PrescriptionClient::PrescriptionClient()
    : Node("PrescriptionClient")
    , demo_file(AppFolders::resources() / "data" / "demo_prescription.json")
{
}

PrescriptionClient::~PrescriptionClient()
{
    // Ended before the HTTP client is freed, so a coroutine that wakes during or after the release
    // already finds its observer expired.
    m_alive.end();
    m_http.reset();
}

void PrescriptionClient::on_enter()
{
    // Entering the tree again keeps the first HTTP client, address, tokens and demo flag; later
    // changes in PrescriptionStore are not picked up.
    if (m_attached)
        return;
    m_attached = true;
    m_http = std::make_unique<HttpClient>(*app(), http_settings);
    // An address set before entry wins over the stored one.
    if (!m_base_url_set)
        m_base_url = PrescriptionStore::server_url();
    m_read_token = PrescriptionStore::read_token();
    m_write_token = PrescriptionStore::write_token();
    m_demo = PrescriptionStore::demo();
    if (m_demo)
        Log::info("[PrescriptionClient] 示範模式：雲端呼叫全部本地化");
}

// Judges a reply by its outcome and body. The status number is not looked at here, so an HTTP
// error with a JSON object as its body still gives ok.
CallResult PrescriptionClient::read_reply(const HttpResult& reply)
{
    if (reply.outcome == HttpOutcome::BAD_REQUEST)
        return { false, nullptr, "request error " + outcome_number(reply.outcome) };
    if (!answered(reply))
        return { false, nullptr, "offline (" + outcome_number(reply.outcome) + ")" };
    const auto parsed = JsonFile::parse(reply.body);
    // A JSON string is a success only when it is exactly "success". Any other text fails but is
    // handed on as data as well as error; post_record() needs it there.
    if (parsed && parsed->is_string()) {
        const std::string text = parsed->get<std::string>();
        return { text == "success", text, text };
    }
    // Covers a body that is not JSON, such as a bare success with a line break after it, which
    // passes once trimmed. A JSON null lands here too and fails with the text "null".
    if (!parsed || parsed->is_null()) {
        const std::string text = trim(reply.body);
        return { text == "success", text, text };
    }
    // Any other JSON value, be it object, array, number or boolean, counts as success and is
    // passed on whole.
    return { true, *parsed, "" };
}

// The parameters are taken by value so that the coroutine frame owns them while it waits;
// references to a caller's temporaries could dangle.
Task<CallResult> PrescriptionClient::post(std::string path, json body, Token token)
{
    // Taken before the wait and kept in the frame, so it can still be asked after the client
    // itself is gone.
    const LifetimeObserver alive = m_alive.observe();
    // Without on_enter() there is no HTTP client, and a body that is not an object cannot carry
    // the token. Both end here as a request error, with nothing sent.
    if (!m_http || !body.is_object())
        co_return make_result(false, nullptr, "request error " + outcome_number(HttpOutcome::BAD_REQUEST));
    body["token"] = token == Token::READ ? m_read_token : m_write_token;
    auto request = HttpRequest::post_json(m_base_url + "/" + path, body).with_timeout(timeout_sec);
    const HttpResult reply = co_await m_http->fetch(std::move(request));
    // Must come before anything returns to the caller: that may be another method of this client,
    // which would go on with freed members.
    if (alive.expired())
        co_await Forever {};
    CallResult result = read_reply(reply);
    // The error can be a whole reply body, so the log gets at most 80 bytes of it.
    if (!result.ok)
        Log::info("[PrescriptionClient] %s: %s", path.c_str(), result.error.substr(0, 80).c_str());
    co_return result;
}

Task<CallResult> PrescriptionClient::post_record(std::string path, json record)
{
    // Copied now because the record is moved into post() below.
    const std::string key = record.is_object() && record.contains("key") && record["key"].is_string()
        ? record["key"].get<std::string>()
        : std::string();
    CallResult result = co_await post(std::move(path), std::move(record), Token::WRITE);
    // The server may confirm a record by sending back its key. For key "a1" the reply "a1" arrives
    // as a failed text and is turned into a success here; any other text stays a failure. A record
    // without a key cannot match.
    if (!result.ok && result.data.is_string() && !key.empty() && result.data.get<std::string>() == key)
        result.ok = true;
    co_return result;
}

Task<CallResult> PrescriptionClient::login_user(std::string account, std::string password)
{
    if (m_demo)
        co_return make_result(true, demo_login(account), std::string());
    co_return co_await post("api/user/login", account_body(account, password), Token::READ);
}

Task<CallResult> PrescriptionClient::login_manager(std::string account, std::string password)
{
    // Demo mode has no manager login, so this fails with "demo" where the user login succeeds.
    if (m_demo)
        co_return make_result(false, nullptr, "demo");
    co_return co_await post("api/get_manager", account_body(account, password), Token::READ);
}

Task<CallResult> PrescriptionClient::managed_users(std::string account, std::string password)
{
    co_return co_await post("api/get_managed_userinfo", account_body(account, password), Token::READ);
}

json PrescriptionClient::prescription_payload(const LoginCredential& cred)
{
    if (cred.is_manager()) {
        // The manager's own account and password sign the request, and "key" names the patient: by
        // account, or by user key when the account is empty. For a user's own login "key" is
        // empty.
        const std::string& patient = cred.user_account.empty() ? cred.user_key : cred.user_account;
        return { { "accountId", cred.account }, { "password", cred.password }, { "key", patient } };
    }
    return { { "accountId", cred.account }, { "password", cred.password }, { "key", "" } };
}

Task<CallResult> PrescriptionClient::fetch_prescription(LoginCredential cred)
{
    if (m_demo)
        co_return demo_prescription();
    const char* path = cred.is_manager() ? "api/get_manager_user_prescription" : "api/user/get_user_prescription";
    co_return co_await post(path, prescription_payload(cred), Token::READ);
}

CallResult PrescriptionClient::demo_prescription() const
{
    const auto text = Files::read_text(demo_file);
    if (!text)
        return { false, nullptr, "demo file missing" };
    const auto demo = JsonFile::parse(text.value());
    if (!demo || !demo->is_object())
        return { false, nullptr, "demo file corrupt" };
    const PrescriptionRecord cached = PrescriptionStore::load_cached_prescription(DEMO_CACHE_OWNER);
    // Not ok although nothing went wrong: the cache already holds the prescription with this key,
    // so the file's copy is not handed out again. With another key, or an empty cache, the file's
    // copy is returned.
    if (!cached.is_empty() && cached.key == PrescriptionData::parse_prescription(*demo).key)
        return { false, nullptr, "demo-cache-first" };
    return { true, *demo, "" };
}

Task<CallResult> PrescriptionClient::update_setting(std::string setting_key, std::string date_text)
{
    if (m_demo)
        co_return make_result(true, json("success"), std::string());
    co_return co_await post("api/json/update_setting", setting_body(setting_key, date_text), Token::WRITE);
}

Task<CallResult> PrescriptionClient::create_user(json record)
{
    if (m_demo)
        co_return make_result(true, key_of(record), std::string());
    co_return co_await post_record("api/json/create_new_userinfo", std::move(record));
}

Task<CallResult> PrescriptionClient::create_activity(json activity)
{
    if (m_demo)
        co_return make_result(true, key_of(activity), std::string());
    co_return co_await post_record("api/json/create_new_activity", std::move(activity));
}

Task<bool> PrescriptionClient::probe_server()
{
    if (m_demo)
        co_return true;
    const LifetimeObserver alive = m_alive.observe();
    if (!m_http)
        co_return false;
    const HttpResult reply = co_await m_http->fetch(HttpRequest::get(m_base_url + "/api/opentest").with_timeout(probe_timeout_sec));
    if (alive.expired())
        co_await Forever {};
    // Asks only whether the server can be reached, so an HTTP error also gives true.
    co_return answered(reply);
}

// Stricter than post(): the status must be 200 and the body exactly "success", with no trimming.
// No token is added to the request.
Task<CallResult> PrescriptionClient::upload_file(std::string file_name, std::string bytes)
{
    if (m_demo)
        co_return make_result(true, json("success"), std::string());
    const LifetimeObserver alive = m_alive.observe();
    if (!m_http)
        co_return make_result(false, nullptr, "request error " + outcome_number(HttpOutcome::BAD_REQUEST));
    auto request = HttpRequest::put(m_base_url + "/upload/" + path_segment(file_name), std::move(bytes), "application/octet-stream")
                       .with_timeout(upload_timeout_sec);
    const HttpResult reply = co_await m_http->fetch(std::move(request));
    if (alive.expired())
        co_await Forever {};
    if (reply.outcome == HttpOutcome::BAD_REQUEST)
        co_return make_result(false, nullptr, "request error " + outcome_number(reply.outcome));
    // The status is used only when there was an answer. "offline/http 0" therefore means that none
    // came, while "offline/http 500" is the server's own status.
    if (!answered(reply) || reply.status != 200) {
        Log::info("[PrescriptionClient] upload: offline/http %d", answered(reply) ? reply.status : 0);
        co_return make_result(false, nullptr, "offline/http " + std::to_string(answered(reply) ? reply.status : 0));
    }
    // A 200 with any other body is a failure with an empty error; the reason, if there is one, is
    // in data.
    co_return make_result(reply.body == "success", reply.body, std::string());
}

} // namespace tlw
