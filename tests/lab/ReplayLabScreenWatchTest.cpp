// The replay lab screen's folder watch and rescans, with the watch timer
// stepped by the harness.
#include "lab/ReplayLabScreen.h"

#include "lab/ReplayLabWatch.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/OptionMenu.h"
#include "tests/lab/ReplayLabRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;

// Each name is a day later than the one before, so with the newest first C stands above B and B
// above A.
constexpr const char* A = "rec_20260901T090000_arm_curl_p0.csv";
constexpr const char* B = "rec_20260902T090000_arm_curl_p1.csv";
constexpr const char* C = "rec_20260903T090000_arm_curl_p2.csv";

// Steps one watch period.
void tick(ReplayLabRig& rig) { rig.h.advance(ReplayLabWatch::WATCH_SEC + 0.05); }

// Counts the scan lines in the captured log. Opening the screen scans too, so the tests start
// their capture after opening and count only what the watch adds.
int scans(const LogCapture& log)
{
    int n = 0;
    for (const auto& line : log.lines())
        n += line.find("[ReplayLab] 錄製") != std::string::npos;
    return n;
}

// The selected row and the loaded file are kept separately, so a rescan that moves rows can part
// them; this compares them by path.
void selected_is_loaded(ReplayLabScreen& screen)
{
    ASSERT_GE(screen.menu().selected(), 0);
    EXPECT_EQ(screen.rows()[std::size_t(screen.menu().selected())].path, screen.session().file());
}

} // namespace

TEST(ReplayLabScreen, TheWatchShowsANewRecordingAndKeepsTheLoadedOne)
{
    ReplayLabRig rig;
    rig.record(A, 10);
    rig.record(B, 10);
    auto& screen = rig.open();
    screen.choose_row(1); // A, the older one
    screen.seek(4);
    ASSERT_EQ(screen.session().file(), rig.path_of(A));
    const int refreshes = screen.refreshes();
    tick(rig);
    EXPECT_EQ(screen.new_label().text(), "") << "nothing changed";

    // C becomes row 0 and pushes A from row 1 to row 2, so the selection has to follow the path,
    // not the index.
    rig.record(C, 10);
    tick(rig);
    EXPECT_EQ(screen.rows().size(), 3u);
    EXPECT_EQ(screen.new_label().text(), "＋1 個新錄製");
    EXPECT_EQ(screen.session().file(), rig.path_of(A));
    EXPECT_EQ(screen.current_frame(), 4) << "no reload";
    EXPECT_EQ(screen.refreshes(), refreshes);
    selected_is_loaded(screen);
}

TEST(ReplayLabScreen, TheWatchReportsOnlyANetGain)
{
    ReplayLabRig rig;
    rig.record(A, 10);
    rig.record(B, 10);
    auto& screen = rig.open();
    // One recording goes and one comes: the count stays at 2, the net gain is 0, and the label
    // must stay blank.
    fs::remove(rig.rec() / A);
    const fs::path c = rig.record(C, 10);
    // Written later than the others: the fingerprint sees the same count
    // but a newer time.
    fs::last_write_time(c, fs::last_write_time(c) + std::chrono::seconds(30));
    LogCapture log;
    tick(rig);
    EXPECT_EQ(scans(log), 1) << "the names changed, so it rescanned";
    EXPECT_EQ(screen.new_label().text(), "");
    fs::remove(rig.rec() / C);
    tick(rig);
    EXPECT_EQ(screen.rows().size(), 1u);
    EXPECT_EQ(screen.new_label().text(), "") << "removals are never reported";
}

TEST(ReplayLabScreen, WhenTheLoadedFileIsGoneTheFirstRowIsLoaded)
{
    ReplayLabRig rig;
    rig.record(A, 10);
    // The lengths differ, 12 frames against 10, so the count further down shows that A's data
    // really replaced B's.
    rig.record(B, 12);
    auto& screen = rig.open();
    ASSERT_EQ(screen.session().file(), rig.path_of(B));
    fs::remove(rig.rec() / B);
    tick(rig);
    EXPECT_EQ(screen.session().file(), rig.path_of(A));
    EXPECT_EQ(screen.session().frames().size(), 10u);
    selected_is_loaded(screen);
    // The fallback is saved as the last file as well, just like a choice from the menu.
    EXPECT_EQ(ReplayLabPrefs(rig.private_data() / "replaylab.cfg").read()->last_file, rig.path_of(A));

    fs::remove(rig.rec() / A);
    tick(rig);
    EXPECT_TRUE(screen.rows().empty());
    EXPECT_EQ(screen.session().file(), rig.path_of(A)) << "with an empty menu the loaded data stays";
    EXPECT_EQ(screen.session().frames().size(), 10u);
}

TEST(ReplayLabScreen, AGrowingFileTriggersARescan)
{
    ReplayLabRig rig;
    const fs::path a = rig.record(A, 10);
    auto& screen = rig.open();
    const std::string before = screen.stored_fingerprint();
    LogCapture log;
    std::ofstream(a, std::ios::app) << "\n";
    // Both files may be written within one tick of the file clock, so the time is pushed on to
    // make the change certain.
    fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(30));
    tick(rig);
    EXPECT_EQ(scans(log), 1);
    EXPECT_NE(screen.stored_fingerprint(), before);
    tick(rig);
    EXPECT_EQ(scans(log), 1) << "an unchanged fingerprint does nothing";
}

TEST(ReplayLabScreen, TheRescanButtonAnnouncesAndLeavesTheFingerprint)
{
    ReplayLabRig rig;
    rig.record(A, 10);
    rig.record(B, 10);
    auto& screen = rig.open();
    const std::string stored = screen.stored_fingerprint();
    // The widths and gaps add up to x = 807, with y = 36. With nothing new, the button reports the
    // total, where the watch would stay silent.
    rig.h.click({ 20 + 430 + 18 + 130 + 18 + 150 + 18 + 23, 14 + 22 });
    EXPECT_EQ(screen.new_label().text(), "沒有新的（共 2）");

    // The call finds C and announces it but leaves the stored fingerprint alone. The next tick
    // therefore sees a difference and scans again, finds 3 rows as before, and must not wipe the
    // announcement.
    rig.record(C, 10);
    screen.rescan_keep_place(true);
    EXPECT_EQ(screen.new_label().text(), "＋1 個新錄製");
    EXPECT_EQ(screen.stored_fingerprint(), stored);
    LogCapture log;
    tick(rig);
    EXPECT_EQ(scans(log), 1) << "the next tick rescans once more";
    EXPECT_EQ(screen.new_label().text(), "＋1 個新錄製") << "no gain since the last scan: the text stays";
}
