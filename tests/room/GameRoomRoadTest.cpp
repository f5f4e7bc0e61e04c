// The whole free-play road in the harness: the room's card, the settings
// panel's choices and Go, the game on the topic's best recording, the result
// screen, and its countdown back to the room through the scene loader.
#include "game/AutoReturn.h"
#include "game/GameScreen.h"
#include "game/ResultScreen.h"
#include "platform/Environment.h"
#include "platform/JsonFile.h"
#include "room/GameBadges.h"
#include "room/GameTaxonomy.h"
#include "room/IntensityStore.h"
#include "room/GameRoom.h"
#include "room/RoomCard.h"
#include "room/SettingsPanel.h"
#include "runtime/Log.h"
#include "shell/SwitchButton.h"
#include "shell/TLWSlider.h"
#include "tests/room/RoomFixture.h"
#include "tests/support/FakeGameHandoff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

namespace tlw::test {

namespace {

// One harness step is 1/30 s, so a limit such as int(30 / FRAME) below gives step_until() about
// 900 steps, or 30 s of game time.
constexpr double FRAME = 1.0 / 30.0;

// The demo content of the source tree as the content base (its manifest,
// programs, media and recordings), with everything written into a temporary
// folder, and the room, game and result screens registered.
struct Road {
    Road()
    {
        // The environment is set before the services below are added, so data paths they read from
        // it lead to the temporary folder.
        env.unset("TLW_TAXONOMY_OVERRIDE");
        env.set("TLW_DATA", (dir / "database").generic_string());
        env.set("TLW_PRIVATE_DATA", (dir / "private").generic_string());
        const std::filesystem::path source = Environment::get("TLW_SOURCE_DIR");
        PathsSetup setup;
        setup.tlw_data = (source / "content").generic_string();
        setup.private_data = dir / "private";
        // Paths comes first: the taxonomy setup further down needs its manifest path.
        paths = &h.app().add_service<Paths>(setup);
        paths->SHOTS = (dir / "shots").generic_string();
        gs = &h.app().add_service<GS>();
        h.app().add_service<Assets>(h.app());
        h.app().add_service<ActionTuning>(dir / "private");
        store = &h.app().add_service<IntensityStore>(dir / "private" / IntensityStore::FILE_NAME);
        I18nSetup none { dir / "no-resources", {}, {} };
        h.app().add_service<I18n>(none);
        h.app().add_service<GameTaxonomy>(GameTaxonomy::setup_for(source, paths->manifest, ""));
        // Registered under the GameHandoff type, so code that asks the app for a GameHandoff gets
        // the fake.
        handoff = &h.app().add_service_as<GameHandoff, FakeGameHandoff>();
        auto& screens = h.app().add_service<ScreenRegistry>(h.app());
        screens.add(GameRoom::KEY, [](const LoadedImages&) { return std::make_unique<GameRoom>(); });
        screens.add(GameScreen::KEY, [](const LoadedImages&) { return std::make_unique<GameScreen>(); });
        screens.add(ResultScreen::KEY, [](const LoadedImages&) { return std::make_unique<ResultScreen>(); });
        gs->session_id = "road";
        gs->result_path = (dir / "result.json").generic_string();
        gs->echo_path = (dir / "echo.json").generic_string();
        // Opened last, once the services, the screen factories and the session's file names are in
        // place.
        screens.open(GameRoom::KEY);
        h.step(2);
    }

    // Call it only while the room is the current screen: on another screen the cast gives null,
    // and the result is dereferenced.
    GameRoom& room() { return *dynamic_cast<GameRoom*>(h.app().screen()); }
    void click(const Control& control, Vec2 local) { h.click(control.global_transform().apply(local)); }
    RoomCard* card(const std::string& id)
    {
        for (RoomCard* c : room().cards())
            if (c->topic().id == id)
                return c;
        return nullptr;
    }
    // Also false while there is no screen at all, since a cast of null gives null, so it can be
    // polled across a screen change.
    template<typename T>
    bool screen_is() { return dynamic_cast<T*>(h.app().screen()) != nullptr; }

    // From the room: the card, 45 s, two players, the head as well, Go.
    void choose_and_go(const std::string& id)
    {
        RoomCard* picked = card(id);
        ASSERT_NE(picked, nullptr) << "no card " << id;
        click(*picked, { 100, 100 });
        SettingsPanel* panel = room().settings_panel();
        ASSERT_NE(panel, nullptr);
        h.advance(0.7);
        // The clicks go to fixed points in each control's own coordinates: x = 62.5 on the time
        // slider gives the 45 s, and x = 100 on the user slider the two players, that the first
        // test reads back.
        click(*panel->time_slider(), { 500.0f / 8, 21 });
        click(*panel->user_slider(), { 100, 21 });
        if (auto it = panel->joint_toggles().find(3); it != panel->joint_toggles().end())
            click(*it->second, { 25, 25 });
        // Go is hit at (1538, 850) in the panel's coordinates, so this point has to follow the
        // button if the layout changes.
        click(*panel, { 1376 + 162, 688 + 162 });
    }

    // Members are destroyed in reverse order: the harness goes while its folder still exists, then
    // the folder, and env last.
    ScopedEnvironment env;
    TempDir dir;
    AppHarness h { HarnessOptions { DisplayMode::OFFSCREEN, FRAME } };
    Paths* paths = nullptr;
    GS* gs = nullptr;
    FakeGameHandoff* handoff = nullptr;
    IntensityStore* store = nullptr;
};

// The "Number a->b" of the first intensity line of the main stream.
std::pair<long, long> scaled_number(const LogCapture& log)
{
    // Only the first matching line counts: "Number 4->8" in it gives { 4, 8 }. With no such line
    // yet, or no number in it, the result is { -1, -1 }, which lets a caller wait for first >= 0.
    for (const std::string& line : log.lines()) {
        // rfind() from position 0 can match only at the start, so this is a prefix test.
        if (line.rfind("[Intensity] Guest(", 0) != 0)
            continue;
        long from = -1, to = -1;
        if (auto at = line.find("Number "); at != std::string::npos)
            std::sscanf(line.c_str() + at, "Number %ld->%ld", &from, &to);
        return { from, to };
    }
    return { -1, -1 };
}

} // namespace

TEST(GameRoom, TheWholeRoadFromACardThroughTheGameBackToTheRoom)
{
    Road road;
    // Made after the Road, so it holds what is logged from the card click on, not the set-up.
    LogCapture log;
    road.choose_and_go("03Lantern");
    EXPECT_EQ(road.gs->duration, 45);
    EXPECT_EQ(road.gs->max_user, 2);
    // 2176 is 2048 + 128, bits 11 and 7; toggle 3 adds bit 3 to them, which makes 2184.
    EXPECT_EQ(road.gs->target_joints, 2176 | (1 << 3));
    EXPECT_EQ(road.gs->replay_file, "03Lantern_demo");
    ASSERT_TRUE(road.h.step_until([&] { return road.screen_is<GameScreen>(); }, 10));
    EXPECT_EQ(road.gs->game_id, "03Lantern");
    EXPECT_TRUE(log.contains("[TLW] replay '03Lantern_demo' 301 frames"));

    ASSERT_TRUE(road.h.step_until([&] { return road.screen_is<ResultScreen>(); }, int(120 / FRAME)));
    const auto record = JsonFile::read(road.dir / "result.json");
    ASSERT_TRUE(record.is_object()) << record.dump();
    EXPECT_EQ(record["settings"]["maxUser"], 2) << record.dump();
    EXPECT_NEAR(record["durationSec"].get<double>(), 45, 2) << record.dump();

    // The countdown, shortened, leads home through the scene loader.
    auto& result = *dynamic_cast<ResultScreen*>(road.h.app().screen());
    ASSERT_NE(result.countdown(), nullptr);
    result.countdown()->gap_time = 1.0;
    ASSERT_TRUE(road.h.step_until([&] { return road.screen_is<GameRoom>(); }, int(30 / FRAME)));
    EXPECT_EQ(road.room().cards().size(), 9u);
}

TEST(GameRoom, StoredDoubleIntensityReachesTheGameAsFullerBatches)
{
    Road road;
    ASSERT_TRUE(road.store->save_topic("03Lantern", 2, 2, 2));
    LogCapture log;
    road.choose_and_go("03Lantern");
    EXPECT_EQ(road.gs->intensity_number, 2);
    ASSERT_TRUE(road.h.step_until([&] { return road.screen_is<GameScreen>(); }, 10));
    ASSERT_TRUE(road.h.step_until([&] { return scaled_number(log).first >= 0; }, int(5 / FRAME)));
    const auto [from, to] = scaled_number(log);
    EXPECT_GT(from, 0);
    EXPECT_GT(to, from) << "a fuller batch of targets";
    // The rows are loaded afresh, so the count checked next is the stored one and not a value left
    // in memory.
    road.store->reload();
    EXPECT_EQ(road.store->get_topic("03Lantern").count, 2) << "Start saved the rows again";
}

TEST(GameRoom, TheDemoRoomShowsTheBadgePlateAtTheFirstCardsBadgeBox)
{
    Road road;
    road.h.step(3); // the icons are in
    ASSERT_FALSE(road.room().cards().empty());
    RoomCard& card = *road.room().cards().front();
    GameBadges::Overlay* overlay = GameBadges::overlay_of(&card);
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->badge(), nullptr) << card.topic().id << " has badge art";
    const Vec2 centre = card.global_transform().apply(GameBadges::badge_rect(card.size()).center());
    const Color seen = road.h.capture().pixel(int(centre.x), int(centre.y));
    // The same pixel is captured with the badge and without it, so the colour beneath is known and
    // the blend can be worked out.
    overlay->badge()->hide();
    const Color under = road.h.capture().pixel(int(centre.x), int(centre.y));
    overlay->badge()->show();
    // The plate in the region's colour, at 0.8 over the card's icon.
    const Color plate = GameTaxonomy::region_color(card.topic().act);
    // Ordinary blending at opacity 0.8: a plate value of 200 over 100 gives 0.8 * 200 + 0.2 * 100
    // = 180. The sampled pixel must show the bare plate; a mark of another colour there would fail
    // the checks.
    auto mixed = [](uint8_t top, uint8_t bottom) { return 0.8 * top + 0.2 * bottom; };
    EXPECT_NEAR(seen.r, mixed(plate.r, under.r), 4) << card.topic().id;
    EXPECT_NEAR(seen.g, mixed(plate.g, under.g), 4) << card.topic().id;
    EXPECT_NEAR(seen.b, mixed(plate.b, under.b), 4) << card.topic().id;
}

} // namespace tlw::test
