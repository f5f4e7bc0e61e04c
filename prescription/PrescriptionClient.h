#pragma once
// PrescriptionClient: the cloud web API of prescription mode, as a node its
// user attaches (the prescription screen for its lifetime, the upload drain
// one it keeps). Every operation is a Task on the main thread that ends in a
// CallResult, never an error raised. Requests go through an HttpClient of the
// client's own, polled by the frame loop; freeing the client cancels its open
// requests and their callers never resume.
//
// The address, the tokens and the demo switch are taken from rehab.cfg once,
// when the client is attached (a base address set before attaching wins). In
// demo mode every operation but managed_users is answered locally. No log
// line carries a password, a token or a request body.

#include "platform/HttpClient.h"
#include "prescription/LoginCredential.h"
#include "runtime/Node.h"
#include "runtime/Task.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace tlw {

// How a cloud call ended. Callers classify failures by `error`: "offline…" or
// "request error…" is no connection, exactly "token error" a refused token,
// anything else the service's refusal.
struct CallResult {
    bool ok = false;
    nlohmann::json data; // the parsed reply; null when none came
    std::string error; // "" when there is nothing to report
};

class PrescriptionClient : public Node {
public:
    static constexpr double TIMEOUT_SEC = 5.0;
    static constexpr double PROBE_TIMEOUT_SEC = 4.0;
    static constexpr double UPLOAD_TIMEOUT_SEC = 30.0;
    static constexpr const char* DEMO_NAME = "示範使用者";
    // The owner of the demo patient's cached prescription.
    static constexpr const char* DEMO_CACHE_OWNER = "user:demo";

    PrescriptionClient();
    ~PrescriptionClient() override;

    // Before attaching: the address to use instead of the configuration's.
    void set_base_url(std::string url)
    {
        m_base_url = std::move(url);
        m_base_url_set = true;
    }
    const std::string& base_url() const { return m_base_url; }
    bool is_demo() const { return m_demo; }

    // Time-outs and the demo prescription file; tests may change them.
    double timeout_sec = TIMEOUT_SEC;
    double probe_timeout_sec = PROBE_TIMEOUT_SEC;
    double upload_timeout_sec = UPLOAD_TIMEOUT_SEC;
    std::filesystem::path demo_file; // data/demo_prescription.json of the packaged resources
    // The settings of the client's HttpClient, taken when it is attached.
    HttpSettings http_settings;

    Task<CallResult> login_user(std::string account, std::string password);
    Task<CallResult> login_manager(std::string account, std::string password);
    Task<CallResult> managed_users(std::string account, std::string password);
    Task<CallResult> fetch_prescription(LoginCredential cred);
    Task<CallResult> update_setting(std::string setting_key, std::string date_text);
    Task<CallResult> create_user(nlohmann::json record);
    Task<CallResult> create_activity(nlohmann::json activity);
    // True when any HTTP answer comes from <base>/api/opentest.
    Task<bool> probe_server();
    // PUT <base>/upload/<name> (the name one path segment); ok on 200 "success".
    Task<CallResult> upload_file(std::string file_name, std::string bytes);

    // The body of the prescription query, token aside.
    static nlohmann::json prescription_payload(const LoginCredential& cred);
    // A reply body as the callers read it (see the .cpp).
    static CallResult read_reply(const HttpResult& reply);

protected:
    void on_enter() override;

private:
    enum class Token { READ, WRITE };

    Task<CallResult> post(std::string path, nlohmann::json body, Token token);
    // post() for the create operations: the record's own key back is success too.
    Task<CallResult> post_record(std::string path, nlohmann::json record);
    CallResult demo_prescription() const;

    Lifetime m_alive; // ends first when the client goes: no caller resumes after it
    std::unique_ptr<HttpClient> m_http;
    bool m_attached = false;
    bool m_base_url_set = false;
    std::string m_base_url;
    std::string m_read_token;
    std::string m_write_token;
    bool m_demo = false;
};

} // namespace tlw
