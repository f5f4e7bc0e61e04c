// The prescription screen's options panel: its items by role, the options
// button, the catcher and the cardio screens' chip that open and close it,
// and what each item does.

#include "cardio/CardioScreens.h"
#include "cardio/TherapistChip.h"
#include "cardio/TherapistStrip.h"
#include "prescription/UpdateDialog.h"
#include "runtime/Log.h"
#include "shell/SceneLoader.h"

#include "tests/prescription/OptionsRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace tlw;
using namespace tlw::test;
using State = PrescriptionScreen::State;
using Option = PrescriptionScreen::Option;

// Runs the same checks for a patient and a therapist, with a new rig for each case so that nothing
// carries over. The therapist's list differs by one entry, GAMEROOM in second place, and the card
// is one slot taller for it: 570 + 86 = 656.
TEST(PrescriptionScreenOptions, TheItemsFollowTheRole)
{
    struct Case {
        const char* name;
        LoginCredential cred;
        std::vector<int> ids;
        float height;
    };
    // The heights follow from the slots. Six items start at y 30 with a pitch of 86, so the last
    // one ends at 30 + 5 * 86 + 70 = 530, and 40 more below it make 570. Adding or removing an
    // item changes both the ids and the height of its case.
    const Case cases[] = {
        { "patient", patient_cred("p001", "pw1", "UK1"),
            { Option::SWITCH_USER, Option::CHECK_UPDATE, Option::LANGUAGE, Option::VOICE, Option::REST, Option::WIPE },
            570 },
        { "therapist", OptionsRig::therapist_cred(),
            { Option::SWITCH_USER, Option::GAMEROOM, Option::CHECK_UPDATE, Option::LANGUAGE, Option::VOICE,
                Option::REST, Option::WIPE },
            656 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsRig rig;
        ASSERT_TRUE(rig.rest_as(c.cred));
        ASSERT_TRUE(rig.screen->options_button->is_visible());
        ASSERT_FALSE(rig.panel().is_open()) << "built hidden";
        // Comparing the vectors checks the order as well as the membership, so moving an item
        // fails here too.
        EXPECT_EQ(rig.item_ids(), c.ids);
        const Control& card = rig.panel().card();
        EXPECT_EQ(card.name(), "Card");
        EXPECT_EQ(card.size(), (Vec2 { 368, c.height }));
        // The card grows upwards from a fixed bottom edge at y 1080 - 112 = 968. Its top is at 398
        // for the patient and at 312 for the therapist.
        EXPECT_EQ(card.global_transform().apply({ 0, 0 }), (Vec2 { 36, 1080 - 112 - c.height })) << "top-left";
        // The pivot lies on the bottom edge, 40 in from the left, so its y must follow the card's
        // height.
        EXPECT_EQ(card.pivot(), (Vec2 { 40, c.height }));
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const TlwButton& button = *rig.panel().buttons()[i];
            // Each button is 70 high with a gap of 16 to the next, which gives the pitch of 86.
            // The third one, i = 2, starts at 30 + 172 = 202.
            EXPECT_EQ(button.rect(), (Rect { 38, 30 + 86.0f * float(i), 292, 70 })) << i;
        }
        EXPECT_EQ(rig.item_text(Option::SWITCH_USER), "換使用者");
        EXPECT_EQ(rig.item_text(Option::LANGUAGE), "語言 · Language · ภาษา");
        EXPECT_EQ(rig.item_text(Option::VOICE), "語音：開");
        EXPECT_EQ(rig.item_text(Option::REST), "訓練之間休息：30 秒");
        // Only the therapist's list holds this item, so its text is not asked for in the patient's
        // case.
        if (c.cred.is_manager()) {
            EXPECT_EQ(rig.item_text(Option::GAMEROOM), "回到遊戲大廳");
        }
    }
}

// Follows one panel through several openings. After each close it is opened again, so every way of
// closing starts from an open panel.
TEST(PrescriptionScreenOptions, TheButtonTogglesThePanelAndAPressOnTheCatcherClosesIt)
{
    OptionsRig rig;
    ASSERT_TRUE(rig.rest_as(patient_cred("p001", "pw1", "UK1")));
    rig.press(*rig.screen->options_button);
    ASSERT_TRUE(rig.panel().is_open());
    const Control& card = rig.panel().card();
    EXPECT_LT(card.opacity(), 1.0f) << "the card fades in";
    EXPECT_LT(card.scale().x, 1.0f) << "and grows";
    // The scale ends at 1 again, so the overshoot can be seen only between frames. The loop keeps
    // the largest value, and its 20 steps must also be enough for the animation to finish, because
    // the next checks read the final values.
    float largest = 0;
    for (int i = 0; i < 20; ++i) {
        rig.h.step();
        largest = std::max(largest, card.scale().x);
    }
    EXPECT_GT(largest, 1.0f) << "the back-out ease overshoots";
    EXPECT_FLOAT_EQ(card.opacity(), 1.0f);
    EXPECT_NEAR(card.scale().x, 1.0f, 1e-4);

    // A press on the card between its items leaves it open.
    const Vec2 card_gap = card.global_transform().apply({ 350, card.size().y / 2 });
    // The items span x 38 to 330 of the 368 wide card, so x 350 misses them at any height.
    rig.h.click(card_gap);
    EXPECT_TRUE(rig.panel().is_open());

    // Called directly, because while the panel is open a press at the button's place meets the
    // catcher and would not test the toggle.
    rig.screen->_toggle_options();
    EXPECT_FALSE(rig.panel().is_open()) << "a toggle on an open panel closes it";

    rig.open_panel();
    ASSERT_TRUE(rig.panel().is_open());
    // The card spans x 36 to 404, so x 1400 is well outside it.
    rig.h.click({ 1400, 500 });
    EXPECT_FALSE(rig.panel().is_open()) << "the catcher";

    rig.open_panel();
    // The press must close the panel and go no further. If it also reached the button, the toggle
    // would open the panel again.
    rig.press(*rig.screen->options_button);
    EXPECT_FALSE(rig.panel().is_open()) << "the options button's place lies under the catcher";
}

TEST(PrescriptionScreenOptions, TheCardioScreensOptionsChipOpensThePanelOverThem)
{
    OptionsRig rig;
    // Test mode answers the health questions by itself, so the ready screen with its strip comes soon.
    rig.gs->test_mode = true;
    // The login and the cached prescription must be stored before the screen opens. The cloud is
    // down by then, so the way to the cardio screens rests on these two.
    rig.save_login(patient_cred("p001", "pw1", "UK1"));
    // The owner text must equal what _cache_owner gives for this patient, "user:" and the account.
    PrescriptionStore::cache_prescription(
        PrescriptionData::parse_prescription(rig.cloud.prescription_of("UK1")), "user:p001");
    rig.cloud.go_down();
    rig.open();
    ASSERT_TRUE(rig.reach(State::CARDIO, 5));
    TherapistChip* options_chip = nullptr;
    // The cardio screens, their strip and the chip may appear some frames after the state changes,
    // so the lambda accepts a null at each stage and looks again on the next pump.
    ASSERT_TRUE(pump_until(rig.h, [&] {
        const TherapistStrip* strip = rig.screen->_cardio ? rig.screen->_cardio->strip() : nullptr;
        if (strip)
            for (TherapistChip* chip : strip->chips())
                if (chip->id() == "options")
                    options_chip = chip;
        return options_chip != nullptr;
    }, 10));
    rig.press(*options_chip);
    ASSERT_TRUE(rig.panel().is_open());
    // Children are drawn in order, so the last one is on top. The test compares addresses to prove
    // that the panel itself holds that place.
    const auto& children = rig.screen->children();
    EXPECT_EQ(children.back().get(), rig.screen->options_panel()) << "drawn over the cardio screens";
}

// The setting, the voice object and the label must agree after each press. The second press shows
// that the item toggles and does not merely switch off.
TEST(PrescriptionScreenOptions, TheVoiceItemTwiceRestoresTheSettingAndItsLabel)
{
    OptionsRig rig;
    ASSERT_TRUE(rig.rest_as(patient_cred("p001", "pw1", "UK1")));
    // Both halves of the test assume that the voice starts on. With it off, the first press would
    // turn it on and the later checks would mislead.
    ASSERT_TRUE(rig.tuning.voice_on());

    rig.open_panel();
    rig.press_item(Option::VOICE);
    EXPECT_FALSE(rig.panel().is_open()) << "the item closed the panel";
    EXPECT_FALSE(rig.tuning.voice_on());
    EXPECT_FALSE(rig.voice->is_enabled());
    EXPECT_EQ(rig.item_text(Option::VOICE), "語音：關");

    rig.open_panel();
    rig.press_item(Option::VOICE);
    EXPECT_FALSE(rig.panel().is_open());
    EXPECT_TRUE(rig.tuning.voice_on());
    EXPECT_TRUE(rig.voice->is_enabled());
    EXPECT_EQ(rig.item_text(Option::VOICE), "語音：開");
}

TEST(PrescriptionScreenOptions, TheRestItemStepsThroughItsLengths)
{
    struct Case {
        int stored;
        int next;
    };
    // The lengths form a ring of 30, 60 and 90, with 90 leading back to 30. The stored 45 is not
    // one of them and also leads to 30, not to the next larger length.
    for (const Case c : { Case { 30, 60 }, Case { 60, 90 }, Case { 90, 30 }, Case { 45, 30 } }) {
        SCOPED_TRACE(c.stored);
        OptionsRig rig;
        // Stored before the screen is entered, so the first label check shows that the panel takes
        // its text from the setting.
        rig.tuning.set_rest_base_sec(c.stored);
        ASSERT_TRUE(rig.rest_as(patient_cred("p001", "pw1", "UK1")));
        EXPECT_EQ(rig.item_text(Option::REST), "訓練之間休息：" + std::to_string(c.stored) + " 秒");
        rig.open_panel();
        rig.press_item(Option::REST);
        EXPECT_EQ(rig.tuning.rest_base_sec(), c.next);
        EXPECT_EQ(rig.item_text(Option::REST), "訓練之間休息：" + std::to_string(c.next) + " 秒");
        EXPECT_FALSE(rig.panel().is_open());
    }
}

TEST(PrescriptionScreenOptions, ARebuildKeepsWhetherThePanelWasOpen)
{
    OptionsRig rig;
    ASSERT_TRUE(rig.rest_as(patient_cred("p001", "pw1", "UK1")));
    rig.open_panel();
    // Kept only for its address, since the rebuild replaces the panel. It must not be dereferenced
    // afterwards.
    const OptionsPanel* before = rig.screen->options_panel();
    rig.screen->_apply_role_permissions();
    ASSERT_NE(rig.screen->options_panel(), before);
    EXPECT_TRUE(rig.panel().is_open());
    // No frame is stepped after the rebuild, so a panel that was open must come back at full
    // opacity at once, without fading in again.
    EXPECT_FLOAT_EQ(rig.panel().card().opacity(), 1.0f);
    // The second half covers the other value: a closed panel must stay closed through a rebuild.
    rig.screen->_close_options();
    rig.screen->_apply_role_permissions();
    EXPECT_FALSE(rig.panel().is_open());
}

TEST(PrescriptionScreenOptions, TheGameRoomItemLeavesAsTheTherapistsGuestThroughTheLoader)
{
    OptionsRig rig;
    ASSERT_TRUE(rig.rest_as(OptionsRig::therapist_cred()));
    rig.open_panel();
    rig.press_item(Option::GAMEROOM);
    // The guest key is the prefix followed by the therapist's account, t001.
    EXPECT_EQ(rig.gs->cloud_user_key, "NULLUSER_t001");
    EXPECT_FALSE(rig.gs->prescription_mode);
    auto* loader = dynamic_cast<SceneLoader*>(rig.h.find("scene_loader"));
    // The cast gives null both when no such node exists and when it has another type, so this one
    // check guards the reads below.
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->target(), "gameroom");
    EXPECT_EQ(loader->title(), "前往遊戲室") << "the caption of loader/going_gameroom";
    // The target and title are read first, while the loader is still at work. The change of screen
    // takes further frames.
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.screens.current_key() == "gameroom"; }, 10));
    EXPECT_EQ(rig.rooms, 1);
}

TEST(PrescriptionScreenOptions, SwitchUserAndWipeReturnToTheLoginBox)
{
    // The files the wipe removes, and those it keeps.
    const std::vector<std::string> patient_files = { "prescription_cache.json", "pending_activities.json",
        "exec_ledger.json", "pending_settings.json", "recent_users.json", "rehab_auth.dat" };
    const std::vector<std::string> survivors = { "rehab.cfg", "pending_skeletons.json", "upload_errors.json",
        "alive.json", "usage.json", "cardio_day.json" };
    // Both items must end in the same logged-out state. They differ only in what happens to the
    // files, so the file checks compare against the option.
    for (const Option option : { Option::SWITCH_USER, Option::WIPE }) {
        SCOPED_TRACE(option);
        OptionsRig rig;
        ASSERT_TRUE(rig.rest_as(OptionsRig::therapist_cred()));
        // Only three of the six patient files are written here. The other three must already be
        // there from the login and the fetch, since the switch-user run expects all six to exist.
        for (const char* name : { "pending_activities.json", "pending_settings.json", "recent_users.json" })
            rig.write(name, "[]");
        // A survivor that the screen has already written keeps its contents; only absent ones are
        // filled in.
        for (const std::string& name : survivors)
            if (!rig.exists(name))
                rig.write(name, name == "rehab.cfg" ? "" : "{}");
        std::filesystem::create_directories(rig.dir / "private" / "faces");
        // Without this the later check for an empty manager key could pass even if the item
        // cleared nothing.
        ASSERT_FALSE(rig.gs->cloud_manager_key.empty());

        rig.open_panel();
        rig.press_item(option);
        EXPECT_EQ(rig.screen->state, State::LOGIN);
        EXPECT_TRUE(rig.screen->cred.is_empty());
        EXPECT_TRUE(rig.screen->prescription.is_empty());
        EXPECT_EQ(rig.gs->cloud_user_key, "");
        EXPECT_EQ(rig.gs->cloud_manager_key, "");
        EXPECT_TRUE(rig.gs->session_cred.empty());
        EXPECT_TRUE(rig.screen->login_box->is_visible());
        EXPECT_FALSE(rig.panel().is_open());
        // The right side is true for SWITCH_USER and false for WIPE, so one line demands that each
        // file stays in the first run and is gone in the second.
        for (const std::string& name : patient_files)
            EXPECT_EQ(rig.exists(name), option == Option::SWITCH_USER) << name;
        EXPECT_EQ(std::filesystem::exists(rig.dir / "private" / "faces"), option == Option::SWITCH_USER);
        for (const std::string& name : survivors)
            EXPECT_TRUE(rig.exists(name)) << name;
    }
}

TEST(PrescriptionScreenOptions, TheUpdateItemAndTheBadgeOpenTheUpdateDialogWithTheHealthLine)
{
    OptionsRig rig;
    ASSERT_TRUE(rig.rest_as(patient_cred("p001", "pw1", "UK1")));
    rig.open_panel();
    rig.press_item(Option::CHECK_UPDATE);
    EXPECT_FALSE(rig.panel().is_open());
    UpdateDialog* dialog = rig.screen->update_dialog();
    ASSERT_NE(dialog, nullptr);
    // The check runs over several frames, so the result is read only once the dialog has left
    // CHECKING.
    ASSERT_TRUE(pump_until(rig.h, [&] { return dialog->state() != UpdateDialog::State::CHECKING; }, 5));
    EXPECT_EQ(dialog->state(), UpdateDialog::State::FAILED) << "the rig's beacon has no candidates";
    EXPECT_EQ(dialog->state_line().text(), "✗ 未設定運維伺服器");
    EXPECT_EQ(dialog->health_line().text(), rig.screen->_data_health_line());
    // Rules out that the comparison above passes because both texts are empty.
    EXPECT_FALSE(dialog->health_line().text().empty());
    EXPECT_EQ(dialog->parent(), rig.screen) << "inside the screen";

    rig.press(dialog->back_button());
    // The dialog goes away within a frame after the press. From here on the old pointer must not
    // be used.
    rig.h.step();
    EXPECT_EQ(rig.screen->update_dialog(), nullptr);

    rig.beacon->update_available = true;
    // The flag alone is not relied on to show the badge; entering RESTING again makes the screen
    // read it.
    rig.screen->_show(State::RESTING);
    ASSERT_TRUE(rig.screen->update_badge->is_visible());
    rig.press(*rig.screen->update_badge);
    // Fetched anew, because the first dialog is gone.
    UpdateDialog* from_badge = rig.screen->update_dialog();
    ASSERT_NE(from_badge, nullptr) << "the update badge";
    ASSERT_TRUE(pump_until(rig.h, [&] { return from_badge->state() != UpdateDialog::State::CHECKING; }, 5));
    EXPECT_EQ(from_badge->state_line().text(), "✗ 未設定運維伺服器");
}
