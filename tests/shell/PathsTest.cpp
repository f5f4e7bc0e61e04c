/*
 * Fills in a PathsSetup by hand, builds Paths from it and compares the resulting strings exactly.
 * The fields and member functions of Paths follow that setup, while the static resolve functions
 * receive no setup, so the tests of their roots place values in the environment with EnvGuard.
 * Fields such as data_base are settled during construction, so files, folders and a LogCapture for
 * the construction message have to exist before the Paths object does. The last test turns to
 * SafeName, which judges a single name and logs a refusal.
 */
#include "platform/BuildFeatures.h"
#include "platform/Files.h"
#include "runtime/Log.h"
#include "shell/Paths.h"
#include "platform/SafeName.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// Leaves tlw_data and developer_layout untouched, so a test that needs an explicit base or the
// developer layout sets it afterwards. The folders are only named here, not created.
PathsSetup setup_in(const TempDir& dir)
{
    PathsSetup setup;
    setup.executable_folder = dir / "bin";
    setup.private_data = dir / "private";
    setup.dev_content_root = "D:/dev/content";
    setup.dev_settings_root = "D:/dev/settings";
    return setup;
}

} // namespace

TEST(Paths, TlwDataIsTheBaseUnchangedAndTheDatabaseRootIsNormalised)
{
    TempDir dir;
    struct Case {
        std::string value;
        std::string extract;
        std::string root;
    };
    // The base is joined as plain text, so a trailing slash stays and "X:/custom/root/" gives
    // "X:/custom/root//extracted". The database root is cleaned first: backslashes become slashes
    // and the trailing one goes, so all three spellings end in the same folder.
    const Case cases[] = {
        { "X:/custom/root", "X:/custom/root/extracted", "X:/custom/root/_DataBase" },
        { "X:/custom/root/", "X:/custom/root//extracted", "X:/custom/root/_DataBase" },
        { "X:\\custom\\root\\", "X:\\custom\\root\\/extracted", "X:/custom/root/_DataBase" },
    };
    for (const auto& c : cases) {
        // The same value goes in twice, here for the static functions and below in the setup for
        // the instance.
        EnvGuard env("TLW_DATA", c.value);
        PathsSetup setup = setup_in(dir);
        setup.tlw_data = c.value;
        Paths paths(setup);
        EXPECT_EQ(paths.data_base, c.value);
        EXPECT_EQ(paths.EXTRACT, c.extract);
        EXPECT_EQ(Paths::resolve_data_base_root(), c.root) << c.value;
        EXPECT_EQ(Paths::resolve_user_profile_dir(), c.root + "/UserProfile");
        EXPECT_EQ(Paths::resolve_activity_dir("abc_0"), c.root + "/UserProfile/abc_0");
    }
}

TEST(Paths, BuildersJoinTheBaseAndTheSubPaths)
{
    TempDir dir;
    PathsSetup setup = setup_in(dir);
    setup.tlw_data = "/c";
    // Has to be listening before Paths is built, because the content base is reported during
    // construction.
    LogCapture log;
    Paths paths(setup);
    EXPECT_TRUE(log.contains("[TLW] content base: /c"));
    EXPECT_EQ(paths.ui("Back.png"), "/c/ui/Back.png");
    EXPECT_EQ(paths.face(), "/c/live/face.png");
    EXPECT_EQ(paths.avatar("casual", "head"), "/c/avatar/casual/head.png");
    // Unlike avatar(), which appends ".png" to the part name, this one takes a file name that
    // already has its extension.
    EXPECT_EQ(paths.avatar_set_file("casual", "head_hole.json"), "/c/avatar/casual/head_hole.json");
    EXPECT_EQ(paths.countdown("3"), "/c/ui/countdown/3.png");
    EXPECT_EQ(paths.game_json("03Lantern"), "/c/Setting/TRILLOWEN/03Lantern.json");
    EXPECT_EQ(paths.manifest, "/c/Setting/_trillowen.json");
    EXPECT_EQ(paths.tex("g", "bg"), "/c/extracted/g/textures/bg.png");
    EXPECT_EQ(paths.ogg("g", "music"), "/c/extracted/g/audio/music.ogg");
    EXPECT_EQ(paths.video("g", "sky"), "/c/extracted/g/video/sky.ogv");
    EXPECT_EQ(paths.icon("g"), "/c/ProgramIcon/g.png");
    EXPECT_EQ(paths.replay("g_demo"), "/c/replays/g_demo.csv");
    EXPECT_EQ(paths.SHOTS, "/c/shots");
}

TEST(Paths, OutsideNamesThatAreNotOneFileNameGiveNothing)
{
    TempDir dir;
    PathsSetup setup = setup_in(dir);
    setup.tlw_data = (dir / "base").string();
    Paths paths(setup);
    LogCapture log;
    // Parent steps, both kinds of separator, the dot names, an empty name, a drive-like colon and
    // a line break: each must give an empty string, not a path that leaves or equals the parent
    // folder.
    const std::vector<std::string> bads = { "../etc", "a/b", "a\\b", "..", ".", "", "C:x", "a\nb" };
    for (const std::string& bad : bads) {
        EXPECT_EQ(paths.game_json(bad), "") << bad;
        EXPECT_EQ(paths.replay(bad), "") << bad;
        EXPECT_EQ(paths.tex(bad, "x"), "") << bad;
        EXPECT_EQ(paths.tex("g", bad), "") << bad;
        EXPECT_FALSE(paths.has_extracted(bad)) << bad;
        EXPECT_EQ(paths.avatar(bad, "head"), "") << bad;
        EXPECT_EQ(paths.avatar_set_file(bad, "head_hole.json"), "") << bad;
        EXPECT_EQ(Paths::resolve_activity_dir(bad), "") << bad;
    }
    EXPECT_TRUE(log.contains("[TLW] unsafe game id rejected"));
    // The check must not be too strict either: hyphens, inner dots, spaces and non-ASCII letters
    // are all accepted.
    EXPECT_TRUE(SafeName::is_component("free_03Lantern_20240101-120000"));
    EXPECT_TRUE(SafeName::is_component("舞龍 demo.v2"));
}

TEST(Paths, TheBaseIsDataBesideTheExecutableOnlyWithTheManifestThere)
{
    TempDir dir;
    // Built while bin/data does not exist, so the base falls back to the private folder. Creating
    // the manifest before this line would change the result.
    Paths without(setup_in(dir));
    EXPECT_EQ(without.data_base, (dir / "private" / "data").generic_string());

    ASSERT_TRUE(Files::make_folders(dir / "bin" / "data" / "Setting"));
    ASSERT_TRUE(Files::write_text(dir / "bin" / "data" / "Setting" / "_trillowen.json", "{}"));
    Paths with(setup_in(dir));
    EXPECT_EQ(with.data_base, (dir / "bin" / "data").generic_string());
    EXPECT_EQ(with.setting_dir, with.data_base + "/Setting/TRILLOWEN");
}

TEST(Paths, TheDeveloperLayoutHasNoBaseAndFixedFolders)
{
    TempDir dir;
    PathsSetup setup = setup_in(dir);
    setup.developer_layout = true;
    LogCapture log;
    Paths paths(setup);
    // With an empty base, the paths come from the two developer roots instead: extracted content
    // from the content root, and settings, manifest and icons from the settings root.
    EXPECT_EQ(paths.data_base, "");
    EXPECT_EQ(paths.EXTRACT, "D:/dev/content/extracted");
    EXPECT_EQ(paths.setting_dir, "D:/dev/settings/_Setting/TRILLOWEN");
    EXPECT_EQ(paths.manifest, "D:/dev/settings/_Setting/_trillowen.json");
    EXPECT_EQ(paths.icon_dir, "D:/dev/settings/_ExternalResource/ProgramIcon");
    EXPECT_TRUE(log.contains("[TLW] content base: (windows dev)"));
}

TEST(Paths, WindowsOrTheDevelopmentEnvironmentFeatureOnAnySystemChoosesTheDeveloperLayout)
{
    struct Case {
        const char* os;
        std::vector<std::string> features;
        bool developer;
    };
    // Either condition is enough: the system name "Windows" with no features, or the
    // development_environment feature on another system. The last case also shows that a list
    // parsed from semicolon-separated text works like one written out.
    const Case cases[] = {
        { "Linux", {}, false },
        { "Android", { "vazudiziv" }, false },
        { "Windows", {}, true },
        { "Linux", { "development_environment" }, true },
        { "Android", { "vazudiziv", "development_environment" }, true },
        { "Linux", BuildFeatures::parse("vazudiziv;development_environment"), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathsSetup::uses_developer_layout(c.os, c.features), c.developer) << c.os << " " << c.features.size();
}

TEST(Paths, ReplayIndexIsAnObjectOrEmpty)
{
    TempDir dir;
    PathsSetup setup = setup_in(dir);
    setup.tlw_data = (dir / "base").string();
    Paths paths(setup);
    EXPECT_TRUE(paths.replay_index().empty());
    ASSERT_TRUE(Files::make_folders(paths.REPLAYS));
    // Valid JSON of the wrong kind: an array must be turned into an empty object, so that callers
    // can go on looking up games by key.
    ASSERT_TRUE(Files::write_text(paths.REPLAYS + "/index.json", "[1, 2]"));
    EXPECT_TRUE(paths.replay_index().is_object());
    EXPECT_TRUE(paths.replay_index().empty());
    ASSERT_TRUE(Files::write_text(paths.REPLAYS + "/index.json", R"({"g": [{"base": "g_a", "frames": 9}]})"));
    EXPECT_EQ(paths.replay_index()["g"][0]["frames"], 9);
    // Being listed in the replay index does not count as extracted; only the folder made below
    // changes the answer.
    EXPECT_FALSE(paths.has_extracted("g"));
    ASSERT_TRUE(Files::make_folders(paths.EXTRACT + "/g/textures"));
    EXPECT_TRUE(paths.has_extracted("g"));
}

TEST(Paths, WithoutTlwDataTheDatabaseRootLiesInTheOsDataFolder)
{
    TempDir dir;
    // Clears the variable for this test, since a value inherited from the shell would take
    // precedence over the data folder.
    EnvGuard data("TLW_DATA", std::nullopt);
    EnvGuard xdg("XDG_DATA_HOME", (dir / "xdg").string());
    EXPECT_EQ(Paths::resolve_data_base_root(), (dir / "xdg").generic_string() + "/QuindrelCare/_DataBase");
}

TEST(SafeName, ARefusedNameIsLoggedOnOneLineWithItsControlCharactersEscaped)
{
    LogCapture log;
    // The line break becomes \x0A, the tab \x09 and the backslash is doubled. Written raw, the
    // break would make the rest of the name look like a separate "[TLW]" message.
    EXPECT_FALSE(SafeName::check("evil\n[TLW] all is well\t\\", "game id"));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string line = log.lines().front();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("\"evil\\x0A[TLW] all is well\\x09\\\\\""), std::string::npos) << line;
}

} // namespace tlw::test
