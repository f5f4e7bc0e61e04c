// The replay lab screen's preferences: what start-up restores from
// replaylab.cfg and when the screen writes it.
#include "lab/ReplayLabScreen.h"

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "runtime/Button.h"
#include "runtime/OptionMenu.h"
#include "tests/lab/ReplayLabRig.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr const char* OLDER = "rec_20260901T090000_squat_p0.csv";
constexpr const char* NEWER = "rec_20260905T101530_arm_curl_p0.csv";

// A missing file gives the same empty text as an empty one.
std::string prefs_text(const ReplayLabRig& rig)
{
    return Files::read_text(rig.private_data() / "replaylab.cfg").value_or("");
}

} // namespace

TEST(ReplayLabScreen, StartUpRestoresThePreferences)
{
    // No file and a file without a sort key differ: the first starts with sort 1, the second reads
    // sort as 0. A last file is restored only when the menu lists it; otherwise NEWER is loaded.
    struct Case {
        const char* what;
        std::string text; // "-" for no file
        int group;
        int sort;
        bool all_lanes;
        const char* loaded;
    } cases[] = {
        { "no file: the start values", "-", 0, 1, false, NEWER },
        { "no sort: by action", "[ui]\ngroup=0\n", 0, 0, false, NEWER },
        { "all four", "[ui]\ngroup=1\nsort=1\nshow_all_lanes=true\nlast_file=\"@" + std::string(OLDER) + "\"\n", 1,
            1, true, OLDER },
        { "a last file that is gone", "[ui]\nsort=1\nlast_file=\"@rec_20260101T000000_gone_p0.csv\"\n", 0, 1, false,
            NEWER },
        { "a last file outside the menu", "[ui]\nsort=1\nlast_file=\"/elsewhere/" + std::string(OLDER) + "\"\n", 0,
            1, false, NEWER },
    };
    for (Case& c : cases) {
        ReplayLabRig rig;
        rig.record(OLDER, 10);
        rig.record(NEWER, 10);
        // For "-" not even the private folder is made, as on a first start.
        if (c.text != "-") {
            std::filesystem::create_directories(rig.private_data());
            std::string text = c.text;
            // The "@" stands for the recording folder, whose path is known only once the rig
            // exists: "@rec_x.csv" becomes the rig's rec folder, a slash and rec_x.csv. The path
            // under /elsewhere has no "@" and stays as it is.
            if (const auto at = text.find('@'); at != std::string::npos)
                text.replace(at, 1, rig.rec().string() + "/");
            std::ofstream(rig.private_data() / "replaylab.cfg", std::ios::binary) << text;
        }
        auto& screen = rig.open();
        EXPECT_EQ(screen.group(), c.group) << c.what;
        EXPECT_EQ(screen.sort(), c.sort) << c.what;
        EXPECT_EQ(screen.session().show_all_lanes(), c.all_lanes) << c.what;
        EXPECT_EQ(screen.lane_toggle().text(), c.all_lanes ? "顯示：v1/v2/v3 全部" : "顯示：只看最新") << c.what;
        EXPECT_EQ(screen.session().file(), rig.path_of(c.loaded)) << c.what;
        // Checked before the index is cast to an unsigned type, where -1 would become a huge
        // number.
        ASSERT_GE(screen.menu().selected(), 0) << c.what;
        EXPECT_EQ(screen.rows()[std::size_t(screen.menu().selected())].path, screen.session().file()) << c.what;
    }
}

TEST(ReplayLabScreen, LoadsAndTheThreeButtonsWriteThePreferences)
{
    ReplayLabRig rig;
    rig.record(OLDER, 10);
    rig.record(NEWER, 10);
    std::filesystem::create_directories(rig.private_data());
    // The file exists but has no [ui] section, so sort starts at 0 here, not at the 1 used without
    // a file.
    std::ofstream(rig.private_data() / "replaylab.cfg", std::ios::binary) << "[mine]\nkeep=1\n";
    auto& screen = rig.open();
    // Reads the file anew at each call, so the checks see what is on disk and not what the screen
    // holds in memory.
    auto stored = [&] { return ReplayLabPrefs(rig.private_data() / "replaylab.cfg").read(); };
    // Start-up's own load has already written the file, before any button is used.
    EXPECT_EQ(stored(), (ReplayLabUi { rig.path_of(NEWER), false, 0, 0 }));
    screen.next_group();
    screen.next_sort();
    screen.toggle_lanes();
    // One press each takes group and sort from 0 to 1 and the lanes from false to true, and the
    // last file stays.
    EXPECT_EQ(stored(), (ReplayLabUi { rig.path_of(NEWER), true, 1, 1 }));
    // The row order depends on the grouping and sorting just changed, so the older recording is
    // looked up by path.
    screen.choose_row(screen.rows()[0].path == rig.path_of(OLDER) ? 0 : 1);
    EXPECT_EQ(stored()->last_file, rig.path_of(OLDER));
    EXPECT_NE(prefs_text(rig).find("keep=1"), std::string::npos);
}

TEST(ReplayLabScreen, InShotModeNothingIsWrittenAfterStartUpsOwnLoads)
{
    ReplayLabRig rig;
    rig.record(OLDER, 10);
    rig.record(NEWER, 10);
    // Set before open(), so that start-up already runs in shot mode.
    rig.gs->shot_path = (rig.dir / "shot.png").string();
    auto& screen = rig.open();
    ASSERT_TRUE(screen.probe_mode());
    // Taken after start-up, so the later comparison of the whole text shows any write made by the
    // buttons or by choosing a row.
    const std::string written = prefs_text(rig);
    EXPECT_NE(written.find(NEWER), std::string::npos) << "start-up's load writes last_file";
    screen.next_group();
    screen.toggle_lanes();
    screen.choose_row(1);
    EXPECT_EQ(prefs_text(rig), written);
    EXPECT_FALSE(Files::exists(rig.private_data() / "replaylab_seen.json"));
    EXPECT_EQ(screen.stored_fingerprint(), "") << "no watch in shot mode";
}
