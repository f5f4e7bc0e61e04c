// The therapist's patient pick on the prescription screen, the cache owner
// and the execution ledger.

#include "prescription/PickScrollBar.h"
#include "runtime/Image.h"
#include "tests/prescription/ScreenRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;
using State = PrescriptionScreen::State;

namespace {

// Therapist t001 / tpw (MK1) with five patients; t002 / tpw2 with none.
json five_patients()
{
    json fixture = CloudStandIn::default_fixture();
    // The entries are chosen for their edge cases: "P-Zed" has capitals in the account, "Bob "
    // ends in a space, and one name is not Latin.
    fixture["patients"] = json::parse(R"([
        {"account": "p001", "password": "pw1", "key": "UK1", "name": "Chen"},
        {"account": "p002", "password": "pw2", "key": "UK2", "name": "Amy"},
        {"account": "P-Zed", "password": "pw3", "key": "UK3", "name": "Zoe"},
        {"account": "p004", "password": "pw4", "key": "UK4", "name": "Bob "},
        {"account": "p005", "password": "pw5", "key": "UK5", "name": "王"}
    ])");
    // Therapists refer to patients by key, not by account.
    fixture["therapists"] = json::parse(R"([
        {"account": "t001", "password": "tpw", "key": "MK1", "name": "陳治療師",
         "patients": ["UK1", "UK2", "UK3", "UK4", "UK5"]},
        {"account": "t002", "password": "tpw2", "key": "MK2", "name": "林治療師", "patients": []}
    ])");
    return fixture;
}

// Adds a history of two picks for t001 to the screen rig. Both lie before NOW, so a pick made
// during a test becomes the newest.
struct PickRig : ScreenRig {
    explicit PickRig(ScreenRigOptions options = {})
        : ScreenRig(options)
    {
        // Zoe picked first, Chen last: Chen is the newest.
        PrescriptionStore::recent_touch("t001", "UK3", "Zoe", Clock::fixed(NOW - 100, BIAS));
        PrescriptionStore::recent_touch("t001", "UK1", "Chen", Clock::fixed(NOW - 10, BIAS));
    }

    // Logs the therapist in and waits for the filled grid.
    void enter_pick(const std::string& account = "t001", const std::string& password = "tpw")
    {
        auto& s = open();
        ASSERT_TRUE(reach(State::LOGIN));
        // The login box has to be brought up for another user before the account can be entered.
        press(*s.switch_button);
        login(account, password);
        ASSERT_TRUE(reach(State::PICK));
        // The state changes to PICK before the list has arrived, so the grid may still be null at
        // that point. The tests read it right after this call.
        ASSERT_TRUE(pump_until(h, [&] { return s.pick_grid != nullptr; }));
    }

    // Gives the button texts in child order, so comparing the result checks the sorting too.
    // Children that are not buttons are skipped. The grid must exist.
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (const auto& child : screen->pick_grid->children())
            if (auto* button = dynamic_cast<TlwButton*>(child.get()))
                out.push_back(button->label()->text());
        return out;
    }
};

} // namespace

TEST(PrescriptionScreenPick, RecentPatientsComeFirstNewestFirstThenTheRestByNameAndTheSearchFilters)
{
    ScreenRigOptions options;
    options.fixture = five_patients();
    PickRig rig(options);
    rig.enter_pick();
    EXPECT_EQ(rig.status(), "請選擇病患（共 5 位）");
    struct Case {
        const char* query;
        std::vector<std::string> shown;
    };
    // The query is trimmed and matched without regard to case, against the name and the account.
    // "p00" finds p001, p002, p004 and p005 but not "P-Zed", and the star is kept on the recent
    // ones.
    const Case cases[] = {
        { "", { "★ Chen", "★ Zoe", "Amy", "Bob ", "王" } },
        { "  zo ", { "★ Zoe" } },
        { "p-z", { "★ Zoe" } }, // the account id "P-Zed", in another case
        { "B", { "Bob " } },
        { "王", { "王" } },
        { "p00", { "★ Chen", "Amy", "Bob ", "王" } },
        { "nobody", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Cleared first, because insert_text adds to what is there and the queries would otherwise
        // run together.
        rig.screen->pick_search->set_text("");
        rig.screen->pick_search->insert_text(c.query);
        EXPECT_EQ(rig.labels(), c.shown);
    }
    EXPECT_EQ(rig.screen->pick_grid->columns(), 2);
}

TEST(PrescriptionScreenPick, AnEmptyListShowsAnEmptyGrid)
{
    ScreenRigOptions options;
    options.fixture = five_patients();
    PickRig rig(options);
    // enter_pick waits for the grid, so a therapist without patients must still reach PICK and get
    // a grid, not a null one.
    rig.enter_pick("t002", "tpw2");
    EXPECT_EQ(rig.status(), "請選擇病患（共 0 位）");
    EXPECT_TRUE(rig.labels().empty());
}

TEST(PrescriptionScreenPick, PressingAPatientBindsItRemembersItAndFetches)
{
    ScreenRigOptions options;
    options.fixture = five_patients();
    PickRig rig(options);
    rig.enter_pick();
    auto& screen = *rig.screen;
    TlwButton* bob = nullptr;
    // The label keeps the space at the end of the name, so the search must include it.
    for (const auto& child : screen.pick_grid->children())
        if (auto* button = dynamic_cast<TlwButton*>(child.get()); button && button->label()->text() == "Bob ")
            bob = button;
    ASSERT_NE(bob, nullptr);
    rig.press(*bob);
    ASSERT_TRUE(rig.reach(State::FETCH));
    EXPECT_EQ(screen.cred.user_key, "UK4");
    EXPECT_EQ(screen.cred.user_account, "p004");
    EXPECT_EQ(screen.cred.user_name, "Bob") << "trimmed";
    EXPECT_EQ(screen.cred.manager_key, "MK1");
    EXPECT_EQ(screen._cache_owner(), "manager:UK4");
    EXPECT_TRUE(screen._is_admin()) << "still the therapist after the pick";
    EXPECT_TRUE(rig.toolbar->prescription_admin);
    // The history is kept per therapist. The new pick must stand before Chen, who was seeded only
    // 10 before NOW.
    const auto recent = PrescriptionStore::recent_users("t001");
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent[0].key, "UK4");
    // The history keeps the name as the cloud gave it, while the credential holds the trimmed one.
    EXPECT_EQ(recent[0].name, "Bob ");
    EXPECT_EQ(rig.saved_login().user_key, "UK4") << "remember was on";
    EXPECT_EQ(rig.gs->cloud_user_key, "UK4");
    EXPECT_EQ(rig.gs->cloud_manager_key, "MK1");
    EXPECT_EQ(rig.gs->user_name, "Bob");
    EXPECT_EQ(rig.title(), "您好，Bob");
    EXPECT_FALSE(screen.pick_box->is_visible());
}

TEST(PrescriptionScreenPick, AFailedListReturnsToTheLoginBoxWithoutANewCheck)
{
    PickRig rig;
    // Only the request for the patient list fails. The therapist's login itself succeeds, so the
    // screen has to come back from a later step.
    rig.cloud.fault("api/get_managed_userinfo", CloudFault::FAIL);
    auto& screen = rig.open();
    ASSERT_TRUE(rig.reach(State::LOGIN));
    rig.press(*screen.switch_button);
    // Lets the checks started by opening the screen finish, so that they are part of the count
    // taken next.
    pump_for(rig.h, 0.3);
    const size_t probes = rig.cloud.requests_to("api/opentest").size();
    rig.login("t001", "tpw");
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.status() == "無法取得病患清單"; }));
    EXPECT_EQ(screen.state, State::LOGIN);
    EXPECT_TRUE(screen.login_box->is_visible());
    EXPECT_FALSE(screen.pick_box->is_visible());
    // The status line moves with the state, so its place must be restored along with the box.
    EXPECT_EQ(screen.status_label->position().y, PrescriptionScreen::STATUS_Y_LOGIN);
    EXPECT_EQ(screen.account_edit->text(), "t001");
    // Gives a wrongly started check time to reach the cloud before the requests are counted again.
    pump_for(rig.h, 0.3);
    EXPECT_EQ(rig.cloud.requests_to("api/opentest").size(), probes);
}

TEST(PrescriptionScreenPick, BackReturnsToTheLoginBox)
{
    PickRig rig;
    rig.enter_pick();
    auto& screen = *rig.screen;
    // This rig uses the default patients. The star follows the key UK1 in the history, while the
    // text comes from the cloud's list and not from the stored "Chen". UK3 is in the history but
    // not in this list, so it is not shown.
    EXPECT_EQ(rig.labels(), (std::vector<std::string> { "★ 王小明", "李小華" }));
    rig.press(*screen.pick_back);
    EXPECT_EQ(screen.state, State::LOGIN);
    EXPECT_TRUE(screen.login_box->is_visible());
    EXPECT_FALSE(screen.pick_box->is_visible());
    EXPECT_EQ(rig.title(), "復健訓練");
    EXPECT_EQ(rig.status(), "");
    // Going back must also drop the therapist's session, not only swap the boxes.
    EXPECT_TRUE(rig.gs->session_cred.empty());
}

TEST(PrescriptionScreenPick, TheCacheOwnerNamesWhosePrescriptionItIs)
{
    PickRig rig;
    auto& screen = rig.open();
    LoginCredential therapist;
    therapist.role = "manager";
    therapist.account = "t001";
    // For a therapist the owner is built from the picked patient's key, and for a patient from the
    // account. The prefix keeps the two kinds apart.
    therapist.user_key = "u-9";
    screen.cred = therapist;
    EXPECT_EQ(screen._cache_owner(), "manager:u-9");
    screen.cred = patient_cred("p001", "pw1", "UK1");
    EXPECT_EQ(screen._cache_owner(), "user:p001");
    screen.cred.role = "";
    EXPECT_EQ(screen._cache_owner(), "user:p001") << "a missing role counts as a patient";
}

TEST(PrescriptionScreenPick, TheLedgerWinsOverTheCloudAndForgetsOlderPrescriptions)
{
    PickRig rig;
    // The three marks cover the cases: a setting cleared on this device, one executed on it, and
    // one from a prescription that is no longer current.
    PrescriptionStore::ledger_mark("S1", PrescriptionData::NO_DATE_TEXT);
    PrescriptionStore::ledger_mark("S2", "20260731-101500");
    PrescriptionStore::ledger_mark("OLD", "20260101-000000");

    PrescriptionRecord empty;
    // None of the marks belongs to an empty record, so pruning against it would wipe the whole
    // ledger. It has to be left out.
    PrescriptionScreen::_apply_ledger(empty);
    EXPECT_TRUE(empty.is_empty());
    EXPECT_EQ(PrescriptionStore::ledger_load().size(), 3u) << "an empty record leaves the ledger alone";

    PrescriptionRecord record;
    record.key = "PX1";
    SettingRecord s1;
    s1.key = "S1";
    s1.exe_date = { 2026, 7, 30, 9, 0, 0 }; // the cloud says executed
    SettingRecord s2;
    s2.key = "S2";
    SettingRecord s3;
    s3.key = "S3";
    s3.exe_date = { 2026, 7, 29, 8, 0, 0 };
    // S1 has a cloud date that the ledger clears, S2 has none and gets the ledger's, and S3 has
    // one that the ledger does not know.
    record.settings = { s1, s2, s3 };
    PrescriptionScreen::_apply_ledger(record);
    EXPECT_TRUE(record.settings[0].exe_date.is_empty()) << "cleared on this device";
    EXPECT_EQ(record.settings[1].exe_date, (DateRecord { 2026, 7, 31, 10, 15, 0 }));
    EXPECT_EQ(record.settings[2].exe_date, (DateRecord { 2026, 7, 29, 8, 0, 0 })) << "not in the ledger";
    const auto ledger = PrescriptionStore::ledger_load();
    // S1 and S2 remain. OLD is dropped because the record has no such setting, and S3 is not added
    // although the cloud has a date for it.
    EXPECT_EQ(ledger.size(), 2u);
    EXPECT_FALSE(ledger.contains("OLD"));
}

TEST(PrescriptionScreenPick, TheScrollBarWearsTheArtPacksPicturesWhenItHasThem)
{
    json fixture = five_patients();
    // Adds nine patients to the five. Each must be entered both in the list of patients and under
    // the therapist, or the therapist would not see it.
    for (int i = 6; i <= 14; ++i) {
        const std::string key = "UK" + std::to_string(i);
        fixture["patients"].push_back({ { "account", "p0" + std::to_string(i) }, { "password", "x" }, { "key", key },
            { "name", "Patient " + std::to_string(i) } });
        fixture["therapists"][0]["patients"].push_back(key);
    }
    ScreenRigOptions options;
    options.fixture = fixture;
    PickRig rig(options);
    const Color track_colour { 200, 40, 40, 255 };
    const Color grabber_colour { 40, 40, 200, 255 };
    // The pictures must be on disk before enter_pick opens the screen, which is when the scroll
    // bar looks for them.
    for (const auto& [name, colour] : { std::pair { "check_btn_bg", track_colour }, std::pair { "radio_btn", grabber_colour } }) {
        const auto path = rig.dir / "extracted_ui" / PickScrollBar::CATEGORY / (std::string(name) + ".png");
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(Image(30, 40, colour).save_png(path.string()));
    }
    rig.enter_pick();
    rig.h.step(2);
    auto& scroll = *rig.screen->pick_scroll;
    // The bar takes its width from the picture, which is 30 wide.
    EXPECT_EQ(scroll.bar_rect(Orientation::VERTICAL).w, 30);
    auto* bar = rig.screen->pick_box->find_as<PickScrollBar>("pick_scroll_bar");
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(scroll.max_scroll().y, 0) << "fourteen patients overflow the area";
    EXPECT_TRUE(bar->grabber()->is_visible());
    auto frame = rig.h.capture();
    const Rect grab = scroll.grabber_rect(Orientation::VERTICAL);
    // The rectangle is in the scroll area's own coordinates, so its centre is converted to the
    // screen's before the pixel is read.
    const Vec2 in_grabber = scroll.global_transform().apply({ grab.x + grab.w / 2, grab.y + grab.h / 2 });
    const Color got = frame.pixel(int(in_grabber.x), int(in_grabber.y));
    // Blue alone tells the two apart. The track's blue of 40 at 0.65 gives 26, and even a
    // background of 255 adds only about 89, far from 200.
    EXPECT_EQ(got.b, 200) << "the grabber's picture";
    const Rect slot = scroll.bar_rect(Orientation::VERTICAL);
    // The list is not scrolled here, so the grabber is at the top and a point 5 above the slot's
    // lower end shows the track alone.
    const Vec2 in_track = scroll.global_transform().apply({ slot.x + slot.w / 2, slot.y + slot.h - 5 });
    const Color track = frame.pixel(int(in_track.x), int(in_track.y));
    // The track's picture at 0.65 over the bare screen.
    const Color base = PrescriptionScreen::BASE_COLOR;
    // The track's red of 200, for example, contributes 130, and the background adds 0.35 of its
    // own value.
    auto mix = [](int top, int below) { return int(std::lround(top * 0.65 + below * 0.35)); };
    EXPECT_NEAR(track.r, mix(track_colour.r, base.r), 3);
    EXPECT_NEAR(track.g, mix(track_colour.g, base.g), 3);
    EXPECT_NEAR(track.b, mix(track_colour.b, base.b), 3);
}
