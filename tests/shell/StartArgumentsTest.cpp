/*
 * Parses argument lists and turns them into a start plan without opening an app or a window.
 * StartArguments::read gives its results two ways, into the GS passed by reference and into the
 * StartOptions it returns, and StartScreen::plan works on the same arguments together with the
 * build flags and callbacks of a StartSetup. The helpers use a new GS per call, so no argument
 * carries over from one check to the next.
 */
#include "runtime/Log.h"
#include "shell/StartArguments.h"
#include "shell/StartScreen.h"

#include <gtest/gtest.h>

#include <regex>

namespace tlw::test {

namespace {

// A non-null options is overwritten as a whole, so values from an earlier read through the same
// pointer are gone.
GS read(const std::vector<std::string>& args, StartOptions* options = nullptr)
{
    GS gs;
    StartOptions out = StartArguments::read(args, gs);
    if (options)
        *options = out;
    return gs;
}

// Replaces any arguments already in the setup and drops the GS, so it suits checks of the plan
// alone.
StartPlan plan_of(const std::vector<std::string>& args, StartSetup setup = {})
{
    GS gs;
    setup.arguments = args;
    return StartScreen::plan(setup, gs);
}

} // namespace

TEST(StartArguments, ValuesFlagsAndLaterWins)
{
    StartOptions options;
    // game_id stands twice and the last one wins. "game_idx" begins like a known name but must not
    // touch the game id.
    GS gs = read({ "game_id=07Fish", "game_id=09Bird", "durationSec=45", "lang=en", "result=/r.json", "echo=/e.json",
                     "shot=/s.png", "waitskel=12.5", "avatarset=sport", "headbody=2.5", "replay=demo_1",
                     "session=abc", "toon=c", "uiprobe", "opensettings", "live", "test", "fs", "scene=result",
                     "unknown=1", "game_idx" },
        &options);
    EXPECT_EQ(gs.game_id, "09Bird");
    EXPECT_EQ(gs.duration, 45);
    EXPECT_TRUE(gs.duration_explicit);
    EXPECT_EQ(gs.lang, "en");
    EXPECT_EQ(gs.result_path, "/r.json");
    EXPECT_EQ(gs.echo_path, "/e.json");
    EXPECT_EQ(gs.shot_path, "/s.png");
    EXPECT_EQ(gs.waitskel, 12.5);
    EXPECT_EQ(gs.avatar_set, "sport");
    EXPECT_EQ(gs.head_body, 2.5);
    EXPECT_EQ(gs.replay_file, "demo_1");
    EXPECT_EQ(gs.session_id, "abc");
    EXPECT_EQ(gs.toon_variant, "C");
    EXPECT_TRUE(gs.ui_probe);
    EXPECT_TRUE(gs.auto_settings);
    EXPECT_TRUE(gs.live);
    EXPECT_TRUE(gs.test_mode);
    EXPECT_TRUE(options.fullscreen);
    // "uiprobe" sets the flag in GS; this one belongs to the word "dlui".
    EXPECT_FALSE(options.probe);
    EXPECT_EQ(options.scene, "result");

    // Bare words match as a whole: "auto" is a second word for test mode, while "testing" is not
    // taken for "test".
    EXPECT_TRUE(read({ "auto" }).test_mode);
    EXPECT_FALSE(read({ "testing" }).test_mode);
    EXPECT_EQ(read({ "game_id= spaced " }).game_id, " spaced "); // the value is taken unchanged
    // Both words write the same field, so the later one decides: videoavatar gives 2, paperdoll
    // gives 3.
    EXPECT_EQ(read({ "paperdoll", "videoavatar" }).camera_mode, 2);
    EXPECT_EQ(read({ "videoavatar", "paperdoll" }).camera_mode, 3);
    read({ "dlui" }, &options);
    EXPECT_TRUE(options.probe);
}

TEST(StartArguments, NumbersThatAreNotNumbersReadZero)
{
    struct Case {
        const char* arg;
        double duration;
        bool explicit_duration;
    };
    // The text has to be a number to its end, so 12abc gives 0 and not 12. A negative number is
    // kept, but does not count as an explicit duration.
    const Case cases[] = {
        { "durationSec=45", 45, true },
        { "durationSec=0", 0, false },
        { "durationSec=abc", 0, false },
        { "durationSec=12abc", 0, false },
        { "durationSec=", 0, false },
        { "durationSec=nan", 0, false },
        { "durationSec=-3", -3, false },
    };
    for (const auto& c : cases) {
        GS gs = read({ c.arg });
        EXPECT_EQ(gs.duration, c.duration) << c.arg;
        EXPECT_EQ(gs.duration_explicit, c.explicit_duration) << c.arg;
    }
    EXPECT_EQ(read({ "waitskel=soon" }).waitskel, 0);
    EXPECT_EQ(read({ "headbody=x" }).head_body, 0);
}

TEST(StartArguments, DevLegacyCountsWhereverItStandsAndUdpNeedsIt)
{
    LogCapture log;
    // "udp" stands first here, so devlegacy has to be known for the whole list before udp is
    // judged.
    GS after = read({ "udp", "devlegacy" });
    EXPECT_TRUE(after.dev_legacy);
    EXPECT_TRUE(after.udp);
    EXPECT_TRUE(after.live);
    EXPECT_TRUE(log.contains("[TLW] devlegacy ON — pre-receiver dev paths unlocked (NOT a product mode)"));

    log.clear();
    GS alone = read({ "udp" });
    EXPECT_FALSE(alone.udp);
    // A refused udp must not leave live switched on, which it does when accepted.
    EXPECT_FALSE(alone.live);
    EXPECT_TRUE(log.contains("[TLW] `udp` ignored: the UDP sidecar source is a dev-legacy path — pass `devlegacy` too "
                             "(see tools/dev_legacy/README.md)"));
}

TEST(StartPlan, EmptySessionGetsDevAndSixDigits)
{
    const std::regex dev("dev[0-9]{6}");
    for (auto args : { std::vector<std::string> {}, std::vector<std::string> { "session=" } }) {
        // Calls plan directly because the session id lands in the GS, which plan_of throws away.
        GS gs;
        StartSetup setup;
        setup.arguments = args;
        StartScreen::plan(setup, gs);
        EXPECT_TRUE(std::regex_match(gs.session_id, dev)) << gs.session_id;
    }
}

TEST(StartPlan, FirstScreenRuleForProductAndriodAndLaboratoryBuilds)
{
    struct Case {
        bool lab;
        bool plan_exists;
        bool prescription_only;
        const char* key;
    };
    // In a laboratory build the bench plan alone decides and prescription_only changes nothing;
    // outside it a bench plan has no effect.
    const Case cases[] = {
        { false, false, false, "gameroom" },
        { false, true, false, "gameroom" },
        { false, false, true, "prescription" }, // Android without a configuration answers true
        { true, false, false, "vazudiziv" },
        { true, true, false, "benchmulti" },
        { true, false, true, "vazudiziv" },
        { true, true, true, "benchmulti" },
    };
    for (const auto& c : cases) {
        StartSetup setup;
        setup.laboratory_build = c.lab;
        setup.bench_plan_exists = [&] { return c.plan_exists; };
        setup.prescription_only = [&] { return c.prescription_only; };
        EXPECT_EQ(StartScreen::first_screen_key(setup), c.key);
    }
    EXPECT_EQ(StartScreen::first_screen_key(StartSetup {}), "gameroom"); // providers not wired yet
}

TEST(StartPlan, SceneOverridesAndUnknownKeysGiveTheGameRoom)
{
    StartSetup prescription;
    prescription.prescription_only = [] { return true; };
    EXPECT_EQ(plan_of({ "scene=result" }, prescription).target, "result");
    EXPECT_EQ(plan_of({}, prescription).target, "prescription");
    // "boot" and "loading" are screen keys elsewhere, yet as a scene argument they fall back like
    // an unknown one.
    for (const char* key : { "scene=nowhere", "scene=boot", "scene=loading" })
        EXPECT_EQ(plan_of({ key }).target, "gameroom") << key;

    LogCapture log;
    // "test" does not unlock the screen; the plan falls back and logs why.
    EXPECT_EQ(plan_of({ "scene=livetest", "test" }).target, "gameroom");
    EXPECT_TRUE(log.contains("[TLW] scene=livetest is a dev-legacy screen — pass `devlegacy` too"));
    EXPECT_EQ(plan_of({ "scene=livetest", "devlegacy" }).target, "livetest");
    EXPECT_EQ(plan_of({ "devlegacy", "scene=livetest" }).target, "livetest");
}

TEST(StartPlan, LiveGamesWaitForTheSensorOutsideTestMode)
{
    // The live game is turned into the loading screen, unless test mode skips the wait.
    EXPECT_EQ(plan_of({ "scene=game", "live" }).target, "loading");
    EXPECT_EQ(plan_of({ "scene=game", "live", "test" }).target, "game");
    EXPECT_EQ(plan_of({ "scene=game" }).target, "game");
}

TEST(StartPlan, OnlyTheGameRoomOutsideTestModeGoesThroughTheSceneLoader)
{
    // Both conditions are needed: the game room as the target and no test mode.
    EXPECT_TRUE(plan_of({}).through_scene_loader);
    EXPECT_FALSE(plan_of({ "test" }).through_scene_loader);
    EXPECT_FALSE(plan_of({ "scene=result" }).through_scene_loader);
}

} // namespace tlw::test
