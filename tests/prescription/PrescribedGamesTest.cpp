/*
 * Checks how a prescribed game gets its title, its need for the legs, its icon and its place in a
 * prescription. All tests but the last build a fresh DayRig, write the manifest, program or icon
 * they need, and ask a PrescribedGames made over the rig's app. A helper keeps the manifest it has
 * read, so a later change shows only in a new helper. The last test needs no app, because
 * game_of_key works on a PrescriptionRecord alone.
 */
#include "prescription/PrescribedGames.h"

#include "runtime/Log.h"
#include "runtime/Texture.h"

#include "tests/prescription/DayRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

TEST(PrescribedGames, TitlesComeFromTheManifestReadOncePerHelper)
{
    DayRig rig;
    // The entries walk down the fallbacks: tw text, then en text, then the id. 10CloudSquat has an
    // empty tw and no en, so nothing but its id is left to show.
    rig.manifest(nlohmann::json::parse(R"([
        {"Id": "03Lantern", "Title": {"tw": "點燈籠", "en": "Lanterns"}, "Action": 0},
        {"Id": "08TeaLift", "Title": {"en": "Tea Lift"}, "Action": 0},
        {"Id": "10CloudSquat", "Title": {"tw": ""}, "Action": 0}
    ])"));
    PrescribedGames games(rig.h.app());
    EXPECT_EQ(games.title("03Lantern"), "點燈籠");
    EXPECT_EQ(games.title("08TeaLift"), "Tea Lift") << "no tw text: the en text";
    EXPECT_EQ(games.title("10CloudSquat"), "10CloudSquat") << "an empty title shows the id";
    EXPECT_EQ(games.title("99Unlisted"), "99Unlisted");

    rig.manifest(nlohmann::json::parse(R"([{"Id": "99Unlisted", "Title": {"tw": "新遊戲"}}])"));
    EXPECT_EQ(games.title("99Unlisted"), "99Unlisted") << "the manifest is read once";
    EXPECT_EQ(PrescribedGames(rig.h.app()).title("99Unlisted"), "新遊戲") << "a new screen reads it again";
}

TEST(PrescribedGames, AMissingManifestShowsTheIds)
{
    DayRig rig;
    PrescribedGames games(rig.h.app());
    EXPECT_EQ(games.title("03Lantern"), "03Lantern");
}

TEST(PrescribedGames, OnlyAJudgeThatNeedsTheLegsMakesALegGame)
{
    struct Case {
        const char* name;
        const char* action; // nullptr: no per-game program
        bool core_says_legs;
        bool legs;
    };
    // The legs count only when the game has a program, its action has a judge and that judge says
    // yes. The Touch, no-program and Wave rows answer yes and still expect false, so they fail if
    // the judge's answer alone decides.
    const Case cases[] = {
        { "a touch game", "Touch", true, false },
        { "a game with no program", nullptr, true, false },
        { "a judge that needs the legs", "Squat", true, true },
        { "a judge that does not", "Flying", false, false },
        { "an action no judge counts", "Wave", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DayRig rig;
        if (c.action)
            rig.program("10CloudSquat", c.action);
        PrescribedGames games(rig.h.app());
        std::vector<std::string> asked;
        games.judge_needs_legs = [&](const std::string& judge) {
            asked.push_back(judge);
            return c.core_says_legs;
        };
        EXPECT_EQ(games.needs_legs("10CloudSquat"), c.legs);
        // The program says Squat, but the judge is asked for as squat, and once only.
        if (c.legs) {
            EXPECT_EQ(asked, std::vector<std::string> { "squat" });
        }
    }
}

TEST(PrescribedGames, WithoutASensingHostNoGameNeedsTheLegs)
{
    DayRig rig;
    rig.program("10CloudSquat", "Squat");
    // The hook is left unset. Squat gave true above, so the false comes from having no one to ask,
    // not from the action.
    EXPECT_FALSE(PrescribedGames(rig.h.app()).needs_legs("10CloudSquat"));
}

TEST(PrescribedGames, IconsAreDecodedFromTheIconFolder)
{
    DayRig rig;
    rig.icon("03Lantern", { 200, 40, 40, 255 }, 48);
    PrescribedGames games(rig.h.app());
    auto icon = games.icon("03Lantern");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 48);
    EXPECT_NE(games.icon("03Lantern"), icon) << "decoded afresh on each call";
    EXPECT_FALSE(games.icon("08TeaLift"));
    EXPECT_FALSE(games.icon(""));
    // Joined to the icon folder as it stands, this id would step out and back in to the icon
    // written above. The empty result therefore comes from the form of the id, not from a missing
    // file.
    EXPECT_FALSE(games.icon("../ProgramIcon/03Lantern"));
}

TEST(PrescribedGames, ASettingKeyNamesItsGameWhenThatIsAPlainFileName)
{
    PrescriptionRecord prescription;
    prescription.settings.resize(3);
    prescription.settings[0].key = "S1";
    prescription.settings[0].content_key = "03Lantern";
    prescription.settings[1].key = "S2";
    prescription.settings[1].content_key = "../../etc/passwd";
    prescription.settings[2].key = "S1";
    prescription.settings[2].content_key = "08TeaLift";
    EXPECT_EQ(PrescribedGames::game_of_key(prescription, "S1"), "03Lantern") << "the first setting of the key";
    EXPECT_EQ(PrescribedGames::game_of_key(prescription, "S9"), "");
    // Made just before the S2 lookup, so the message cannot come from the earlier lookups.
    LogCapture log;
    EXPECT_EQ(PrescribedGames::game_of_key(prescription, "S2"), "") << "reads as a missing game";
    EXPECT_TRUE(log.contains("unsafe content key rejected"));
}
