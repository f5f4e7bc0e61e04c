// The prescription screen's login press for both identities, the guest
// patient a therapist login makes sure of, and the credential kept for the run.

#include "runtime/Log.h"
#include "tests/prescription/ScreenRig.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;
using State = PrescriptionScreen::State;

namespace {

// The secret is looked for inside each captured line, not as a whole line. Without any lines the
// result is true, so the capture has to exist before the action under test. An empty secret is
// found in every line.
bool no_line_holds(const LogCapture& log, const std::string& secret)
{
    for (const auto& line : log.lines())
        if (line.find(secret) != std::string::npos)
            return false;
    return true;
}

} // namespace

TEST(PrescriptionScreenLogin, AnAcceptedPatientFetchesAndIsSavedOnlyWithRememberOn)
{
    for (const bool remember : { true, false }) {
        SCOPED_TRACE(remember ? "remember on" : "remember off");
        // Each pass has its own rig, so the file saved with remember on cannot be found by the
        // pass with it off.
        ScreenRig rig;
        auto& screen = rig.open();
        ASSERT_TRUE(rig.reach(State::LOGIN));
        EXPECT_TRUE(screen.remember_on) << "on at creation";
        if (!remember) {
            rig.press(*screen.remember_toggle);
            EXPECT_FALSE(screen.remember_on);
            EXPECT_FALSE(screen.remember_toggle->is_on());
        }
        LogCapture log;
        // The blanks around the account are deliberate input: the credential must hold "p001"
        // without them.
        rig.login("  p001 ", "pw1");
        ASSERT_TRUE(rig.reach(State::FETCH));
        EXPECT_EQ(screen.cred.account, "p001") << "trimmed";
        EXPECT_EQ(screen.cred.user_key, "UK1");
        EXPECT_EQ(screen.cred.user_name, "王小明");
        EXPECT_EQ(rig.title(), "您好，王小明");
        EXPECT_EQ(LoginCredential::from_json(rig.gs->session_cred).user_key, "UK1") << "kept for the run either way";
        // The login file exists only with remember on, while the run's credential above is kept in
        // both passes. This keeps the two kinds of storage apart.
        EXPECT_EQ(rig.exists("rehab_auth.dat"), remember);
        if (remember) {
            EXPECT_EQ(rig.saved_login().account, "p001");
        }
        EXPECT_FALSE(rig.toolbar->prescription_admin);
        EXPECT_TRUE(no_line_holds(log, "pw1"));
    }
}

TEST(PrescriptionScreenLogin, AnAcceptedTherapistMakesSureOfTheGuestPatientAndPicks)
{
    ScreenRig rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    rig.press(*screen.switch_button);
    ASSERT_EQ(screen.login_role, "manager");
    LogCapture log;
    rig.login("t001", "tpw");
    ASSERT_TRUE(rig.reach(State::PICK));
    // Reaching PICK is not enough, because the status gets its count only when the patient list
    // has arrived. Waiting for the start of the count avoids reading the line too early.
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.status().find("（共") != std::string::npos; }));
    EXPECT_EQ(rig.status(), "請選擇病患（共 2 位）");
    // The guest patient is created by a request of its own, so the test waits for it before
    // reading the users; the list could still be empty otherwise.
    ASSERT_TRUE(rig.requests_reach("api/json/create_new_userinfo", 1));
    const auto users = rig.cloud.created_users();
    ASSERT_EQ(users.size(), 1u);
    // The guest is derived from the therapist: account t001 gives the key NULLUSER_t001 and the
    // account t001u, and the real name gets " - Guest" behind it.
    EXPECT_EQ(users[0]["key"], "NULLUSER_t001");
    EXPECT_EQ(users[0]["accountId"], "t001u");
    EXPECT_EQ(users[0]["realName"], "陳治療師 - Guest");
    EXPECT_EQ(users[0]["registerTime"], "2026-08-01 10:30:00");
    EXPECT_EQ(users[0]["password"], std::string("tpw") + PrescriptionScreen::GUEST_PASSWORD_SUFFIX);
    // The wait uses the part of the message common to both outcomes. A wrong outcome then fails at
    // the next check instead of running into the time limit.
    ASSERT_TRUE(pump_until(rig.h, [&] { return log.contains("[Prescription] nulluser 確保："); }));
    EXPECT_TRUE(log.contains("[Prescription] nulluser 確保：建立"));
    EXPECT_EQ(screen.cred.role, "manager");
    EXPECT_EQ(screen.cred.manager_key, "MK1");
    // No patient has been picked yet, so user_name holds the therapist's own name here.
    EXPECT_EQ(screen.cred.user_name, "陳治療師");
    EXPECT_TRUE(rig.toolbar->prescription_admin);
    EXPECT_FALSE(rig.exists("rehab_auth.dat")) << "nothing is saved before the pick";
    EXPECT_TRUE(no_line_holds(log, "tpw"));
}

TEST(PrescriptionScreenLogin, ARefusedGuestPatientIsOnlyLogged)
{
    ScreenRig rig;
    // Only the creation of the guest fails; the therapist's login itself is accepted. The screen
    // must therefore log the refusal and still go on to the pick.
    rig.cloud.fault("api/json/create_new_userinfo", CloudFault::FAIL);
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    rig.press(*screen.switch_button);
    LogCapture log;
    rig.login("t001", "tpw");
    ASSERT_TRUE(pump_until(rig.h, [&] { return log.contains("[Prescription] nulluser 確保："); }));
    EXPECT_TRUE(log.contains("[Prescription] nulluser 確保：已存在/略過"));
    EXPECT_TRUE(rig.reach(State::PICK));
}

TEST(PrescriptionScreenLogin, EachRefusalGivesItsMessageAndKeepsTheLoginBox)
{
    struct Case {
        const char* what;
        const char* role;
        const char* account;
        const char* password;
        // May be empty, which the loop checks before the call. It runs before the screen opens, so
        // that its fault is in place for the login.
        std::function<void(ScreenRig&)> arrange;
        ScreenRigOptions options;
        std::string status;
        // True where the login got no usable connection; the network is then checked once more. An
        // answer from the server, even a refusal, starts no new probe.
        bool probes_again;
    };
    ScreenRigOptions demo = ScreenRigOptions::in_demo();
    ScreenRigOptions no_address;
    // Of the options built here only this one sets url itself, and the loop uses that to decide
    // where the probes are counted.
    no_address.url = "";
    const std::string net_fail = "連不到伺服器——請確認平板已連上 Wi-Fi 後再試";
    const std::string login_fail = "帳號或密碼錯誤，請重新輸入";
    // The first three cases end in the network message and a new probe. The others end in the
    // version message or the login message without one; a server error page counts as a refused
    // login.
    const std::vector<Case> cases = {
        { "offline", "user", "p001", "pw1",
            [](ScreenRig& r) { r.cloud.fault("api/user/login", CloudFault::CLOSE); }, {}, net_fail, true },
        { "offline, a therapist", "manager", "t001", "tpw",
            [](ScreenRig& r) { r.cloud.fault("api/get_manager", CloudFault::CLOSE); }, {}, net_fail, true },
        { "request error", "user", "p001", "pw1", nullptr, no_address, net_fail, true },
        { "token error", "user", "p001", "pw1",
            [](ScreenRig& r) { r.cloud.fault("api/user/login", CloudFault::TOKEN_ERROR); }, {},
            "伺服器版本不符，請聯絡工程人員", false },
        { "a wrong password", "user", "p001", "nope", nullptr, {}, login_fail, false },
        { "a therapist's wrong password", "manager", "t001", "nope", nullptr, {}, login_fail, false },
        { "a server page", "user", "p001", "pw1",
            [](ScreenRig& r) { r.cloud.fault("api/user/login", CloudFault::HTML_500); }, {}, login_fail, false },
        { "a therapist in demo mode", "manager", "t001", "tpw", nullptr, demo, login_fail, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenRig rig(c.options);
        if (c.arrange)
            c.arrange(rig);
        auto& screen = rig.open();
        if (c.options.demo) {
            // Demo mode boots past the login box with the demo credential; then the box is shown.
            ASSERT_TRUE(rig.reach(State::FETCH));
            screen._enter_login();
        }
        ASSERT_TRUE(rig.reach(State::LOGIN));
        // The button toggles, so it is pressed only when the screen is not yet in the wanted role.
        // An unconditional press would turn a user case into a manager one.
        if (std::string(c.role) != screen.login_role)
            rig.press(*screen.switch_button);
        LogCapture log;
        // Without an address a probe never reaches the stand-in: its failure is logged instead.
        auto probes_so_far = [&] {
            return c.options.url ? log.count("GET /api/opentest failed") : rig.cloud.requests_to("api/opentest").size();
        };
        pump_for(rig.h, 0.3); // the first probe answered
        // The number is taken before the login and compared as a difference, so the probe sent on
        // opening does not count: with 1 so far, a case that probes again must reach 2.
        const size_t probes = probes_so_far();
        rig.login(c.account, c.password);
        ASSERT_TRUE(pump_until(rig.h, [&] { return rig.status() == c.status; })) << rig.status();
        EXPECT_EQ(screen.state, State::LOGIN);
        EXPECT_TRUE(screen.login_box->is_visible());
        EXPECT_EQ(screen.account_edit->text(), c.account) << "the box stays as it was";
        if (c.probes_again) {
            EXPECT_TRUE(pump_until(rig.h, [&] { return probes_so_far() == probes + 1; }));
        } else {
            // The absence of a request cannot be waited for, so the test gives an unwanted probe
            // 0.2 s to show up and then compares.
            pump_for(rig.h, 0.2);
            EXPECT_EQ(probes_so_far(), probes);
        }
        if (!c.options.demo) {
            EXPECT_FALSE(rig.exists("rehab_auth.dat"));
        }
        // A refused login must leave no credential for the run. This holds for the demo case too,
        // although its boot had already passed the box with one.
        EXPECT_TRUE(LoginCredential::from_json(rig.gs->session_cred).is_empty());
    }
}

TEST(PrescriptionScreenLogin, AnEmptyAccountSendsNothingAndLeavesTheStatusLine)
{
    ScreenRig rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    // A refused login comes first to put a message in the status line. Only then can the test tell
    // a line left alone from one that was cleared.
    rig.login("p001", "nope");
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.status() == "帳號或密碼錯誤，請重新輸入"; }));
    // Requests to every path are counted, so the blank account must send nothing at all, not
    // merely no login.
    const size_t sent = rig.cloud.requests().size();
    rig.login("   ", "pw1");
    pump_for(rig.h, 0.3);
    EXPECT_EQ(rig.cloud.requests().size(), sent);
    EXPECT_EQ(rig.status(), "帳號或密碼錯誤，請重新輸入");
    EXPECT_EQ(screen.state, State::LOGIN);
}

TEST(PrescriptionScreenLogin, TheRunsCredentialIsACopyAndComesBackWithoutAFile)
{
    ScreenRig rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    screen.cred = patient_cred("p001", "pw1", "UK1");
    // The credential goes into the run's state in gs and not into the login file, and
    // _session_credentials reads it back from there.
    screen._remember_session();
    EXPECT_FALSE(rig.exists("rehab_auth.dat"));
    LoginCredential copy = screen._session_credentials();
    EXPECT_EQ(copy, screen.cred);
    // Changing the returned credential must not reach the stored one: user_key in gs still reads
    // UK1 afterwards.
    copy.user_key = "changed";
    EXPECT_EQ(rig.gs->session_cred["user_key"], "UK1");

    screen.cred = {};
    // Remembering an empty credential clears the run's one, so the earlier patient does not stay
    // behind.
    screen._remember_session();
    EXPECT_TRUE(rig.gs->session_cred.empty());
}

TEST(PrescriptionScreenLogin, TheToolbarsTherapistFlagFollowsTheCredential)
{
    ScreenRig rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    struct Case {
        const char* what;
        LoginCredential cred;
        bool admin;
    };
    LoginCredential therapist;
    therapist.role = "manager";
    therapist.account = "t001";
    // This differs from the therapist only by the patient's key. The role decides the flag, so a
    // pick must not take it away.
    LoginCredential picked = therapist;
    picked.user_key = "UK1";
    const Case cases[] = {
        { "none", {}, false },
        { "a patient", patient_cred("p001", "pw1", "UK1"), false },
        { "a therapist", therapist, true },
        { "a therapist after a pick", picked, true },
        { "a credential without a role", [] {
             // The account is set but the role is left at its default, which must not count as a
             // therapist.
             LoginCredential c;
             c.account = "p001";
             return c;
         }(),
            false },
    };
    // All cases use one screen and one toolbar, and the expected values run false, false, true,
    // true, false. The flag therefore has to be cleared again and not only set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen.cred = c.cred;
        screen._apply_role_permissions();
        EXPECT_EQ(rig.toolbar->prescription_admin, c.admin);
        EXPECT_EQ(screen._is_admin(), c.admin);
    }
}
