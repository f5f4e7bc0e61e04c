/*
 * Checks the rules that turn a game's action code and purpose tags into badges, regions, colours
 * and a description line. Codes, keys and words are static lookups that need no object. A
 * GameTaxonomy object adds two separate stores: the tag table, built by reload from the packaged
 * file and an optional override file on top, and the action index, read from the games manifest or
 * handed over with set_action_index. The tests change files, environment variables or one of these
 * stores and then look at which source wins. A changed file or variable counts only after the
 * matching reload call.
 */
#include "platform/Files.h"
#include "room/GameTaxonomy.h"
#include "runtime/Log.h"
#include "shell/TranslationRegistry.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/room/RoomFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tlw::test {

namespace {

using nlohmann::json;
using Tags = std::vector<std::string>;

// The card tags of 02Fireworks are in another order than its tags, so a result shows whether the
// "badge" list was used or the first two tags. The entry that is no object leaves three games.
constexpr const char* BUILTIN = R"({
  "version": 3,
  "games": {
    "01Flying": { "tags": ["strength", "mobility"] },
    "02Fireworks": { "tags": ["mobility", "coordination", "cognition"], "badge": ["coordination", "mobility"] },
    "03Lantern": { "tags": ["mobility", "coordination"] },
    "broken": "not an object"
  }
})";

// A taxonomy over a small packaged table in a temporary folder, no games
// manifest of Paths and no override unless a test sets one.
struct TaxonomyFixture {
    // Both variables are cleared before the object is made, since a value from the machine running
    // the tests would bring in its own override or manifest.
    TaxonomyFixture()
    {
        env.unset("TLW_TAXONOMY_OVERRIDE");
        env.unset("TLW_DATA");
        make_dir(dir / "settings");
        write_file(dir / "builtin.json", BUILTIN);
        GameTaxonomySetup setup;
        setup.builtin = dir / "builtin.json";
        setup.dev_settings = (dir / "settings").generic_string();
        taxonomy = std::make_unique<GameTaxonomy>(setup);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // taxonomy goes before the environment is restored and the folder removed.
    TempDir dir;
    ScopedEnvironment env;
    std::unique_ptr<GameTaxonomy> taxonomy;
};

// Each caller gets a registry of its own, so one case's language cannot leak into the next.
TranslationRegistry words_in(const std::string& locale)
{
    TranslationRegistry words;
    words.set_locale(locale);
    return words;
}

} // namespace

TEST(GameTaxonomy, ToActionIdReadsNumbersNumericTextsAndNamesOnly)
{
    struct Case {
        json value;
        int code;
    };
    // Fractions are cut toward zero, so 9.7 gives 9 and -2.5 gives -2. A number is passed on even
    // when no action has it, as with 55. Names match in any letter case but otherwise exactly: a
    // leading space or a missing underscore gives -1. So do null, true and arrays.
    const Case cases[] = {
        { 9, 9 }, { 9.7, 9 }, { -2.5, -2 }, { "9", 9 }, { "+5", 5 }, { "-3", -3 }, { "55", 55 },
        { "STEPPING", 9 }, { "pnf_d2", 30 }, { "PNFD2", -1 }, { " Touch", -1 }, { "nonsense", -1 },
        { nullptr, -1 }, { true, -1 }, { json::array({ 1 }), -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameTaxonomy::to_action_id(c.value), c.code) << c.value.dump();
}

TEST(GameTaxonomy, EveryCodeHasItsBadgeKeyRegionAndColour)
{
    struct Case {
        int code;
        std::string badge;
        Region region;
        uint32_t colour;
    };
    // A code without a badge still has a region and a colour: unknown ones such as -1 and 55 fall
    // back to the upper body. Only 9 to 11 are lower body, and only 13 and 101 to 104 are finger
    // actions.
    const Case cases[] = {
        { 0, "touch", Region::UPPER, 0xDE601E }, { 1, "flying", Region::UPPER, 0xDE601E },
        { 2, "armcurl", Region::UPPER, 0xDE601E }, { 3, "pushout", Region::UPPER, 0xDE601E },
        { 4, "pullin", Region::UPPER, 0xDE601E }, { 5, "archer", Region::UPPER, 0xDE601E },
        { 6, "swimming", Region::UPPER, 0xDE601E }, { 7, "clam", Region::UPPER, 0xDE601E },
        { 8, "", Region::UPPER, 0xDE601E }, { 9, "stepping", Region::LOWER, 0x3E9E6B },
        { 10, "squat", Region::LOWER, 0x3E9E6B }, { 11, "squatup", Region::LOWER, 0x3E9E6B },
        { 12, "over", Region::UPPER, 0xDE601E }, { 13, "grab", Region::FINGER, 0xC8508C },
        { 14, "", Region::UPPER, 0xDE601E }, { 30, "", Region::UPPER, 0xDE601E },
        { 33, "", Region::UPPER, 0xDE601E }, { 101, "grab", Region::FINGER, 0xC8508C },
        { 102, "grab", Region::FINGER, 0xC8508C }, { 103, "grab", Region::FINGER, 0xC8508C },
        { 104, "grab", Region::FINGER, 0xC8508C }, { -1, "", Region::UPPER, 0xDE601E },
        { 55, "", Region::UPPER, 0xDE601E },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameTaxonomy::badge_key(c.code), c.badge) << c.code;
        EXPECT_EQ(GameTaxonomy::has_badge(c.code), !c.badge.empty()) << c.code;
        EXPECT_EQ(GameTaxonomy::region(c.code), c.region) << c.code;
        EXPECT_EQ(GameTaxonomy::region_color(c.code), Color::hex(c.colour)) << c.code;
    }
    auto badges = GameTaxonomy::action_badge_map();
    // Codes 0 to 7, 9 to 13 and 101 to 104 make 8 + 5 + 4 = 17 entries. Codes without a picture
    // are absent from the map and have no empty entry.
    EXPECT_EQ(badges.size(), 17u);
    EXPECT_EQ(badges.at(9), "stepping");
    auto colours = GameTaxonomy::region_color_map();
    EXPECT_EQ(colours.at("upper"), Color::hex(0xDE601E));
    EXPECT_EQ(colours.at("lower"), Color::hex(0x3E9E6B));
    EXPECT_EQ(colours.at("finger"), Color::hex(0xC8508C));
    // "whole" has the same colour as "upper", which is also what an unknown region key gets.
    EXPECT_EQ(colours.at("whole"), Color::hex(0xDE601E));
    EXPECT_EQ(GameTaxonomy::color_of_region_key("elsewhere"), Color::hex(0xDE601E));
}

TEST(GameTaxonomy, ThePackagedTableGivesTagsAndCardTagsInFileOrder)
{
    TaxonomyFixture f;
    EXPECT_EQ(f.taxonomy->game_count(), 3u) << "a game that is not an object is skipped";
    // The settings folder exists but holds no override file, so only the packaged table is listed.
    EXPECT_EQ(f.taxonomy->sources(), std::vector<std::string>({ (f.dir / "builtin.json").generic_string() }));
    EXPECT_EQ(f.taxonomy->tags_of("01Flying"), Tags({ "strength", "mobility" }));
    EXPECT_EQ(f.taxonomy->badge_tags_of("02Fireworks"), Tags({ "coordination", "mobility" }));
    EXPECT_EQ(f.taxonomy->badge_tags_of("01Flying"), Tags({ "strength", "mobility" }));
    EXPECT_TRUE(f.taxonomy->tags_of("unknown").empty());
    // An unknown or empty id gives an empty entry and no error, so callers need not check first.
    EXPECT_TRUE(f.taxonomy->get_entry("").badge.empty());
}

TEST(GameTaxonomy, MergingDefaultsTheCardTagsAndReplacesAnEntryWhole)
{
    TaxonomyFixture f;
    // The empty tag is dropped, and without a "badge" list the card shows the first two tags, here
    // a and b.
    ASSERT_TRUE(f.taxonomy->merge_json(R"({"games": {"g": {"tags": ["a", "b", "", "c"]}}})"));
    EXPECT_EQ(f.taxonomy->tags_of("g"), Tags({ "a", "b", "c" }));
    EXPECT_EQ(f.taxonomy->badge_tags_of("g"), Tags({ "a", "b" }));
    // The second merge leaves nothing of the first: a, b and c are gone. A "badge" of the wrong
    // type counts as missing, so the default applies again.
    ASSERT_TRUE(f.taxonomy->merge_json(R"({"games": {"g": {"tags": ["x"], "badge": "not a list"}}})"));
    EXPECT_EQ(f.taxonomy->tags_of("g"), Tags({ "x" }));
    EXPECT_EQ(f.taxonomy->badge_tags_of("g"), Tags({ "x" }));

    LogCapture log;
    EXPECT_FALSE(f.taxonomy->merge_json("}}} not json"));
    EXPECT_TRUE(log.contains("[GameTaxonomy] parse failed ((string))"));
    // Valid JSON without "games" is refused too. Neither refusal changes the table, which keeps
    // its three packaged games and g.
    EXPECT_FALSE(f.taxonomy->merge_json(R"({"version": 2})"));
    EXPECT_EQ(f.taxonomy->game_count(), 4u);
    EXPECT_EQ(f.taxonomy->sources().size(), 1u) << "a merge from outside records no source";
    f.taxonomy->reload();
    EXPECT_EQ(f.taxonomy->game_count(), 3u) << "reload forgets what was merged from outside";
}

TEST(GameTaxonomy, TheOverrideVariableAddsASourceUntilItIsCleared)
{
    TaxonomyFixture f;
    // The override replaces 01Flying, adds 05New and does not mention 03Lantern, so one file
    // covers all three outcomes of a merge. The version number 99 does not stop it from being
    // read.
    const auto path = f.dir / "site" / "over.json";
    make_dir(path.parent_path());
    write_file(path, R"({"version": 99, "games": {
        "01Flying": {"tags": ["balance"]},
        "05New": {"tags": ["cognition", "strength", "mobility"]}}})");
    EXPECT_EQ(f.taxonomy->sources().size(), 1u);
    f.env.set("TLW_TAXONOMY_OVERRIDE", path.string());
    EXPECT_EQ(f.taxonomy->sources().size(), 1u) << "the environment counts from the next reload";
    f.taxonomy->reload();
    // The packaged table comes first and the override second; the later source wins for a game
    // that both contain.
    EXPECT_EQ(f.taxonomy->sources(), std::vector<std::string>({ (f.dir / "builtin.json").generic_string(), path.generic_string() }));
    EXPECT_EQ(f.taxonomy->tags_of("01Flying"), Tags({ "balance" }));
    EXPECT_EQ(f.taxonomy->badge_tags_of("01Flying"), Tags({ "balance" }));
    EXPECT_EQ(f.taxonomy->badge_tags_of("05New"), Tags({ "cognition", "strength" }));
    EXPECT_EQ(f.taxonomy->tags_of("03Lantern"), Tags({ "mobility", "coordination" }));

    // With a broken override the table is rebuilt from the packaged file alone: 05New disappears,
    // 01Flying gets its own tags back, and the failed file is not listed as a source.
    write_file(path, "not json at all");
    LogCapture log;
    f.taxonomy->reload();
    EXPECT_TRUE(log.contains("[GameTaxonomy] parse failed (" + path.generic_string() + ")"));
    EXPECT_EQ(f.taxonomy->game_count(), 3u);
    EXPECT_EQ(f.taxonomy->tags_of("01Flying"), Tags({ "strength", "mobility" }));
    EXPECT_EQ(f.taxonomy->sources().size(), 1u);

    // The file is made valid again, so that the cleared variable is the only reason left for it
    // not to be used.
    write_file(path, R"({"games": {"01Flying": {"tags": ["balance"]}}})");
    f.env.unset("TLW_TAXONOMY_OVERRIDE");
    f.taxonomy->reload();
    EXPECT_EQ(f.taxonomy->sources().size(), 1u);
    EXPECT_EQ(f.taxonomy->tags_of("01Flying"), Tags({ "strength", "mobility" }));
}

// Goes from the weakest source to the strongest and leaves the weaker ones set, so each new answer
// shows that one outranks the other. A new object is made for each question.
TEST(GameTaxonomy, TheOverridePathFollowsTheVariableTheManifestTlwDataAndTheDeveloperFolder)
{
    ScopedEnvironment env;
    env.unset("TLW_TAXONOMY_OVERRIDE");
    env.unset("TLW_DATA");
    GameTaxonomySetup setup;
    setup.dev_settings = "/dev/settings";
    EXPECT_EQ(GameTaxonomy(setup).override_path(), "/dev/settings/_taxonomy.json");
    // Backslashes become slashes, and the mixed run of separators at the end is trimmed, so
    // joining adds exactly one.
    env.set("TLW_DATA", "C:\\content\\//");
    EXPECT_EQ(GameTaxonomy(setup).override_path(), "C:/content/Setting/_taxonomy.json");
    EXPECT_EQ(GameTaxonomy(setup).manifest_path(), "C:/content/Setting/_trillowen.json");
    // An explicit manifest moves the override into the manifest's own folder, although TLW_DATA is
    // still set.
    setup.manifest = "/base/Setting/_trillowen.json";
    EXPECT_EQ(GameTaxonomy(setup).override_path(), "/base/Setting/_taxonomy.json");
    env.set("TLW_TAXONOMY_OVERRIDE", "D:\\site\\tax.json");
    EXPECT_EQ(GameTaxonomy(setup).override_path(), "D:/site/tax.json");
}

TEST(GameTaxonomy, TheActionIndexComesFromTheManifestUntilTheRoomHandsOneOver)
{
    TaxonomyFixture f;
    // Written after the fixture has made its taxonomy, yet it counts: the manifest is not read on
    // construction but when the index is first asked for. The empty id and the 7 are skipped, and
    // the two entries for a become one, which leaves a and b.
    write_file(f.dir / "settings" / "_trillowen.json", R"({"Topics": [
        {"Id": "a", "Action": "Squat"}, {"Id": "b"}, {"Id": ""}, 7, {"Id": "a", "Action": 12}]})");
    EXPECT_EQ(f.taxonomy->action_count(), 2u);
    EXPECT_EQ(f.taxonomy->action_of("a"), 12) << "a later topic with the same id wins";
    // A topic without an action is in the index with -1, the same answer as for an id that is not
    // there.
    EXPECT_EQ(f.taxonomy->action_of("b"), -1);
    EXPECT_EQ(f.taxonomy->action_of("missing"), -1);
    EXPECT_EQ(f.taxonomy->region_of("a"), Region::UPPER);

    // The new index replaces the old one whole, so a is unknown afterwards. Values go through the
    // same conversion as in the manifest: the text "10" becomes 10, a squat.
    f.taxonomy->set_action_index({ { "c", "10" } });
    EXPECT_EQ(f.taxonomy->action_count(), 1u);
    EXPECT_EQ(f.taxonomy->action_of("c"), 10);
    EXPECT_EQ(f.taxonomy->region_of("c"), Region::LOWER);
    EXPECT_EQ(f.taxonomy->action_of("a"), -1);
    f.taxonomy->reload_actions();
    EXPECT_EQ(f.taxonomy->action_of("a"), 12);

    // Valid JSON, but no object with topics. The index ends up empty and does not keep the
    // previous one.
    write_file(f.dir / "settings" / "_trillowen.json", "[1, 2]");
    f.taxonomy->reload_actions();
    EXPECT_EQ(f.taxonomy->action_count(), 0u);
}

TEST(GameTaxonomy, TheDescriptionLineInThreeLanguages)
{
    TaxonomyFixture f;
    struct Case {
        std::string locale;
        std::string topic;
        json action;
        std::string line;
    };
    // The line has two optional halves. Action 8 has no badge and so no name, which drops the
    // first half together with its region; a game without tags drops the second. With both gone
    // the line is empty. The action may also be given by name, as in the last case.
    const Case cases[] = {
        { "zh_TW", "01Flying", 1, "上肢・飛翔舉手\u3000訓練目的：肌力、活動度" },
        { "en", "01Flying", 1, "Upper · Fly   Goal: Strength, Mobility" },
        { "zh_TW", "none", 0, "上肢・碰觸" },
        { "zh_TW", "01Flying", 8, "訓練目的：肌力、活動度" },
        { "zh_TW", "none", 8, "" },
        { "en", "none", "Stepping", "Lower · Step" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.taxonomy->description(words_in(c.locale), c.topic, c.action), c.line) << c.locale << " " << c.topic;

    // Only the punctuation is checked here: Thai follows the English separators and not the
    // Chinese ones.
    const std::string thai = f.taxonomy->description(words_in("th"), "01Flying", 1);
    EXPECT_NE(thai.find(" · "), std::string::npos) << thai;
    EXPECT_NE(thai.find(": "), std::string::npos) << thai;
    EXPECT_EQ(thai.find("・"), std::string::npos) << thai;

    // The call without an action looks it up by topic id, so the index has to be filled first; it
    // then gives the same line as passing 1.
    f.taxonomy->set_action_index({ { "01Flying", "Flying" } });
    EXPECT_EQ(f.taxonomy->description(words_in("zh_TW"), "01Flying"), "上肢・飛翔舉手\u3000訓練目的：肌力、活動度")
        << "without an action the topic's own";
}

TEST(GameTaxonomy, WordsFallBackToTheTagKeyAndAnActionWithoutBadgeHasNoName)
{
    auto words = words_in("zh_TW");
    // A tag without a translation shows its own key, so a new tag from an override file still
    // appears on the card.
    EXPECT_EQ(GameTaxonomy::tag_short(words, "mystery"), "mystery");
    EXPECT_EQ(GameTaxonomy::tag_full(words, "strength"), "肌力");
    // Code 14 has no badge key and therefore no name, while 104 shares the key "grab" with 13 and
    // gets its word.
    EXPECT_EQ(GameTaxonomy::action_name(words, 14), "");
    EXPECT_EQ(GameTaxonomy::action_name(words, 104), "抓握");
    EXPECT_EQ(GameTaxonomy::region_name(words, 104), "手指");
    EXPECT_EQ(GameTaxonomy::purpose_label(words), "訓練目的");
}

} // namespace tlw::test
