#pragma once
// CloudStandIn: the cloud web API of prescription mode, our own, for tests.
// It serves the routes the cloud client speaks on an HttpTestServer of
// 127.0.0.1, from a small JSON fixture:
//   {"token": ..., "write_token": ...,
//    "patients": [{"account", "password", "key", "name"}],
//    "therapists": [{"account", "password", "key", "name", "patients": [patient keys]}],
//    "prescriptions": {patient key: a prescription in the cloud's form}}
// It keeps what it is sent (execution dates on the stored prescriptions,
// every create request in arrival order, uploaded files by name), logs every
// request, replays scripted faults per route and can go down as a whole
// (connections refused) and come back on the same port.
//
// Replies: a login object, a patient array, {} for no prescription, the
// JSON string "success" (update_setting), the bare text "success\n"
// (create_new_userinfo), the record's own key as a JSON string
// (create_new_activity; set_create_reply changes the form), the JSON string
// "token error" for a wrong or swapped token, the bare text "fail" for a
// wrong password or an unknown record.

#include "tests/support/HttpTestServer.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tlw::test {

struct CloudRequest {
    std::string method;
    std::string path; // "/api/user/login", "/upload/<name>"
    httplib::Headers headers;
    nlohmann::json body; // the parsed JSON body; null when it is none
    std::string raw_body;
    std::string token; // the body's "token"; "" when none
    double time = 0; // seconds since the stand-in started

    std::string header(const std::string& name) const;
};

enum class CloudFault {
    FAIL, // the bare text "fail"
    TOKEN_ERROR, // the bare text "token error"
    HTML_500, // status 500 with an HTML page
    NULL_LITERAL, // the JSON literal null
    DELAY, // the normal reply, late by the fault's seconds
    CLOSE, // the connection closes before the reply is whole
};

// How the create routes say yes.
enum class CreateReply {
    KEY_JSON, // "\"<key>\""
    KEY_BARE, // <key>
    SUCCESS_JSON, // "\"success\""
    SUCCESS_BARE, // success (no line break; create_new_userinfo sends one)
};

class CloudStandIn {
public:
    using Hook = std::function<void(const CloudRequest&)>;

    explicit CloudStandIn(nlohmann::json fixture = default_fixture());
    ~CloudStandIn();
    CloudStandIn(const CloudStandIn&) = delete;
    CloudStandIn& operator=(const CloudStandIn&) = delete;

    // Patient p001 / pw1 (key UK1, a two-day prescription PX1 of three
    // settings), patient p002 / pw2 (key UK2, no prescription), therapist
    // t001 / tpw (key MK1) with both; tokens "READTOKEN", "WRITETOKEN".
    static nlohmann::json default_fixture();

    std::string base_url() const; // "http://127.0.0.1:<port>"
    std::string refused_url() const; // a port where every connection is refused
    const std::string& read_token() const { return m_read_token; }
    const std::string& write_token() const { return m_write_token; }

    // The next `count` replies of a route ("api/json/create_new_activity",
    // "upload") replaced by the fault.
    void fault(const std::string& route, CloudFault fault, int count = 1, double delay_seconds = 0);
    // The next `count` replies of a route replaced by this one.
    void script(const std::string& route, int status, std::string body, std::string content_type = "text/plain", int count = 1);
    void set_create_reply(CreateReply reply);

    // A whole outage: connections refused until come_back().
    void go_down();
    void come_back();
    // The outage begins right after the next request to `route` was answered.
    void go_down_after(const std::string& route);
    // Called on the server's thread for every request to `route`, after its reply was made.
    void on_request(const std::string& route, Hook hook);

    // What it keeps.
    std::vector<CloudRequest> requests() const;
    std::vector<CloudRequest> requests_to(const std::string& route) const;
    std::vector<nlohmann::json> created_users() const;
    std::vector<nlohmann::json> created_activities() const; // arrival order, duplicates kept
    std::vector<nlohmann::json> activities_with_key(const std::string& key) const;
    std::map<std::string, std::string> uploads() const; // file name -> bytes
    nlohmann::json prescription_of(const std::string& patient_key) const;

private:
    struct Scripted {
        CloudFault fault = CloudFault::FAIL;
        bool custom = false;
        int status = 200;
        std::string body;
        std::string content_type;
        double delay = 0;
    };

    void serve(const std::string& route, const httplib::Request& request, httplib::Response& response);
    void answer(const std::string& route, const CloudRequest& request, httplib::Response& response);
    void answer_json(const std::string& route, const CloudRequest& request, httplib::Response& response);
    nlohmann::json find_person(const char* list, const nlohmann::json& body) const;
    void control_loop();

    std::unique_ptr<HttpTestServer> m_server = std::make_unique<HttpTestServer>(); // stopped first when the stand-in goes
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::string m_read_token;
    std::string m_write_token;

    mutable std::mutex m_mutex;
    nlohmann::json m_fixture;
    CreateReply m_create_reply = CreateReply::KEY_JSON;
    std::map<std::string, std::deque<Scripted>> m_scripts;
    std::map<std::string, std::vector<Hook>> m_hooks;
    std::vector<CloudRequest> m_requests;
    std::vector<nlohmann::json> m_users;
    std::vector<nlohmann::json> m_activities;
    std::map<std::string, std::string> m_uploads;

    std::mutex m_outage_mutex; // one outage change at a time
    std::string m_down_after;
    bool m_down_requested = false;
    bool m_quitting = false;
    std::condition_variable m_control_changed;
    std::thread m_control;
};

} // namespace tlw::test
