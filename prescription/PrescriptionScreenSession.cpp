// PrescriptionScreen: who is logged in. The login press for both identities,
// the therapist's guest patient, the credential kept for the app's run, the
// role's rights on the toolbar, and the start of fetching.

#include "prescription/PrescriptionScreen.h"

#include "prescription/PrescriptionStore.h"
#include "prescription/PrescriptionText.h"
#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "runtime/Log.h"
#include "shell/GS.h"
#include "shell/Toolbar.h"

namespace tlw {

namespace {

// Carries a login from the button press to the fetch. A patient goes straight on to _after_login,
// while a therapist first passes through _enter_pick and reaches _after_login only once a patient
// is pressed. Everything downstream reads the shared cred, which is filled completely before the
// next step starts. _fetch_and_ready then copies it into GS, for the session and for the cloud
// keys.
bool begins(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// The login reply's name trimmed, else the account.
std::string shown_name(const nlohmann::json& reply, const std::string& account)
{
    std::string name = PrescriptionText::trimmed(PrescriptionText::field(reply, "realName"));
    return name.empty() ? account : name;
}

} // namespace

Task<void> PrescriptionScreen::_on_login_pressed()
{
    // The account is trimmed but the password is taken as typed, since blanks may belong to it. A
    // blank account ends the press without a message or a call.
    const std::string account = PrescriptionText::trimmed(account_edit->text());
    const std::string password = password_edit->text();
    if (account.empty())
        co_return;
    set_status(T("login/logining", "登入中……"));
    CallResult reply;
    if (login_role == "manager") {
        reply = co_await client->login_manager(account, password);
        if (reply.ok) {
            // Reset before filling, so that no field of an earlier login survives, such as a
            // patient's key in a therapist's credential.
            cred = {};
            cred.role = "manager";
            cred.account = account;
            cred.password = password;
            cred.manager_key = PrescriptionText::field(reply.data, "key");
            cred.user_name = shown_name(reply.data, account);
            // Runs beside the pick rather than before it: the list need not wait for the guest
            // patient, and a failure there does not stop the login.
            start(_ensure_nulluser(account, password, cred.user_name));
            co_await _enter_pick();
            co_return;
        }
    } else {
        reply = co_await client->login_user(account, password);
        if (reply.ok) {
            cred = {};
            cred.role = "user";
            cred.account = account;
            cred.password = password;
            cred.user_key = PrescriptionText::field(reply.data, "key");
            cred.user_name = shown_name(reply.data, account);
            start(_after_login());
            co_return;
        }
    }
    // Both roles end here on failure. The network errors are matched by their beginning, so an
    // error "offline: timeout" counts too, while "token error" must match exactly; whatever
    // remains is shown as a wrong account or password.
    if (begins(reply.error, "offline") || begins(reply.error, "request error")) {
        set_status(T("login/net_fail", "連不到伺服器——請確認平板已連上 Wi-Fi 後再試"));
        start(_check_net());
    } else if (reply.error == "token error") {
        set_status(T("login/token_fail", "伺服器版本不符，請聯絡工程人員"));
    } else {
        set_status(T("login/login_fail", "帳號或密碼錯誤，請重新輸入"));
    }
}

Task<void> PrescriptionScreen::_ensure_nulluser(std::string account, std::string password, std::string name)
{
    nlohmann::json record = {
        { "key", NULLUSER_PREFIX + account },
        { "accountId", account + "u" },
        { "password", password + GUEST_PASSWORD_SUFFIX },
        { "realName", name + " - Guest" },
        { "registerTime", PrescriptionText::date_time(m_setup.clock.local()) },
    };
    const CallResult made = co_await client->create_user(std::move(record));
    Log::info("[Prescription] nulluser 確保：%s", made.ok ? "建立" : "已存在/略過");
}

LoginCredential PrescriptionScreen::_session_credentials() const
{
    const GS* gs = app() ? app()->service<GS>() : nullptr;
    // The credential of the running app comes first, and the stored one is read only when there is
    // none. An empty object counts as none, which is what _remember_session writes for an empty
    // cred.
    if (gs && gs->session_cred.is_object() && !gs->session_cred.empty())
        return LoginCredential::from_json(gs->session_cred);
    return PrescriptionStore::load_credentials(m_setup.clock);
}

void PrescriptionScreen::_remember_session()
{
    if (GS* gs = app()->service<GS>())
        gs->session_cred = cred.is_empty() ? nlohmann::json::object() : cred.to_json();
}

bool PrescriptionScreen::_is_admin() const { return cred.role == "manager"; }

void PrescriptionScreen::_apply_role_permissions()
{
    if (Toolbar* toolbar = app()->service<Toolbar>())
        toolbar->set_prescription_admin(_is_admin());
    // The lobby item depends on the role, so the panel is rebuilt along with the toolbar's rights.
    _rebuild_options_panel();
}

Task<void> PrescriptionScreen::_after_login()
{
    // For a therapist this runs after the pick, so the saved credential already includes the
    // chosen patient.
    if (remember_on)
        PrescriptionStore::save_credentials(cred, PrescriptionStore::DEFAULT_DAYS, m_setup.clock);
    _apply_role_permissions();
    co_await _fetch_and_ready();
}

Task<void> PrescriptionScreen::_fetch_and_ready()
{
    _show(State::FETCH);
    _remember_session();
    GS* gs = app()->service<GS>();
    // After a pick user_name is the patient's, so the greeting and GS show the patient rather than
    // the therapist.
    std::string name = PrescriptionText::trimmed(cred.user_name.empty() ? cred.account : cred.user_name);
    if (gs) {
        // Set before the fetch is awaited, so whatever reads GS meanwhile already finds this
        // login's name and keys.
        gs->user_name = name;
        gs->cloud_user_key = cred.user_key;
        gs->cloud_manager_key = cred.manager_key;
    }
    std::string title = T("prescription/welcome_prefix", "您好，") + name;
    if (demo())
        title += T("prescription/demo_suffix", "（示範模式）");
    set_title(title);
    co_await _fetch_prescription();
}

} // namespace tlw
