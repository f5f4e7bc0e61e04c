#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "shell/Paths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tlw::test {

// The bundled demo content base: every game of the manifest has a program
// with the five sections and a recorded skeleton listed in the index.
TEST(DemoContent, EveryGameHasAProgramAndARecording)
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
    EXPECT_GE(manifest["Topics"].size(), 7u);
    nlohmann::json index = paths.replay_index();
    std::set<std::string> actions;
    for (const auto& topic : manifest["Topics"]) {
        std::string id = topic["Id"];
        actions.insert(topic["Action"].get<std::string>());
        EXPECT_TRUE(topic["Title"]["tw"].is_string()) << id;
        nlohmann::json program = JsonFile::read(paths.game_json(id), nlohmann::json::object());
        for (const char* section : { "Scene", "User", "Guest", "Effect" })
            EXPECT_TRUE(program[section].is_object()) << id << " " << section;
        EXPECT_TRUE(program["GuestPool"].is_array()) << id;
        EXPECT_EQ(program["User"]["Action"], topic["Action"]) << id;

        ASSERT_TRUE(index[id].is_array()) << id;
        for (const auto& recording : index[id]) {
            std::string path = paths.replay(recording["base"].get<std::string>());
            auto text = Files::read_text(path);
            ASSERT_TRUE(text) << path;
            int lines = static_cast<int>(std::count(text->begin(), text->end(), '\n'));
            EXPECT_EQ(lines - 1, recording["frames"].get<int>()) << path;
        }
    }
    for (const char* action : { "Touch", "Over", "Grab", "ArmCurl", "Squat", "Flying", "Stepping" })
        EXPECT_TRUE(actions.contains(action)) << action;
}

} // namespace tlw::test
