// PrescriptionScreen: boot with the healing of saved credentials, the entry
// of the login box with its prefill, and the network check.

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

// Settles who is using the device before anything is fetched: the session or saved credentials
// first, then the demo user, and failing both the login box. Credentials that lack keys are
// completed on the way.
Task<void> PrescriptionScreen::_enter_boot()
{
    _show(State::BOOT);
    set_title(T("prescription/title", "復健訓練"));
    set_status(T("prescription/logging_in", "登入中…"));
    const GS* gs = app()->service<GS>();
    // Read before the credentials are fetched. A missing GS, or a session that is not an object or
    // is empty, means that they come from the device; _heal_credentials writes its result back
    // only in that case.
    m_cred_from_saved = !gs || !gs->session_cred.is_object() || gs->session_cred.empty();
    cred = _session_credentials();
    _apply_role_permissions();
    const bool demo_mode = PrescriptionStore::demo();
    // Comes ahead of the login check, so a demo run without credentials gets a stored user and
    // goes on. Existing credentials are kept even in demo mode.
    if (cred.is_empty() && demo_mode) {
        cred = {};
        cred.role = "user";
        cred.account = "demo";
        cred.password = "";
        cred.user_name = PrescriptionClient::DEMO_NAME;
        PrescriptionStore::save_credentials(cred, PrescriptionStore::DEFAULT_DAYS, m_setup.clock);
    }
    if (cred.is_empty()) {
        _enter_login();
        co_return;
    }
    // Healing asks the server to log in again, which the demo user skips.
    if (!demo_mode)
        co_await _heal_credentials();
    // The login box shown meanwhile (the screenshot tour's) stays: nobody is fetched behind it.
    if (state != State::BOOT)
        co_return;
    co_await _fetch_and_ready();
}

// Fills in keys that the credentials lack by repeating the login with the stored account and
// password. Complete credentials cost no call, and a failed user login leaves them as they were.
Task<void> PrescriptionScreen::_heal_credentials()
{
    // Copies, because cred is a member and can be replaced while a call is suspended.
    const std::string account = cred.account;
    const std::string password = cred.password;
    if (!cred.is_manager()) {
        if (!cred.user_key.empty())
            co_return;
        const CallResult login = co_await client->login_user(account, password);
        if (!login.ok || !login.data.is_object())
            co_return;
        cred.user_key = PrescriptionText::field(login.data, "key");
        // A login kept only for this run is healed in memory, never written to the device.
        if (m_cred_from_saved)
            PrescriptionStore::save_credentials(cred, PrescriptionStore::DEFAULT_DAYS, m_setup.clock);
        Log::info("[Prescription] 憑證補鍵：user_key 已回填");
        co_return;
    }
    const bool need_manager_key = cred.manager_key.empty();
    // A missing account counts only when a patient key is there to look it up by. A manager with a
    // key and no patient chosen yet needs nothing and returns below.
    const bool need_user_account = cred.user_account.empty() && !cred.user_key.empty();
    if (!need_manager_key && !need_user_account)
        co_return;
    if (need_manager_key) {
        const CallResult login = co_await client->login_manager(account, password);
        if (login.ok && login.data.is_object()) {
            cred.manager_key = PrescriptionText::field(login.data, "key");
            std::string name = PrescriptionText::trimmed(PrescriptionText::field(login.data, "realName"));
            // Started and not awaited, so the healing goes on without it. A blank real name falls
            // back to the account.
            start(_ensure_nulluser(account, password, name.empty() ? account : name));
        }
    }
    const CallResult users = co_await client->managed_users(account, password);
    // Only a present key can name a patient: an empty one would match any patient missing that field.
    if (users.ok && users.data.is_array() && !cred.user_key.empty()) {
        for (const auto& item : users.data) {
            const PatientRecord patient = PatientRecord::from_json(item);
            // The stored key may hold either identifier. If it is "A7" and a patient has account
            // id "A7" and key "K9", user_key becomes "K9" and user_account "A7".
            if (patient.account_id == cred.user_key || patient.key == cred.user_key) {
                cred.user_key = patient.key;
                cred.user_account = patient.account_id;
                break;
            }
        }
    }
    if (m_cred_from_saved)
        PrescriptionStore::save_credentials(cred, PrescriptionStore::DEFAULT_DAYS, m_setup.clock);
    Log::info("[Prescription] 憑證補鍵：manager_key/user_key/user_account 已回填");
}

void PrescriptionScreen::_enter_login()
{
    // With the session emptied, a later boot counts its credentials as coming from the device.
    if (GS* gs = app()->service<GS>())
        gs->session_cred = nlohmann::json::object();
    _hide_finish_dialog();
    _close_options();
    if (Toolbar* toolbar = app()->service<Toolbar>())
        toolbar->set_prescription_done(false);
    _apply_role_permissions();
    _show(State::LOGIN);
    std::string title = T("prescription/title", "復健訓練");
    if (demo())
        title += T("prescription/demo_suffix", "（示範模式）");
    set_title(title);
    set_status("");
    _prefill_login();
    _apply_identity();
    // Started after _show, since the check drops its result unless the state is LOGIN.
    start(_check_net());
}

void PrescriptionScreen::_prefill_login()
{
    if (_login_prefilled)
        return;
    // Set before loading, even if nothing is found, so the prefill happens once per screen and a
    // later return to the login box does not overwrite what was typed.
    _login_prefilled = true;
    const LoginCredential saved = PrescriptionStore::load_credentials(m_setup.clock);
    if (saved.is_empty())
        return;
    const std::string role = saved.is_manager() ? "manager" : "user";
    // The pair is kept under its own role. When the box shows the other identity, the fields stay
    // untouched and _switch_identity fills them in on the change.
    role_fields[role] = { saved.account, saved.password };
    if (role == login_role && account_edit && password_edit) {
        account_edit->set_text(saved.account);
        password_edit->set_text(saved.password);
    }
}

Task<void> PrescriptionScreen::_check_net()
{
    const bool up = co_await client->probe_server();
    // The box can be left while the probe runs, and the banner must not change then.
    if (state != State::LOGIN || !net_banner)
        co_return;
    net_banner->set_visible(!up);
    if (!up)
        net_label->set_text(T("login/net_down", "沒有網路連線——請至平板「設定 → Wi-Fi」連上網路"));
}

} // namespace tlw
