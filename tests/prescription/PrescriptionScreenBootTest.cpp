// The prescription screen's boot: the credential kept for the run or saved,
// the demo credential, and the healing of keys that older saved logins lack.

#include "runtime/Log.h"
#include "tests/prescription/ScreenRig.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tlw;
using namespace tlw::test;
using State = PrescriptionScreen::State;

namespace {

// Only manager_key and user_account depend on the flag; user_key is set to UK1 either way, so a
// test of a stale user_key has to overwrite it.
LoginCredential therapist_cred(bool with_keys)
{
    LoginCredential cred;
    cred.role = "manager";
    cred.account = "t001";
    cred.password = "tpw";
    cred.user_name = "陳治療師";
    cred.user_key = "UK1";
    if (with_keys) {
        cred.manager_key = "MK1";
        cred.user_account = "p001";
    }
    return cred;
}

// Reads the raw file under the rig's private folder, so a test can compare a saved login before
// and after a run without parsing it. A file that can't be opened reads as an empty string.
std::string file_bytes(const ScreenRig& rig, const std::string& name)
{
    std::ifstream in(rig.dir / "private" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One row of the boot table: arrange prepares the device before the screen opens, and check runs
// once the state in reached has been seen. A null arrange leaves the device with no saved login.
struct BootCase {
    const char* what;
    bool demo;
    std::function<void(ScreenRig&)> arrange;
    State reached;
    std::function<void(ScreenRig&, const LogCapture&)> check;
};

} // namespace

TEST(PrescriptionScreenBoot, EachStartingCredentialLeadsWhereItShould)
{
    const std::vector<BootCase> table = {
        { "no credential and demo off", false, nullptr, State::LOGIN,
            [](ScreenRig& r, const LogCapture&) {
                EXPECT_EQ(r.title(), "復健訓練");
                EXPECT_EQ(r.status(), "");
                ASSERT_TRUE(r.requests_reach("api/opentest", 1));
                // The extra 0.3 seconds give a second probe or a stray request time to show up
                // before the counts are taken.
                pump_for(r.h, 0.3);
                EXPECT_EQ(r.cloud.requests_to("api/opentest").size(), 1u);
                EXPECT_EQ(r.cloud.requests().size(), 1u) << "nothing but the probe";
            } },
        { "demo on and no credential", true, nullptr, State::FETCH,
            [](ScreenRig& r, const LogCapture&) {
                const LoginCredential saved = r.saved_login();
                EXPECT_EQ(saved.account, "demo");
                EXPECT_EQ(saved.password, "");
                EXPECT_EQ(saved.user_name, "示範使用者");
                EXPECT_EQ(saved.role, "user");
                // The demo login has no user_key either, so this shows that a missing key alone
                // doesn't start the healing.
                EXPECT_TRUE(r.cloud.requests_to("api/user/login").empty()) << "no healing in demo mode";
                EXPECT_NE(r.title().find("（示範模式）"), std::string::npos) << r.title();
                EXPECT_EQ(r.gs->user_name, "示範使用者");
            } },
        { "a saved therapist credential with its keys", false,
            [](ScreenRig& r) { r.save_login(therapist_cred(true)); }, State::FETCH,
            [](ScreenRig& r, const LogCapture&) {
                // With every key in place the boot reaches FETCH without one request, and the keys
                // go from the saved login straight into the shared state.
                EXPECT_TRUE(r.cloud.requests().empty()) << "nothing is healed, nothing probed";
                EXPECT_EQ(r.gs->cloud_manager_key, "MK1");
                EXPECT_EQ(r.gs->cloud_user_key, "UK1");
            } },
        { "a saved patient credential without its key whose login succeeds", false,
            [](ScreenRig& r) { r.save_login(patient_cred("p001", "pw1")); }, State::FETCH,
            [](ScreenRig& r, const LogCapture& log) {
                EXPECT_EQ(r.saved_login().user_key, "UK1");
                EXPECT_TRUE(log.contains("[Prescription] 憑證補鍵：user_key 已回填"));
                EXPECT_EQ(r.gs->cloud_user_key, "UK1");
                EXPECT_EQ(r.title(), "您好，王小明");
            } },
        { "a saved therapist credential without its manager key", false,
            [](ScreenRig& r) {
                LoginCredential cred = therapist_cred(false);
                cred.user_key = "p002"; // an older build kept the account id here
                r.save_login(cred);
            },
            State::FETCH,
            [](ScreenRig& r, const LogCapture& log) {
                const LoginCredential saved = r.saved_login();
                EXPECT_EQ(saved.manager_key, "MK1");
                // Healing sorts out the misplaced id: p002 moves from user_key to user_account,
                // and user_key gets UK2, that patient's real key. Leaving p002 in user_key would
                // let an account id pass for a key.
                EXPECT_EQ(saved.user_key, "UK2");
                EXPECT_EQ(saved.user_account, "p002");
                EXPECT_TRUE(log.contains("[Prescription] 憑證補鍵：manager_key/user_key/user_account 已回填"));
                ASSERT_TRUE(r.requests_reach("api/json/create_new_userinfo", 1)) << "the guest patient is made sure of";
            } },
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        // Each row gets its own rig, so saved logins and counted requests never carry over from
        // the row before.
        ScreenRig rig(ScreenRigOptions::in_demo(c.demo));
        if (c.arrange)
            c.arrange(rig);
        // The capture has to exist before open(), because the healing lines are logged during the
        // boot itself.
        LogCapture log;
        rig.open();
        ASSERT_TRUE(rig.reach(c.reached));
        c.check(rig, log);
    }
}

TEST(PrescriptionScreenBoot, AFailedHealingLeavesTheSavedLoginAsItWas)
{
    ScreenRig rig;
    rig.save_login(patient_cred("p001", "wrong"));
    // Taken before the screen opens, as the bytes to hold the file against after the failed login.
    const std::string before = file_bytes(rig, "rehab_auth.dat");
    LogCapture log;
    rig.open();
    // A refused login doesn't hold up the boot: the screen still goes on to FETCH, with the key
    // missing.
    ASSERT_TRUE(rig.reach(State::FETCH));
    EXPECT_EQ(rig.cloud.requests_to("api/user/login").size(), 1u);
    EXPECT_EQ(file_bytes(rig, "rehab_auth.dat"), before) << "not saved again";
    EXPECT_EQ(rig.saved_login().user_key, "");
    EXPECT_FALSE(log.contains("憑證補鍵"));
}

// A login held in session_cred is healed there and nowhere else. The last case has both kinds:
// p002 for the run and p001 on the device. The run's login wins and gets UK2, while p001's file
// must stay byte for byte the same.
TEST(PrescriptionScreenBoot, ALoginKeptOnlyForTheRunIsHealedWithoutWritingTheDevice)
{
    struct Case {
        const char* what;
        LoginCredential session;
        // Empty when the device has no saved login; the test then expects that no login file
        // appears.
        std::optional<LoginCredential> saved;
        std::string healed_key;
    };
    LoginCredential therapist = therapist_cred(false);
    therapist.user_key = "UK1";
    const Case cases[] = {
        { "a patient, nothing saved", patient_cred("p001", "pw1"), std::nullopt, "UK1" },
        { "a therapist, nothing saved", therapist, std::nullopt, "UK1" },
        { "B kept for the run over A's saved login", patient_cred("p002", "pw2"), patient_cred("p001", "pw1", "UK1"),
            "UK2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenRig rig;
        if (c.saved)
            rig.save_login(*c.saved);
        const std::string before = c.saved ? file_bytes(rig, "rehab_auth.dat") : "";
        rig.gs->session_cred = c.session.to_json();
        rig.open();
        ASSERT_TRUE(rig.reach(State::FETCH));
        // The healed credential is read back from the same JSON field the test filled, which is
        // where the screen puts the key.
        const LoginCredential kept = LoginCredential::from_json(rig.gs->session_cred);
        EXPECT_EQ(kept.account, c.session.account);
        EXPECT_EQ(kept.user_key, c.healed_key);
        if (c.saved) {
            EXPECT_EQ(file_bytes(rig, "rehab_auth.dat"), before);
            LoginCredential saved = rig.saved_login();
            // The expiry is zeroed so that the comparison covers the login's own fields and not
            // the time limit stored with it.
            saved.expires_unix = 0;
            EXPECT_EQ(saved, *c.saved);
        } else {
            EXPECT_FALSE(rig.exists("rehab_auth.dat"));
        }
    }
}

TEST(PrescriptionScreenBoot, EntryMarksPrescriptionModeAndHidesEveryBox)
{
    ScreenRig rig;
    // Holding back the first probe answer for two seconds keeps the boot at its entry, so the
    // banner is checked before any network result can change it.
    rig.cloud.fault("api/opentest", CloudFault::DELAY, 1, 2.0);
    auto& screen = rig.open();
    EXPECT_TRUE(rig.gs->prescription_mode);
    ASSERT_NE(screen.client, nullptr);
    // The client is a child node of the screen, not a service shared through the app.
    EXPECT_EQ(screen.client->parent(), &screen);
    EXPECT_FALSE(screen.pick_box->is_visible());
    EXPECT_FALSE(screen.options_button->is_visible());
    EXPECT_FALSE(screen.update_badge->is_visible());
    EXPECT_FALSE(screen.net_banner->is_visible()) << "the probe has not answered yet";
}
