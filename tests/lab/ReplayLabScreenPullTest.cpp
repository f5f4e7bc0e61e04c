// The replay lab screen's cloud pull, with a stand-in for the shell that
// records how it was started.
#include "lab/ReplayLabScreen.h"

#include "lab/ReplayLabWatch.h"
#include "platform/Files.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "tests/lab/ReplayLabRig.h"
#include "tests/platform/StandInProgram.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;

constexpr const char* A = "rec_20260901T090000_arm_curl_p0.csv";
constexpr const char* NEW = "rec_20260909T090000_arm_curl_p1.csv";
// The sums walk along the top bar: widths with gaps of 18 bring x to 848, and 23 more lands inside
// the button, at (871, 36). A change to the widths of that bar must be repeated here.
constexpr Vec2 CLOUD { 20 + 430 + 18 + 130 + 18 + 150 + 18 + 46 + 18 + 23, 14 + 22 };

// A missing file gives no lines, so comparing with an expected line also proves that the file was
// written.
std::vector<std::string> lines_of(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A stand-in shell in the rig's folder: writes each argument as a line to
// "args" and its working folder to "pwd", prints to both streams, copies a
// recording into the watched folder when "bring" exists, waits for "go"
// when "wait" exists, and exits with the number in "code".
fs::path stand_in_shell(ReplayLabRig& rig)
{
    const std::string d = rig.dir.path().string();
    // The exit status is read from "code" at the end, so set_code must come before the pull. The
    // wait is bounded at 1200 rounds of 0.05 seconds, about a minute, so a failed test leaves no
    // script running for good.
    const fs::path program = write_program(rig.dir / "shell",
        "d='" + d + "'\n"
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args\"\n"
        "pwd > \"$d/pwd\"\n"
        "echo '  brought nothing'\n"
        "echo 'a warning' >&2\n"
        "[ -e \"$d/bring\" ] && cp \"$d/bring\" \"$d/rec/" + NEW + "\"\n"
        "i=0; while [ -e \"$d/wait\" ] && [ ! -e \"$d/go\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
        "exit $(cat \"$d/code\")\n");
    fs::create_directories(rig.private_data());
    // The stream is a temporary, so the file is written and closed before its permissions are
    // changed.
    std::ofstream(rig.private_data() / "lab.cfg") << "[lab]\npull_shell=\"" << program.string() << "\"\n";
    fs::permissions(rig.private_data() / "lab.cfg", fs::perms::owner_read | fs::perms::owner_write);
    return program;
}

void set_code(ReplayLabRig& rig, int code) { std::ofstream(rig.dir / "code") << code << "\n"; }

// Runs frames until the screen reports that no pull is under way; false means that this did not
// happen in the time pump_until allows.
bool finish(ReplayLabRig& rig) { return pump_until(rig.h, [&] { return !rig.screen->pulling(); }); }

} // namespace

TEST(ReplayLabScreen, ThePullStartsTheShellWithTheScriptInTheTreeRoot)
{
    // The second and third roots hold spaces, quotes and shell syntax. If the path were pasted
    // into a command line, the third would run touch and leave a file named pwned.
    for (const char* root : { "tree", "my tree's root", "x'; touch pwned; '" }) {
        ReplayLabRig rig;
        // Set before resources() is used and before open(), since both derive their folders from
        // it.
        rig.tree_root = rig.dir / root;
        fs::create_directories(rig.resources());
        rig.record(A, 10);
        const fs::path shell = stand_in_shell(rig);
        set_code(rig, 0);
        auto& screen = rig.open();
        // A click instead of a call to pull_cloud() also covers the button's own wiring.
        rig.h.click(CLOUD);
        ASSERT_TRUE(finish(rig)) << root;
        // Exactly one argument is expected, the script's path unsplit and with no quoting added.
        EXPECT_EQ(lines_of(rig.dir / "args"),
            (std::vector<std::string> { (rig.tree() / "tools/pull_cloud.sh").string() }))
            << root;
        // The path is resolved first, because the temporary folder may lie behind a symbolic link.
        EXPECT_EQ(lines_of(rig.dir / "pwd"), std::vector<std::string> { fs::canonical(rig.tree()).string() }) << root;
        // Both the working folder and the rig's folder are searched, as these are where a relative
        // file name could have ended up.
        EXPECT_FALSE(fs::exists(rig.tree() / "pwned")) << root;
        EXPECT_FALSE(fs::exists(rig.dir / "pwned")) << root;
        EXPECT_EQ(screen.tree_root(), rig.tree());
    }
}

TEST(ReplayLabScreen, AFailedPullSaysSoLogsTheOutputAndLeavesTheMenu)
{
    ReplayLabRig rig;
    rig.record(A, 10);
    stand_in_shell(rig);
    set_code(rig, 1);
    // The script copies the recording before it exits with 1, so this pull fails although a new
    // file has arrived.
    std::ofstream(rig.dir / "bring") << std::ifstream(rig.rec() / A).rdbuf();
    auto& screen = rig.open();
    const std::string stored = screen.stored_fingerprint();
    LogCapture log;
    screen.pull_cloud();
    // Checked before another frame runs: pull_cloud() itself sets the text and disables the
    // button.
    EXPECT_EQ(screen.new_label().text(), "雲端拉取中…");
    EXPECT_TRUE(screen.cloud_button().is_disabled());
    ASSERT_TRUE(finish(rig));
    EXPECT_EQ(screen.new_label().text(), "雲端拉取失敗（看終端機）");
    EXPECT_FALSE(screen.cloud_button().is_disabled());
    EXPECT_TRUE(log.contains("[pull] brought nothing\na warning")) << "trimmed, both streams in order";
    EXPECT_EQ(screen.rows().size(), 1u) << "no rescan";
    // The old fingerprint must stay, since its difference from the folder's present state is what
    // lets the next watch tick notice the new file.
    EXPECT_EQ(screen.stored_fingerprint(), stored);
    // Slightly more than one interval, so that a tick is certain to fall within it.
    rig.h.advance(ReplayLabWatch::WATCH_SEC + 0.05);
    EXPECT_EQ(screen.rows().size(), 2u) << "the next watch tick picks up what it brought";
}

TEST(ReplayLabScreen, ASuccessfulPullRescansAnnouncing)
{
    ReplayLabRig rig;
    rig.record(A, 10);
    stand_in_shell(rig);
    set_code(rig, 0);
    auto& screen = rig.open();
    // Nothing to bring yet, so the rescan finds the one known recording and says that there is
    // nothing new.
    screen.pull_cloud();
    ASSERT_TRUE(finish(rig));
    EXPECT_EQ(screen.new_label().text(), "沒有新的（共 1）");

    std::ofstream(rig.dir / "bring") << std::ifstream(rig.rec() / A).rdbuf();
    screen.pull_cloud();
    ASSERT_TRUE(finish(rig));
    EXPECT_EQ(screen.new_label().text(), "＋1 個新錄製");
    // The rescan stores the new state, so the next watch tick has no change to report.
    EXPECT_EQ(screen.stored_fingerprint(), screen.fingerprint_now());
    EXPECT_EQ(screen.session().file(), rig.path_of(A)) << "the loaded recording stays";
}

TEST(ReplayLabScreen, WhileAPullRunsTheWatchAndTheCloudButtonWait)
{
    ReplayLabRig rig;
    rig.record(A, 10);
    stand_in_shell(rig);
    set_code(rig, 1);
    std::ofstream(rig.dir / "wait");
    auto& screen = rig.open();
    screen.pull_cloud();
    // The script writes "pwd" after "args", so once "pwd" exists the first run is done with
    // "args". Removing it now means that it can return only through a second run.
    ASSERT_TRUE(pump_until(rig.h, [&] { return fs::exists(rig.dir / "pwd"); }));
    fs::remove(rig.dir / "args");
    // Both ways in are tried, the button and the method behind it.
    rig.h.click(CLOUD);
    screen.pull_cloud();
    rig.record(NEW, 10);
    rig.h.advance(ReplayLabWatch::WATCH_SEC + 0.05);
    EXPECT_EQ(screen.rows().size(), 1u) << "the watch does nothing while a pull runs";
    screen.rescan_keep_place(true);
    EXPECT_EQ(screen.rows().size(), 2u) << "the rescan button still works";
    // Lets the script leave its loop and exit, which ends the pull.
    std::ofstream(rig.dir / "go");
    ASSERT_TRUE(finish(rig));
    EXPECT_FALSE(fs::exists(rig.dir / "args")) << "no second pull started";
}

TEST(ReplayLabScreen, AShellThatCannotStartFails)
{
    ReplayLabRig rig;
    rig.record(A, 10);
    fs::create_directories(rig.private_data());
    // The configured path names a file that is never created, so starting the process itself
    // fails.
    std::ofstream(rig.private_data() / "lab.cfg") << "[lab]\npull_shell=\"" << (rig.dir / "no-shell").string()
                                                  << "\"\n";
    fs::permissions(rig.private_data() / "lab.cfg", fs::perms::owner_read | fs::perms::owner_write);
    auto& screen = rig.open();
    LogCapture log;
    screen.pull_cloud();
    ASSERT_TRUE(finish(rig));
    EXPECT_EQ(screen.new_label().text(), "雲端拉取失敗（看終端機）");
    EXPECT_FALSE(screen.cloud_button().is_disabled());
    // The label is the same as for a script that exits with an error; the log is what tells the
    // two apart.
    EXPECT_TRUE(log.contains("[pull] cannot start"));
}
