/*
 * Runs a settings panel in a simulated app and checks what it shows on opening and what Start
 * writes back. State goes in through the game state f.gs, the tuning, the multiplier store and the
 * sensor, and has to be in place before open(), because the panel takes its starting values then.
 * Clicks and time go through the harness f.h, and results are read from f.gs, the stores or the
 * panel's own accessors. Start is called directly as _on_start(), while Back is pressed at its
 * place on the screen.
 */
#include "room/SettingsPanel.h"

#include "common/Sensor.h"
#include "room/GameRoom.h"
#include "room/IntensityPanel.h"
#include "room/RoomCard.h"
#include "runtime/Label.h"
#include "shell/SwitchButton.h"
#include "shell/TLWSlider.h"
#include "tests/room/RoomFixture.h"
#include "tests/support/FakeZysb.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

using nlohmann::json;

// A settings panel opened on a plain screen over the room's world.
struct PanelFixture : RoomFixture {
    // start_pressed is connected before the panel opens, and the step after open() lets a frame
    // run before a test looks at the panel. The returned reference and the `panel` member name the
    // same node.
    SettingsPanel& open(const TopicRecord& t, bool slide = false)
    {
        auto& screen = h.app().open_screen<Control>("screen");
        screen.set_size({ 1920, 1080 });
        h.step();
        auto& made = screen.add<SettingsPanel>();
        made.start_pressed.connect([this] { ++starts; });
        made.open(t, t.act, slide);
        h.step();
        panel = &made;
        return made;
    }
    // A press on a slider `x` pixels along its track.
    void press_track(TLWSlider& slider, float x)
    {
        // `x` is local to the slider and the transform turns it into screen coordinates; half a
        // handle down is the middle of the track.
        h.click(slider.global_transform().apply({ x, TLWSlider::HANDLE / 2 }));
    }
    // Call this before open(), since the panel settles the players row while opening. MAX_USERS is
    // set after the update, so the test's number is the one that stands when the panel looks.
    void add_sensor(int max_users)
    {
        channel.publish();
        SensorReaders readers;
        readers.canonical = own<zysb::ZysbCanonicalSensor>(new FakeCanonicalReader(channel));
        auto& sensor = h.app().add_service<Sensor>(&h.app(), std::move(readers));
        sensor.update(0.0);
        sensor.MAX_USERS = max_users;
    }

    FakeChannel channel;
    SettingsPanel* panel = nullptr;
    int starts = 0;
};

// The two differ in what the panel builds: TOUCH gets the figure with joint toggles, while FLY
// gets none and aims at the hands.
const TopicRecord TOUCH { 0, "touchy", "碰碰", 0 };
const TopicRecord FLY { 1, "flyer", "", 1 };

} // namespace

TEST(SettingsPanel, StartWritesTheChosenTimePlayersAndBodyView)
{
    PanelFixture f;
    auto& panel = f.open(TOUCH);
    // 200 of the 500 pixels is 0.4 of the way, or 3.2 of the eight steps between nine notches, so
    // the handle goes to index 3, which is 120 s. The press at 499 is at the far end and gives the
    // maximum of 6 players.
    f.press_track(*panel.time_slider(), 200);
    f.press_track(*panel.user_slider(), 499);
    f.h.click(panel.cam_switches().at(2)->global_transform().apply({ 25, 25 }));
    EXPECT_EQ(panel.time_value()->text(), "2分");
    EXPECT_EQ(panel.user_value()->text(), "6人");
    // A leftover value, so that the 0.0 found below must have been written by Start.
    f.gs->head_body = 0.7;
    panel._on_start();
    EXPECT_EQ(f.starts, 1);
    EXPECT_EQ(f.gs->duration, 120);
    EXPECT_EQ(f.gs->max_user, 6);
    EXPECT_EQ(f.gs->camera_mode, 2);
    EXPECT_EQ(f.gs->head_body, 0.0);
    EXPECT_EQ(f.gs->game_id, "touchy");
    // No joint is clicked in this test, yet the mask must not be empty after Start.
    EXPECT_NE(f.gs->target_joints, 0);
    EXPECT_EQ(f.gs->intensity_freq, 1.0);
}

TEST(SettingsPanel, TheTimeSliderMovesByNotchAndOpensAtTheNearestNotch)
{
    struct Press {
        float x;
        double seconds;
    };
    {
        PanelFixture f;
        auto& panel = f.open(FLY);
        TLWSlider& slider = *panel.time_slider();
        EXPECT_EQ(slider.notches, std::vector<double>({ 30, 45, 60, 120, 240, 360, 600, 1200, 3600 }));
        EXPECT_EQ(slider.notch_index(), 2) << "60 s when GS has no duration";
        // Notches lie at equal distances whatever seconds they stand for: index 2 of 0 to 8 is a
        // quarter of the way. The travel is the 500 pixel track less the 42 pixel handle, so the
        // handle starts at 0.25 * 458 = 114.5.
        EXPECT_FLOAT_EQ(slider._handle->position().x, 0.25f * (500 - 42));
        // Presses at the two ends reach the first and last notch. 260 pixels is about 4.2 steps,
        // which goes to index 4, 240 s.
        for (Press p : { Press { 0, 30 }, Press { 499.5f, 3600 }, Press { 200, 120 }, Press { 260, 240 } }) {
            f.press_track(slider, p.x);
            EXPECT_EQ(slider.value, p.seconds) << p.x;
        }
        EXPECT_TRUE(panel.user_slider()->notches.empty());
    }
    // 100 is 20 away from 120 but 40 away from 60, so it opens at 120. 90 is 30 from both and goes
    // to the lower one. 5000 lies past the table and ends at its last notch.
    for (auto [initial, opened] : { std::pair { 90.0, 60.0 }, std::pair { 100.0, 120.0 }, std::pair { 5000.0, 3600.0 } }) {
        PanelFixture f;
        f.gs->duration = initial;
        EXPECT_EQ(f.open(FLY).time_slider()->value, opened) << initial;
    }
}

TEST(SettingsPanel, DurationsReadInSecondsUpToAMinuteThenInWholeMinutes)
{
    PanelFixture f;
    f.open(FLY);
    // 60 still reads in seconds; minutes begin above it. Halves round up: 90 s is 1.5 and gives 2,
    // and 150 s is 2.5 and gives 3, where rounding halves to even would give 2.
    const std::pair<int, std::string> cases[] = { { 30, "30秒" }, { 60, "60秒" }, { 90, "2分" }, { 120, "2分" },
        { 1200, "20分" }, { 3600, "60分" }, { 150, "3分" } };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SettingsPanel::fmt_duration(f.h.app(), seconds), text) << seconds;
    // Both are static, so the layout can be asked for without a panel: titles end at 390 and
    // values begin at 416, a gap of 26 pixels.
    EXPECT_FLOAT_EQ(SettingsPanel::value_label_x(), 416);
    EXPECT_FLOAT_EQ(SettingsPanel::title_right_x(), 390);
}

TEST(SettingsPanel, TheRowsLieWhereTheLayoutPutsThem)
{
    PanelFixture f;
    auto& panel = f.open(FLY);
    EXPECT_EQ(panel.time_slider()->position(), Vec2(550, 495));
    EXPECT_EQ(panel.user_slider()->position(), Vec2(550, 546));
    const auto* time_title = panel.find_as<Label>("time_title");
    // The right edge is what is fixed: x plus width has to be 390, and right alignment makes the
    // text end there.
    EXPECT_FLOAT_EQ(time_title->position().x + time_title->size().x, 390);
    EXPECT_EQ(time_title->h_align(), HAlign::RIGHT);
    EXPECT_FLOAT_EQ(panel.time_value()->position().x, 416);
    EXPECT_EQ(panel.time_value()->position().y, time_title->position().y);
    EXPECT_EQ(panel.title_label()->text(), "－ flyer －") << "an empty title shows the id";
    const Label& line = *panel.taxonomy_label();
    // The line is placed from the title's actual height, so a change of the title's font moves it
    // too; it also shares the title's left edge and width.
    EXPECT_FLOAT_EQ(line.position().y, 300 + 0.62f * panel.title_label()->size().y);
    EXPECT_EQ(line.position().x, panel.title_label()->position().x);
    EXPECT_EQ(line.size().x, panel.title_label()->size().x);
    EXPECT_EQ(line.size().y, 26 + 18) << "font 26";
    EXPECT_EQ(line.text(), f.taxonomy->description(f.h.app().service<I18n>()->registry(), "flyer", 1));
}

TEST(SettingsPanel, ASensorWithOnePersonSlotHidesThePlayersRowAtOnce)
{
    {
        PanelFixture f;
        f.add_sensor(1);
        // A stored 4 cannot stand when one person is tracked, so opening the panel already lowers
        // it to 1. Hiding the row alone would leave the 4 in the game state.
        f.gs->max_user = 4;
        auto& panel = f.open(FLY);
        EXPECT_FALSE(panel.user_slider()->is_visible());
        EXPECT_FALSE(panel.user_value()->is_visible());
        EXPECT_EQ(f.gs->max_user, 1) << "before Start";
        panel._on_start();
        EXPECT_EQ(f.gs->max_user, 1);
    }
    {
        PanelFixture f;
        // Three slots are enough to show the row, and its range is then 1 to 6: the slider's
        // maximum does not follow MAX_USERS.
        f.add_sensor(3);
        auto& panel = f.open(FLY);
        EXPECT_TRUE(panel.user_slider()->is_visible());
        EXPECT_EQ(panel.user_slider()->min_v, 1);
        EXPECT_EQ(panel.user_slider()->max_v, 6);
    }
}

TEST(SettingsPanel, TouchGamesChooseJointsOnTheFigureAndOtherGamesTargetTheHands)
{
    PanelFixture f;
    // target_joints is a mask with one bit for each joint index: bits 3 and 19 give 8 + 524288 =
    // 524296.
    f.gs->target_joints = (1 << 3) | (1 << 19);
    auto& panel = f.open(TOUCH);
    // The toggles are keyed by joint index, not by position, which is how 14 entries can include
    // index 19.
    ASSERT_EQ(panel.joint_toggles().size(), 14u);
    EXPECT_TRUE(panel.joint_toggles().at(3)->is_on());
    EXPECT_TRUE(panel.joint_toggles().at(19)->is_on());
    EXPECT_FALSE(panel.joint_toggles().at(7)->is_on());
    EXPECT_EQ(panel._calc_joints(), (1 << 3) | (1 << 19));
    f.h.click(panel.joint_toggles().at(11)->global_transform().apply({ 25, 25 }));
    EXPECT_EQ(panel._calc_joints(), (1 << 3) | (1 << 19) | (1 << 11));
    // With each toggle off the chosen mask is empty, and Start falls back to 2176 = 2048 + 128,
    // which is bits 11 and 7.
    for (auto& [index, toggle] : panel.joint_toggles())
        toggle->set_on(false);
    panel._on_start();
    EXPECT_EQ(f.gs->target_joints, 2176);

    PanelFixture g;
    // The stored 8 must not survive: with no figure to choose on, Start replaces it with the same
    // default mask.
    g.gs->target_joints = 8;
    auto& fly = g.open(FLY);
    EXPECT_TRUE(fly.joint_toggles().empty());
    EXPECT_EQ(fly.find("figure"), nullptr);
    fly._on_start();
    EXPECT_EQ(g.gs->target_joints, 2176);
}

TEST(SettingsPanel, TheBodyViewSwitchesActAsRadioButtons)
{
    struct Case {
        int gs_mode;
        int opened;
    };
    // A stored 3 opens as 1 and a stored 2 as itself, while 7 is kept although neither switch
    // stands for it, so both are off.
    for (Case c : { Case { 3, 1 }, Case { 2, 2 }, Case { 7, 7 } }) {
        PanelFixture f;
        f.gs->camera_mode = c.gs_mode;
        auto& panel = f.open(FLY);
        EXPECT_EQ(panel.cam_mode(), c.opened) << c.gs_mode;
        EXPECT_EQ(panel.cam_switches().at(1)->is_on(), c.opened == 1);
        EXPECT_EQ(panel.cam_switches().at(2)->is_on(), c.opened == 2);
        if (c.gs_mode == 3) {
            panel._on_start();
            EXPECT_EQ(f.gs->camera_mode, 1) << "the paper doll is not offered";
            f.h.click(panel.cam_switches().at(1)->global_transform().apply({ 25, 25 }));
            EXPECT_TRUE(panel.cam_switches().at(1)->is_on()) << "pressing the switch that is on leaves it on";
            EXPECT_FALSE(panel.cam_switches().at(2)->is_on());
        }
    }
}

TEST(SettingsPanel, ItSlidesInWithinThreeQuartersOfASecondAndBackWritesNothing)
{
    PanelFixture f;
    auto& panel = f.open(FLY, true);
    // open() has already run a frame, so the panel may have moved from its starting place; hence a
    // bound and not an exact position.
    EXPECT_LT(panel.position().x, -1800);
    f.h.advance(0.75);
    EXPECT_EQ(panel.position(), Vec2(0, 0));
    int backs = 0;
    panel.back_pressed.connect([&] { ++backs; });
    // These are screen coordinates, so the press hits the back button only once the panel has come
    // to rest at (0, 0).
    f.h.click({ 275, 350 });
    EXPECT_EQ(backs, 1);
    // The fixture's own game id is still there, so neither opening the panel nor going back wrote
    // "flyer".
    EXPECT_EQ(f.gs->game_id, "03Lantern");
    // Taken before close(), because the `panel` reference can no longer be used once the node is
    // freed.
    auto weak = panel.weak_as<SettingsPanel>();
    panel.close();
    f.h.advance(0.5);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(SettingsPanel, TheUserCaptionFollowsTheRoomsRule)
{
    // An empty name and a placeholder such as NULLUSER_9 both count as no case chosen.
    for (auto [name, caption] : { std::pair { "NULLUSER_9", "(尚未選擇個案)" }, std::pair { "", "(尚未選擇個案)" },
             std::pair { "林", "個案：林" } }) {
        PanelFixture f;
        f.gs->user_name = name;
        EXPECT_EQ(f.open(FLY).find_as<Label>("user_bar")->text(), caption) << name;
    }
}

TEST(SettingsPanel, TheScreenshotShowsTheBackdropOverTheRoomAndBothSliderHandles)
{
    PanelFixture f;
    f.manifest(json::array({ RoomFixture::topic("lit", 0, "亮") }));
    f.extracted("lit");
    auto& room = f.open_room();
    // The point is worked out while the card is in view and sampled after the panel has covered
    // it, so finding the backdrop's colour there shows that the panel hides the room.
    const Vec2 card = room.cards().at(0)->global_transform().apply({ 100, 100 });
    room._open_settings(room.topics().at(0), false);
    f.h.step(2);
    FrameCapture frame = f.h.capture();
    EXPECT_EQ(frame.pixel(int(card.x), int(card.y)), Color(18, 23, 38, 255)) << "the panel's own backdrop";
    // The handle discs' centres, 21 px into each 42 px handle.
    SettingsPanel& panel = *room.settings_panel();
    for (TLWSlider* slider : { panel.time_slider(), panel.user_slider() }) {
        const Vec2 centre = slider->_handle->global_transform().apply({ 21, 21 });
        EXPECT_EQ(frame.pixel(int(centre.x), int(centre.y)), TLWSlider::HANDLE_COLOR) << centre.y;
    }
    // Each handle's top is level with its slider's y, so it sits in the row without a vertical
    // offset.
    EXPECT_EQ(panel.time_slider()->_handle->global_transform().apply({ 0, 0 }).y, 495);
    EXPECT_EQ(panel.user_slider()->_handle->global_transform().apply({ 0, 0 }).y, 546);
}

TEST(SettingsPanel, StoredMultipliersShowAgainAndStartSavesThemAgain)
{
    PanelFixture f;
    // The program and the stored record have to exist before open(), which is when the panel finds
    // its rows and seeds their values.
    f.scalable_program("touchy");
    f.scalable_program("fresh");
    ASSERT_TRUE(f.store->save_topic("touchy", 2, 1.5, 0.5));
    auto& panel = f.open(TOUCH);
    ASSERT_NE(panel.intensity(), nullptr);
    EXPECT_TRUE(panel.intensity()->available());
    EXPECT_EQ(panel.intensity()->values(), (IntensityValues { 2, 1.5, 0.5 }));
    panel._on_start();
    EXPECT_EQ(f.gs->intensity_freq, 2);
    EXPECT_EQ(f.gs->intensity_number, 1.5);
    EXPECT_EQ(f.gs->intensity_scale, 0.5);
    // Reloading first makes the comparison use what the store reads back.
    f.store->reload();
    EXPECT_EQ(f.store->get_topic("touchy"), (TopicMultipliers { 2, 1.5, 0.5 }));

    // A second world with nothing saved for "fresh", so its ones are the defaults.
    PanelFixture g;
    g.scalable_program("fresh");
    auto& other = g.open({ 0, "fresh", "新", 0 });
    EXPECT_EQ(other.intensity()->values(), (IntensityValues { 1, 1, 1 })) << "no stored record";
}

TEST(SettingsPanel, AGameWithoutIntensityRowsWritesOnesAndLeavesTheStoreAlone)
{
    PanelFixture f;
    // Twos stand in for an earlier game's values, so the ones below can only come from the panel.
    f.gs->intensity_freq = f.gs->intensity_number = f.gs->intensity_scale = 2;
    auto& panel = f.open(FLY);
    EXPECT_FALSE(panel.intensity()->available());
    EXPECT_FALSE(panel.open_intensity_rows());
    panel._on_start();
    EXPECT_EQ(f.gs->intensity_freq, 1.0);
    EXPECT_EQ(f.gs->intensity_number, 1.0);
    EXPECT_EQ(f.gs->intensity_scale, 1.0);
    // Start must not create a store file for a game that has no multipliers to keep.
    EXPECT_FALSE(Files::exists(f.store->store_path()));
    EXPECT_EQ(f.starts, 1);
}

TEST(SettingsPanel, OnlyAGameWithTheCueSoundRowWritesTheGlobalSwitch)
{
    {
        PanelFixture f;
        // The switch is shared by the games, so one that does not show the row must leave the
        // user's choice as it is.
        ASSERT_TRUE(f.tuning->set_hints_on(false));
        f.scalable_program("touchy");
        auto& panel = f.open(TOUCH);
        EXPECT_FALSE(panel.intensity()->row_available("coach_sound")) << "a collision game has no judge";
        panel._on_start();
        EXPECT_FALSE(f.tuning->hints_on()) << "a user's hints off stays off";
    }
    {
        PanelFixture f;
        ASSERT_TRUE(f.tuning->set_hints_on(false));
        auto& panel = f.open(FLY);
        ASSERT_TRUE(panel.intensity()->row_available("coach_sound"));
        EXPECT_FALSE(panel.intensity()->action_values().cue_sound) << "seeded from the switch";
        // The new value reaches the switch through Start, the same path that left it alone for the
        // collision game above.
        panel.intensity()->set_action_values(0, 0, true);
        panel._on_start();
        EXPECT_TRUE(f.tuning->hints_on());
    }
}

TEST(SettingsPanel, OpeningTheIntensityRowsNeedsAGameThatOffersOne)
{
    PanelFixture f;
    // The scalable program is what gives this game its rows; for FLY, opened without one,
    // open_intensity_rows() returns false.
    f.scalable_program("touchy");
    auto& panel = f.open(TOUCH);
    EXPECT_FALSE(panel.intensity()->is_open()) << "the rows start closed";
    EXPECT_TRUE(panel.open_intensity_rows());
    EXPECT_TRUE(panel.intensity()->is_open());
}

} // namespace tlw::test
