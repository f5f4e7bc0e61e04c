/*
 * Checks the bundled content folder itself: the manifest, each topic's program, the recordings in
 * the replay index and the pictures the programs name. Both tests find it through TLW_SOURCE_DIR
 * and read it through Paths, the way the shell resolves games, with private data sent to a
 * temporary folder. A new game or a renamed picture has to keep these files in agreement, or a
 * test here fails.
 */
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/AsciiCase.h"
#include "runtime/Image.h"
#include "shell/Paths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace tlw::test {

// The bundled demo content base: every game of the manifest has a program
// with the five sections and a recorded skeleton listed in the index.
TEST(DemoContent, EveryGameHasAProgramAndARecording)
{
    std::string source = Environment::get("TLW_SOURCE_DIR");
    // Without the variable the paths would start at "/content" and fail in less obvious ways, so
    // the test stops here.
    ASSERT_FALSE(source.empty());
    TempDir dir;
    PathsSetup setup;
    setup.tlw_data = source + "/content";
    setup.private_data = dir / "private";
    Paths paths(setup);

    // An unreadable manifest becomes an empty object; "Topics" is then null and the ASSERT below
    // ends the test before the loop.
    nlohmann::json manifest = JsonFile::read(paths.manifest, nlohmann::json::object());
    ASSERT_TRUE(manifest["Topics"].is_array());
    EXPECT_GE(manifest["Topics"].size(), 7u);
    nlohmann::json index = paths.replay_index();
    std::set<std::string> actions;
    for (const auto& topic : manifest["Topics"]) {
        std::string id = topic["Id"];
        // Collected over all topics and compared with the required list at the end, so several
        // games may share an action.
        actions.insert(topic["Action"].get<std::string>());
        EXPECT_TRUE(topic["Title"]["tw"].is_string()) << id;
        nlohmann::json program = JsonFile::read(paths.game_json(id), nlohmann::json::object());
        for (const char* section : { "Scene", "User", "Guest", "Effect" })
            EXPECT_TRUE(program[section].is_object()) << id << " " << section;
        EXPECT_TRUE(program["GuestPool"].is_array()) << id;
        // The action is stored twice, in the manifest and in the program, and the two must match.
        EXPECT_EQ(program["User"]["Action"], topic["Action"]) << id;

        ASSERT_TRUE(index[id].is_array()) << id;
        for (const auto& recording : index[id]) {
            std::string path = paths.replay(recording["base"].get<std::string>());
            auto text = Files::read_text(path);
            ASSERT_TRUE(text) << path;
            // Counts line ends, one of them for the header: 4 newlines mean 3 frames. The last row
            // therefore needs its newline too, or the count comes out one short.
            int lines = static_cast<int>(std::count(text->begin(), text->end(), '\n'));
            EXPECT_EQ(lines - 1, recording["frames"].get<int>()) << path;
        }
    }
    // Each of these seven must occur at least once; further actions are allowed.
    for (const char* action : { "Touch", "Over", "Grab", "ArmCurl", "Squat", "Flying", "Stepping" })
        EXPECT_TRUE(actions.contains(action)) << action;
}

namespace {

// The picture names of a program's list (absent or not a list: none).
void add_names(const nlohmann::json& list, std::vector<std::string>& names)
{
    if (!list.is_array())
        return;
    // Entries that are not strings are passed over without a failure.
    for (const auto& name : list)
        if (name.is_string())
            names.push_back(name.get<std::string>());
}

} // namespace

// Every picture a demo program names is in its game's textures; the drum
// march scrolls a tall strip, the fruit game has open and closed hands, the
// kite game a bullet, and one game bursts into pictures of its own.
TEST(DemoContent, EveryPictureAProgramNamesIsAmongItsGamesTextures)
{
    std::string source = Environment::get("TLW_SOURCE_DIR");
    ASSERT_FALSE(source.empty());
    TempDir dir;
    PathsSetup setup;
    setup.tlw_data = source + "/content";
    setup.private_data = dir / "private";
    Paths paths(setup);

    nlohmann::json manifest = JsonFile::read(paths.manifest, nlohmann::json::object());
    ASSERT_TRUE(manifest["Topics"].is_array());
    int custom_bursts = 0;
    for (const auto& topic : manifest["Topics"]) {
        const std::string id = topic["Id"];
        // One demo topic ships without media on purpose: the room dims its card.
        if (!paths.has_extracted(id))
            continue;
        nlohmann::json program = JsonFile::read(paths.game_json(id), nlohmann::json::object());
        std::vector<std::string> names;
        // Indexing a missing key of this non-const object inserts null, which add_names treats as
        // no pictures, so a program may leave these lists out.
        add_names(program["Scene"]["BGBottomImage"], names);
        add_names(program["Scene"]["FGBottomImage"], names);
        add_names(program["User"]["JointImage"], names);
        add_names(program["Guest"]["ObjImage"], names);
        // Looking up a key in a value such as a string or number would throw, so FIRE has to be an
        // object before ObjImage is read from it.
        if (program["User"]["FIRE"].is_object())
            add_names(program["User"]["FIRE"]["ObjImage"], names);
        for (const auto& guest : program["GuestPool"])
            add_names(guest["ObjImage"], names);
        for (const auto& [kind, images] : program["Effect"]["Dic"].items()) {
            // The effect name is compared without regard to case, and an empty list does not count
            // as a burst.
            if (AsciiCase::upper(kind) == "CUSTBURST" && images.is_array() && !images.empty()) {
                ++custom_bursts;
                add_names(images, names);
            }
        }
        // Names are gathered first and checked together, so one run reports all the missing files
        // of a game.
        for (const auto& name : names)
            EXPECT_TRUE(std::filesystem::is_regular_file(paths.tex(id, name))) << id << " " << name;
    }
    EXPECT_GE(custom_bursts, 1) << "a game with a burst of its own pictures";

    auto program = [&](const std::string& id) { return JsonFile::read(paths.game_json(id), nlohmann::json::object()); };
    const auto march = program("14DrumMarch");
    EXPECT_EQ(march["Scene"]["Response"], "BACKGROUNDMOVE");
    // Must hold before element 0 is read below.
    ASSERT_FALSE(march["Scene"]["BGBottomImage"].empty());
    auto strip = Image::load(paths.tex("14DrumMarch", march["Scene"]["BGBottomImage"][0].get<std::string>()));
    ASSERT_TRUE(strip);
    // A strip 400 px wide has to be higher than 2000 px.
    EXPECT_GT(strip->height(), 5 * strip->width()) << "the strip is more than five times as high as wide";

    std::vector<std::string> hands;
    add_names(program("06FruitGrab")["User"]["JointImage"], hands);
    // A hand counts as closed when its file name contains GRAB or CLOSE in any case, so renaming
    // these pictures can break the check.
    auto closed = [](const std::string& name) {
        const std::string u = AsciiCase::upper(name);
        return u.find("GRAB") != std::string::npos || u.find("CLOSE") != std::string::npos;
    };
    // Some closed but not all closed means at least one of each. An empty list fails both checks,
    // since any_of gives false and all_of gives true for it.
    EXPECT_TRUE(std::any_of(hands.begin(), hands.end(), closed)) << "a closed hand";
    EXPECT_FALSE(std::all_of(hands.begin(), hands.end(), closed)) << "an open hand";

    const auto kite = program("12KiteFly");
    EXPECT_EQ(kite["Scene"]["Response"], "FIRE");
    EXPECT_FALSE(kite["User"]["FIRE"]["ObjImage"].empty()) << "the wind bullet";
}

} // namespace tlw::test
