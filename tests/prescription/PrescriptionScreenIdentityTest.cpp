// The prescription screen's two identities, the prefill from the saved login,
// what each state shows, and the network check with its banner.

#include "tests/prescription/ScreenRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;
using State = PrescriptionScreen::State;

namespace {

// A null label gives an empty string, so a button without one fails its text comparison as an
// ordinary mismatch and is not dereferenced.
std::string button_text(const TlwButton& button) { return button.label() ? button.label()->text() : ""; }

// The account and password here are the therapist's own, while user_key and user_account belong to
// a patient. The role "manager" decides which identity the prefill test expects to find them
// under: t001 on the manager side, nothing on the user side.
LoginCredential saved_therapist()
{
    LoginCredential cred;
    cred.role = "manager";
    cred.account = "t001";
    cred.password = "tpw";
    cred.manager_key = "MK1";
    cred.user_key = "UK1";
    cred.user_account = "p001";
    return cred;
}

} // namespace

TEST(PrescriptionScreenIdentity, SwitchingTwiceRestoresWhatWasTypedAndSavesTheRoleEachTime)
{
    ScreenRig rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    // No role was saved, so the screen starts as "user". The texts read here are the starting
    // point that the first switch has to change.
    EXPECT_EQ(screen.login_role, "user");
    EXPECT_EQ(screen.account_label->text(), "個案帳號");
    EXPECT_EQ(screen.password_label->text(), "個案密碼");
    EXPECT_EQ(button_text(*screen.switch_button), "管理者身分登入");
    EXPECT_EQ(screen.band_title->text(), "個案登入");
    EXPECT_EQ(screen.band_sub->text(), "登入後直接開始今天的處方訓練");
    EXPECT_TRUE(screen.password_edit->is_masked());
    EXPECT_FALSE(screen.account_edit->is_framed());

    rig.type_login("p001", "pw1");
    // The line is filled by hand so that the empty status after the press proves the switch
    // cleared it. Without this it could have been empty all along.
    screen.status_label->set_text("an old message");
    rig.press(*screen.switch_button);
    EXPECT_EQ(screen.login_role, "manager");
    EXPECT_EQ(PrescriptionStore::load_login_role(), "manager");
    EXPECT_EQ(rig.status(), "");
    // Nothing has been typed for the manager yet, so both edits come up empty. p001 and pw1 are
    // not lost: they have to return on the second press.
    EXPECT_EQ(screen.account_edit->text(), "");
    EXPECT_EQ(screen.password_edit->text(), "");
    EXPECT_EQ(screen.account_label->text(), "管理者帳號");
    EXPECT_EQ(screen.account_edit->placeholder(), "管理者帳號");
    EXPECT_EQ(screen.password_edit->placeholder(), "管理者密碼");
    EXPECT_EQ(button_text(*screen.switch_button), "個案身分登入");
    EXPECT_EQ(screen.band_title->text(), "治療師（管理者）登入");
    // ROLES[1] is the manager's entry and ROLES[0] the user's. Comparing with the table keeps the
    // check valid when a band colour changes.
    EXPECT_EQ(screen.role_band->color(), PrescriptionScreen::ROLES[1].band);
    EXPECT_TRUE(screen.manager_background->is_visible());

    // This pair is typed but not sent. The next press has to put it aside and bring back p001 and
    // pw1 in the same step.
    rig.type_login("t001", "tpw");
    rig.press(*screen.switch_button);
    EXPECT_EQ(screen.login_role, "user");
    EXPECT_EQ(PrescriptionStore::load_login_role(), "user");
    EXPECT_EQ(screen.account_edit->text(), "p001");
    EXPECT_EQ(screen.password_edit->text(), "pw1");
    EXPECT_EQ(screen.role_band->color(), PrescriptionScreen::ROLES[0].band);
    EXPECT_FALSE(screen.manager_background->is_visible());

    // The third press returns to the manager. A screen that kept only the patient's typed text
    // would pass up to here and fail on t001.
    rig.press(*screen.switch_button);
    EXPECT_EQ(screen.account_edit->text(), "t001");
    EXPECT_EQ(screen.password_edit->text(), "tpw");
}

TEST(PrescriptionScreenIdentity, TheSavedRoleIsTheIdentityOfANewScreen)
{
    ScreenRigOptions options;
    // The role goes into the configuration before the rig is built, so it is already there when
    // the screen is created and no button has to be pressed.
    options.extra_config = "[login]\nrole=manager\n";
    ScreenRig rig(options);
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    EXPECT_EQ(screen.login_role, "manager");
    EXPECT_EQ(screen.account_label->text(), "管理者帳號");
}

// Each case lets the saved login pass the box, then shows the box by hand, looks at both
// identities and enters the box again. The screen opens as "user" in both cases, so a therapist's
// login must leave the first view empty and appear only after the switch.
TEST(PrescriptionScreenIdentity, ThePrefillFillsOnlyItsOwnIdentityOncePerScreen)
{
    struct Case {
        const char* what;
        LoginCredential saved;
        std::string first_account; // in the edits when the box shows
        // The account expected after one press of the switch button; empty means that the other
        // identity gets no prefill.
        std::string after_switch;
    };
    const Case cases[] = {
        { "a patient's saved login", patient_cred("p001", "pw1", "UK1"), "p001", "" },
        { "a therapist's saved login", saved_therapist(), "", "t001" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenRig rig;
        rig.save_login(c.saved);
        auto& screen = rig.open();
        ASSERT_TRUE(rig.reach(State::FETCH)) << "a saved login passes the box";
        screen._enter_login();
        EXPECT_EQ(screen.state, State::LOGIN);
        EXPECT_EQ(screen.account_edit->text(), c.first_account);
        // The password must follow the account: both empty or both from the saved login. A
        // password shown beside an empty account would fail here.
        EXPECT_EQ(screen.password_edit->text(), c.first_account.empty() ? "" : c.saved.password);
        rig.press(*screen.switch_button);
        EXPECT_EQ(screen.account_edit->text(), c.after_switch);
        EXPECT_EQ(screen.password_edit->text(), c.after_switch.empty() ? "" : c.saved.password);
        // This goes back to the first identity before typing. In the patient's case that is the
        // side which was prefilled with p001, so "someone" surviving the next entry shows that the
        // saved login is not written over typed text.
        rig.press(*screen.switch_button);

        rig.type_login("someone", "else");
        screen._enter_login();
        EXPECT_EQ(screen.account_edit->text(), "someone") << "no second prefill";
    }
}

// Nine states with two roles, two busy values and two update values make 72 combinations. They all
// run on one screen, so a part left visible by the state before is caught as well.
TEST(PrescriptionScreenIdentity, EachStateShowsItsOwnParts)
{
    struct Case {
        State state;
        // The flags day_over and options_state are separate because FAILED differs from FINISH and
        // RESTING: it offers the options button but not the update badge.
        bool login_box, pick_box, day_over, options_state;
    };
    const Case cases[] = {
        { State::BOOT, false, false, false, false },
        { State::LOGIN, true, false, false, false },
        { State::PICK, false, true, false, false },
        { State::FETCH, false, false, false, false },
        { State::PREVIEW, false, false, false, false },
        { State::FINISH, false, false, true, true },
        { State::RESTING, false, false, true, true },
        { State::FAILED, false, false, false, true },
        { State::CARDIO, false, false, false, false },
    };
    ScreenRig rig;
    rig.cloud.fault("api/opentest", CloudFault::DELAY, 1, 3.0);
    auto& screen = rig.open();
    for (const auto& c : cases) {
        for (const char* role : { "user", "manager" }) {
            for (const bool busy : { false, true }) {
                for (const bool update : { false, true }) {
                    SCOPED_TRACE(testing::Message() << "state " << int(c.state) << ", " << role << ", busy " << busy
                                                    << ", update " << update);
                    // The role and both flags have to be set before _show, which works out the
                    // visibility from them.
                    screen.login_role = role;
                    screen._cardio_busy = busy;
                    rig.beacon->update_available = update;
                    screen._show(c.state);
                    EXPECT_EQ(screen.state, c.state);
                    EXPECT_EQ(screen.login_box->is_visible(), c.login_box);
                    // The background needs both conditions: a manager in FETCH does not see it,
                    // and neither does a user in LOGIN.
                    EXPECT_EQ(screen.manager_background->is_visible(), c.login_box && std::string(role) == "manager");
                    EXPECT_EQ(screen.status_label->position().y,
                        c.state == State::LOGIN ? PrescriptionScreen::STATUS_Y_LOGIN : PrescriptionScreen::STATUS_Y);
                    EXPECT_EQ(screen.pick_box->is_visible(), c.pick_box);
                    // A busy cardio run hides the button even where the state offers it: FINISH
                    // shows it with busy false and hides it with busy true.
                    EXPECT_EQ(screen.options_button->is_visible(), c.options_state && !busy);
                    EXPECT_EQ(screen.update_badge->is_visible(), c.day_over && update);
                }
            }
        }
    }
    // A later change of the cardio flag shows only at the next _show.
    screen._cardio_busy = false;
    screen._show(State::FINISH);
    screen._cardio_busy = true;
    EXPECT_TRUE(screen.options_button->is_visible());
}

TEST(PrescriptionScreenIdentity, ARefusedProbeShowsTheBannerAndItsRetryChecksAgain)
{
    ScreenRig rig;
    // The two faults are used up in order. The first request is closed and brings the banner; the
    // second is answered after 0.5 s, which leaves time to see the checking text before the banner
    // goes.
    rig.cloud.fault("api/opentest", CloudFault::CLOSE);
    rig.cloud.fault("api/opentest", CloudFault::DELAY, 1, 0.5);
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    ASSERT_TRUE(pump_until(rig.h, [&] { return screen.net_banner->is_visible(); }));
    EXPECT_EQ(screen.net_label->text(), "沒有網路連線——請至平板「設定 → Wi-Fi」連上網路");
    EXPECT_TRUE(screen.login_box->is_visible()) << "the login box stays usable";

    rig.press(*screen.net_retry);
    EXPECT_EQ(screen.net_label->text(), "檢查中…");
    // The press alone must not hide the banner. It stays up during the new check and goes only
    // when the server has answered.
    EXPECT_TRUE(screen.net_banner->is_visible());
    ASSERT_TRUE(rig.requests_reach("api/opentest", 2));
    ASSERT_TRUE(pump_until(rig.h, [&] { return !screen.net_banner->is_visible(); })) << "the server answers now";
}

TEST(PrescriptionScreenIdentity, AProbeAnsweringAfterTheLoginChangesNothing)
{
    ScreenRig rig;
    // The limit is set before the screen opens, so it is in place for the first probe. At 1 s it
    // lies below the 3 s delay, which turns the slow answer into a failure.
    rig.probe_timeout = 1.0;
    rig.cloud.fault("api/opentest", CloudFault::DELAY, 1, 3.0); // the probe gives up after 1 s: a failure
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    rig.login("p001", "pw1");
    ASSERT_TRUE(rig.reach(State::FETCH));
    const std::string title = rig.title();
    // A wait of 1.5 s covers the 1 s limit, so the failure arrives while the screen is already
    // past the login. It must raise no banner, change no title and bring back no login box.
    pump_for(rig.h, 1.5);
    EXPECT_FALSE(screen.net_banner->is_visible());
    // How far the day gets during the wait is not fixed, so both a running fetch and anything
    // after it are accepted.
    EXPECT_TRUE(screen.state == State::FETCH || rig.past_fetch()) << "the day goes on";
    EXPECT_EQ(rig.title(), title);
    EXPECT_FALSE(screen.login_box->is_visible());
}

TEST(PrescriptionScreenIdentity, EveryTextOfTheLoginAndThePickHasFourLanguages)
{
    // Only the keys listed here are checked; a new text of the login or the pick has to be added
    // by hand.
    const char* keys[] = { "login/band_user", "login/sub_user", "login/band_manager", "login/sub_manager",
        "login/user_account", "login/user_password", "login/manager_account", "login/manager_password",
        "login/login_with_manager", "login/login_with_user", "login/login", "login/logining", "login/net_down",
        "login/net_retry", "login/net_checking", "login/net_fail", "login/token_fail", "login/login_fail",
        "prescription/title", "prescription/logging_in", "prescription/demo_suffix", "prescription/welcome_prefix",
        "prescription/update_badge", "prescription/options", "prescription/remember", "prescription/pick_user",
        "prescription/count_users", "prescription/pick_fail", "prescription/search_user", "prescription/back_login" };
    ScreenRig rig;
    auto* i18n = rig.h.app().service<I18n>();
    for (const char* locale : { "zh_TW", "en", "ja", "th" }) {
        i18n->apply_lang(locale);
        // This is an assertion because the key loop would otherwise run against whichever language
        // was still in force, and could pass without looking at the wanted one.
        ASSERT_EQ(i18n->locale(), locale);
        for (const char* key : keys) {
            // A text equal to its key counts as missing, just like an empty one.
            const std::string text = i18n->tr(key);
            EXPECT_FALSE(text.empty() || text == key) << locale << " " << key;
        }
    }
    // The language is applied before the screen opens, so the texts are expected in English from
    // the start, without a reload.
    i18n->apply_lang("en");
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    EXPECT_EQ(rig.title(), "Rehabilitation training");
    EXPECT_EQ(screen.band_title->text(), "Patient login");
    EXPECT_EQ(screen.account_label->text(), "Patient account");
    EXPECT_EQ(screen.language_button->label()->text(), PrescriptionScreen::LANG_ENTRY) << "shown as it is";
}
