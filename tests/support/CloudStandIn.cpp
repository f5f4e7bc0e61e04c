/*
 * Answers the cloud routes from a JSON fixture in memory and lets a test spoil replies or take the
 * server down. A request enters serve(), which logs it and takes at most one scripted reply from
 * the route's queue; with none, or after a DELAY, answer() checks the token and answer_json()
 * works on the fixture. Hooks run next, then a pending go_down_after() is passed to the control
 * thread. Handlers run on the server's threads while tests call from their own, so m_mutex guards
 * the log, scripts, fixture and kept records, and m_outage_mutex serialises stopping and resuming.
 */
#include "tests/support/CloudStandIn.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace tlw::test {

namespace {

using nlohmann::json;

// Written without the leading slash: the constructor adds it for the server, while scripts, hooks
// and the comparisons in answer_json() use this bare form as the key.
constexpr const char* JSON_ROUTES[] = {
    "api/user/login",
    "api/get_manager",
    "api/get_managed_userinfo",
    "api/get_manager_user_prescription",
    "api/user/get_user_prescription",
    "api/json/update_setting",
    "api/json/create_new_userinfo",
    "api/json/create_new_activity",
};

// rfind with position 0 is a prefix test: "api/json/update_setting" passes and needs the write
// token, "api/get_manager" does not and needs the read token.
bool is_write_route(const std::string& route) { return route.rfind("api/json/", 0) == 0; }

// Gives "" for a missing field and for one that is not a string, so a number sent as a key is
// treated like no key. The body must be an object or null for the lookup to find nothing quietly.
std::string text_of(const json& body, const char* key)
{
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Refusals such as "fail" also go out with status 200, so a client has to tell success from
// failure by the body.
void reply_text(httplib::Response& response, const std::string& text, const char* type = "text/plain")
{
    response.status = 200;
    response.set_content(text, type);
}

// dump() puts quotes around a string, which is what separates the JSON reply "success" from the
// bare text sent by reply_text().
void reply_json(httplib::Response& response, const json& value) { reply_text(response, value.dump(), "application/json"); }

} // namespace

// httplib::Headers compares names without regard to case, so "content-type" finds "Content-Type".
// A missing header and an empty one both give "".
std::string CloudRequest::header(const std::string& name) const
{
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// S1 and S2 share trainingDateIndex 0 and S3 has 1, which gives two training days. UK2 is left out
// of the prescriptions on purpose of the lookup: asking for it yields an empty object, not a
// failure.
json CloudStandIn::default_fixture()
{
    return json::parse(R"({
        "token": "READTOKEN",
        "write_token": "WRITETOKEN",
        "patients": [
            {"account": "p001", "password": "pw1", "key": "UK1", "name": "王小明"},
            {"account": "p002", "password": "pw2", "key": "UK2", "name": "李小華"}
        ],
        "therapists": [
            {"account": "t001", "password": "tpw", "key": "MK1", "name": "陳治療師", "patients": ["UK1", "UK2"]}
        ],
        "prescriptions": {
            "UK1": {
                "key": "PX1", "days": 14, "releaseDate": "2026-07-20T08:00:00+08:00",
                "userKey": "UK1", "managerKey": "MK1",
                "settingList": [
                    {"key": "S1", "contentKey": "03Lantern", "trainingLifeTime": 60, "difficulty": 1,
                     "targetJoints": 12, "trainingDateIndex": 0, "exeDate": "00010101-000000"},
                    {"key": "S2", "contentKey": "10CloudSquat", "trainingLifeTime": 90, "difficulty": 2,
                     "trainingDateIndex": 0, "exeDate": "00010101-000000"},
                    {"key": "S3", "contentKey": "08TeaLift", "trainingLifeTime": 60, "difficulty": 1,
                     "trainingDateIndex": 1, "exeDate": "00010101-000000"}
                ]
            }
        }
    })");
}

// The tokens are read before the fixture is moved from. Members initialise in the order the class
// declares them, so m_read_token and m_write_token must stay declared above m_fixture.
CloudStandIn::CloudStandIn(json fixture)
    : m_read_token(fixture.value("token", ""))
    , m_write_token(fixture.value("write_token", ""))
    , m_fixture(std::move(fixture))
{
    // Each handler holds its own std::string copy of the route, which serve() uses as the key for
    // scripts and hooks.
    for (const char* route : JSON_ROUTES)
        m_server->route("POST", std::string("/") + route,
            [this, route = std::string(route)](const httplib::Request& q, httplib::Response& r) { serve(route, q, r); });
    m_server->route("GET", "/api/opentest", [this](const httplib::Request& q, httplib::Response& r) { serve("api/opentest", q, r); });
    // All uploads share the one key "upload" whatever the file name, so a fault on "upload" hits
    // the next file sent.
    m_server->route_prefix("PUT", "/upload/", [this](const httplib::Request& q, httplib::Response& r) { serve("upload", q, r); });
    m_control = std::thread([this] { control_loop(); });
}

CloudStandIn::~CloudStandIn()
{
    {
        // m_quitting is set before the server is torn down, because a reply sleeping in a DELAY
        // fault waits on it; otherwise the reset below would have to sit out the whole delay.
        std::lock_guard lock(m_mutex);
        m_quitting = true;
    }
    m_control_changed.notify_all();
    {
        std::lock_guard outage(m_outage_mutex);
        m_server.reset(); // waits for the replies under way, which read the state below
    }
    m_control.join();
}

std::string CloudStandIn::base_url() const { return m_server->url(""); }

std::string CloudStandIn::refused_url() const { return m_server->refused_url(""); }

// Faults and script() replies share one queue per route, used in the order added: two FAILs
// followed by one script() spoil requests one and two, the third gets the scripted reply and the
// fourth the normal one. delay_seconds matters for DELAY only, and a count of 0 adds nothing.
void CloudStandIn::fault(const std::string& route, CloudFault fault, int count, double delay_seconds)
{
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < count; ++i)
        m_scripts[route].push_back({ fault, false, 200, "", "", delay_seconds });
}

// Sets custom, so serve() sends the status and body as given and ignores the fault field.
void CloudStandIn::script(const std::string& route, int status, std::string body, std::string content_type, int count)
{
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < count; ++i)
        m_scripts[route].push_back({ CloudFault::FAIL, true, status, body, content_type, 0 });
}

void CloudStandIn::set_create_reply(CreateReply reply)
{
    std::lock_guard lock(m_mutex);
    m_create_reply = reply;
}

void CloudStandIn::go_down()
{
    std::lock_guard lock(m_outage_mutex);
    m_server->stop_listening();
}

void CloudStandIn::come_back()
{
    std::lock_guard lock(m_outage_mutex);
    m_server->resume_listening();
}

// Holds a single route: a second call before the outage replaces the first. It fires once, as
// serve() clears it, and a faulted or scripted reply counts as an answer too.
void CloudStandIn::go_down_after(const std::string& route)
{
    std::lock_guard lock(m_mutex);
    m_down_after = route;
}

// Hooks add up and run in the order added. serve() copies the list when a request arrives, so a
// hook added during a reply first runs for the next request.
void CloudStandIn::on_request(const std::string& route, Hook hook)
{
    std::lock_guard lock(m_mutex);
    m_hooks[route].push_back(std::move(hook));
}

// Stopping the server waits for the replies under way, so a handler cannot do it itself without
// waiting for its own end. serve() therefore sets m_down_requested and this thread makes the call.
void CloudStandIn::control_loop()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_control_changed.wait(lock, [this] { return m_quitting || m_down_requested; });
        // Quitting is looked at first, so an outage still pending at destruction is dropped.
        if (m_quitting)
            return;
        m_down_requested = false;
        // m_mutex is released for the call because replies still being finished need it; holding
        // it would leave them and go_down() waiting for each other.
        lock.unlock();
        go_down(); // the reply that asked for it is finished first
        lock.lock();
    }
}

void CloudStandIn::serve(const std::string& route, const httplib::Request& request, httplib::Response& response)
{
    CloudRequest logged;
    logged.method = request.method;
    logged.path = request.path;
    logged.headers = request.headers;
    logged.raw_body = request.body;
    // With exceptions turned off, text that is not JSON gives a discarded value, turned into null
    // below. An upload's bytes or an empty body thus leave body null and the token empty.
    logged.body = json::parse(request.body, nullptr, false);
    if (logged.body.is_discarded())
        logged.body = nullptr;
    logged.token = logged.body.is_object() ? text_of(logged.body, "token") : std::string();
    logged.time = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();

    std::optional<Scripted> scripted;
    std::vector<Hook> hooks;
    {
        std::lock_guard lock(m_mutex);
        // Logged before any fault is applied, so requests that are refused, delayed or cut off
        // appear in requests() as well.
        m_requests.push_back(logged);
        auto& queue = m_scripts[route];
        if (!queue.empty()) {
            // The entry is copied out and removed under the lock, so two requests arriving
            // together cannot use up the same one.
            scripted = queue.front();
            queue.pop_front();
        }
        hooks = m_hooks[route];
    }

    bool answered = false;
    if (scripted && scripted->custom) {
        response.status = scripted->status;
        response.set_content(scripted->body, scripted->content_type);
        answered = true;
    } else if (scripted) {
        switch (scripted->fault) {
        case CloudFault::FAIL: reply_text(response, "fail"); answered = true; break;
        case CloudFault::TOKEN_ERROR: reply_text(response, "token error"); answered = true; break;
        case CloudFault::HTML_500:
            response.status = 500;
            response.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
            answered = true;
            break;
        case CloudFault::NULL_LITERAL: reply_text(response, "null", "application/json"); answered = true; break;
        case CloudFault::DELAY: {
            // wait_for releases m_mutex while it sleeps, so other requests go on being served.
            // answered stays false, which lets the normal reply follow the delay.
            std::unique_lock lock(m_mutex);
            m_control_changed.wait_for(lock, std::chrono::duration<double>(scripted->delay), [this] { return m_quitting; });
            break;
        }
        case CloudFault::CLOSE:
            // Announces 64 bytes and then has the provider return false, so httplib gives up with
            // the headers out and the body short.
            response.set_content_provider(64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
            answered = true;
            break;
        }
    }
    if (!answered)
        answer(route, logged, response);

    // Hooks run with m_mutex free, so they can call requests() or fault(), which lock it
    // themselves; the mutex is not recursive.
    for (const auto& hook : hooks)
        hook(logged);
    {
        std::lock_guard lock(m_mutex);
        // Checked after the reply and the hooks, so a hook that calls go_down_after() for this
        // same route makes the outage follow this very request.
        if (!m_down_after.empty() && m_down_after == route) {
            m_down_after.clear();
            m_down_requested = true;
            m_control_changed.notify_all();
        }
    }
}

void CloudStandIn::answer(const std::string& route, const CloudRequest& request, httplib::Response& response)
{
    if (route == "api/opentest") {
        reply_text(response, "ok");
        return;
    }
    // Handled before the JSON and token checks, since a file's bytes are not a JSON object and no
    // token is asked of an upload. "/upload/a.bin" is stored as "a.bin", and a second upload of
    // that name replaces the first.
    if (route == "upload") {
        const std::string name = request.path.substr(std::string("/upload/").size());
        std::lock_guard lock(m_mutex);
        m_uploads[name] = request.raw_body;
        reply_text(response, "success");
        return;
    }
    if (!request.body.is_object()) {
        reply_text(response, "fail");
        return;
    }
    // A swapped token fails like a wrong one: the read token sent to "api/json/update_setting" is
    // compared with the write token. This comes before any password check.
    const std::string& expected = is_write_route(route) ? m_write_token : m_read_token;
    if (request.token != expected) {
        reply_json(response, "token error");
        return;
    }
    answer_json(route, request, response);
}

// Reads m_fixture without locking, so the caller must hold m_mutex, as answer_json() does. Returns
// a copy of the entry, or JSON null when account and password do not match together.
json CloudStandIn::find_person(const char* list, const json& body) const
{
    const std::string account = text_of(body, "accountId");
    const std::string password = text_of(body, "password");
    for (const auto& person : m_fixture.value(list, json::array()))
        if (person.value("account", "") == account && person.value("password", "") == password)
            return person;
    return nullptr;
}

void CloudStandIn::answer_json(const std::string& route, const CloudRequest& request, httplib::Response& response)
{
    const json& body = request.body;
    // Held for the whole answer, so a login lookup, a date update and a stored record each happen
    // as one step for other threads. Nothing called from here may lock m_mutex again.
    std::lock_guard lock(m_mutex);
    const json prescriptions = m_fixture.value("prescriptions", json::object());
    auto prescription_for = [&](const std::string& patient_key) {
        return prescriptions.contains(patient_key) ? prescriptions[patient_key] : json::object();
    };

    if (route == "api/user/login" || route == "api/get_manager") {
        const json person = find_person(route == "api/user/login" ? "patients" : "therapists", body);
        if (person.is_null())
            return reply_text(response, "fail");
        return reply_json(response, { { "accountId", person["account"] }, { "key", person["key"] }, { "realName", person["name"] } });
    }
    if (route == "api/get_managed_userinfo") {
        const json therapist = find_person("therapists", body);
        if (therapist.is_null())
            return reply_text(response, "fail");
        json list = json::array();
        // The outer loop follows the therapist's own list, so the reply keeps that order, and a
        // key with no matching patient is left out. For t001 it gives UK1, then UK2.
        for (const auto& key : therapist.value("patients", json::array()))
            for (const auto& patient : m_fixture.value("patients", json::array()))
                if (patient.value("key", "") == key)
                    list.push_back({ { "accountId", patient["account"] }, { "key", patient["key"] }, { "realName", patient["name"] } });
        return reply_json(response, list);
    }
    if (route == "api/user/get_user_prescription") {
        const json patient = find_person("patients", body);
        if (patient.is_null())
            return reply_text(response, "fail");
        return reply_json(response, prescription_for(patient.value("key", "")));
    }
    if (route == "api/get_manager_user_prescription") {
        const json therapist = find_person("therapists", body);
        if (therapist.is_null())
            return reply_text(response, "fail");
        const std::string wanted = text_of(body, "key");
        for (const auto& patient : m_fixture.value("patients", json::array())) {
            const std::string key = patient.value("key", "");
            // The patient can be named by account or by key: "p001" and "UK1" both lead to PX1.
            if (patient.value("account", "") != wanted && key != wanted)
                continue;
            const auto mine = therapist.value("patients", json::array());
            // An existing patient who is not on this therapist's list gets the same "fail" as an
            // unknown one.
            if (std::find(mine.begin(), mine.end(), key) == mine.end())
                return reply_text(response, "fail");
            return reply_json(response, prescription_for(key));
        }
        return reply_text(response, "fail");
    }
    if (route == "api/json/update_setting") {
        const std::string key = text_of(body, "key");
        // Setting keys are searched across all patients, and the first match is changed in
        // m_fixture itself, so later prescription replies and prescription_of() show the new date.
        for (auto& [patient, prescription] : m_fixture["prescriptions"].items())
            for (auto& setting : prescription["settingList"])
                if (setting.value("key", "") == key) {
                    setting["exeDate"] = text_of(body, "exeDate");
                    return reply_json(response, "success");
                }
        return reply_text(response, "fail");
    }
    // The create routes.
    json record = body;
    // The token is dropped before storing, so created_users() and created_activities() return the
    // record without it.
    record.erase("token");
    const std::string key = text_of(record, "key");
    // A record without a key is refused and not stored. One whose key was seen before is stored
    // again, which lets a test count repeated sends.
    if (key.empty())
        return reply_text(response, "fail");
    (route == "api/json/create_new_userinfo" ? m_users : m_activities).push_back(record);
    // Returns before the switch, so set_create_reply() has no effect on new users.
    if (route == "api/json/create_new_userinfo")
        return reply_text(response, "success\n");
    switch (m_create_reply) {
    case CreateReply::KEY_JSON: return reply_json(response, key);
    case CreateReply::KEY_BARE: return reply_text(response, key);
    case CreateReply::SUCCESS_JSON: return reply_json(response, "success");
    case CreateReply::SUCCESS_BARE: return reply_text(response, "success");
    }
}

std::vector<CloudRequest> CloudStandIn::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Works on the copy requests() returns and takes no lock of its own. The route is given without
// its slash: "api/user/login" matches the path "/api/user/login", and "upload" matches by prefix
// because the file name follows.
std::vector<CloudRequest> CloudStandIn::requests_to(const std::string& route) const
{
    std::vector<CloudRequest> matching;
    for (auto& request : requests())
        if (request.path == "/" + route || (route == "upload" && request.path.rfind("/upload/", 0) == 0))
            matching.push_back(request);
    return matching;
}

std::vector<json> CloudStandIn::created_users() const
{
    std::lock_guard lock(m_mutex);
    return m_users;
}

std::vector<json> CloudStandIn::created_activities() const
{
    std::lock_guard lock(m_mutex);
    return m_activities;
}

// Must not lock m_mutex here, since created_activities() already does.
std::vector<json> CloudStandIn::activities_with_key(const std::string& key) const
{
    std::vector<json> matching;
    for (auto& activity : created_activities())
        if (activity.value("key", "") == key)
            matching.push_back(activity);
    return matching;
}

std::map<std::string, std::string> CloudStandIn::uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

// Returns a copy of the current state, with the dates written by update_setting, or an empty
// object for a patient without a prescription.
json CloudStandIn::prescription_of(const std::string& patient_key) const
{
    std::lock_guard lock(m_mutex);
    const json prescriptions = m_fixture.value("prescriptions", json::object());
    return prescriptions.contains(patient_key) ? prescriptions[patient_key] : json::object();
}

} // namespace tlw::test
