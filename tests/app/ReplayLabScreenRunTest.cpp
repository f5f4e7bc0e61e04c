// The laboratory executable's replay lab, scripted and off-screen, on a
// motion recording written at test time from one recorded elbow flexion
// (../shared/data, read in place): it logs the scan, the shot and the stat
// line, saves a 1920x1080 picture of frame ⌊0.45 n⌋ and exits with 0; also
// with the recordings menu open, and without the sensing library.

#include "runtime/Image.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;

// Runs the laboratory executable through the shell and measures its picture by counting pixels
// near known colours in fixed boxes. Before each test the fixture turns a recorded skeleton into a
// motion recording in a fresh folder and keeps its frame count. run_replaylab then does one
// scripted run and returns log and exit code, after which the tests load the saved picture. Boxes
// and cursor positions are tied to the 1920x1080 layout.
constexpr const char* ELBOW_FLEXION = "irds/p215_g0_elbow_flexion_rightarm_6reps.csv";
// The name has to contain "arm_curl", since the run picks its recording with file=arm_curl.
constexpr const char* RECORDING = "rec_20260905T101530_arm_curl_p0.csv";

// Protects spaces from the shell; the text itself must not contain a single quote.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

fs::path recorded()
{
    // Without the variable the path is taken relative to the working directory.
    const char* source = std::getenv("TLW_SOURCE_DIR");
    return fs::path(source ? source : ".") / ".." / "shared" / "data" / "real-skeletons" / ELBOW_FLEXION;
}

// The recorded skeleton as a motion recording; its number of lines.
int write_motion_recording(const fs::path& path)
{
    std::ifstream in(recorded());
    std::string line;
    // Reads the first line and drops it, so the loop starts at the second.
    std::getline(in, line);
    std::ofstream out(path, std::ios::binary);
    int lines = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
        // A row needs its first field and 75 values. Shorter ones, such as blank lines, are
        // neither written nor counted.
        if (fields.size() < 76)
            continue;
        // The first field is scaled by 1000, rounded and moved up by 50000, so 1.5 becomes 51500.
        // The line break goes before every row but the first, so the file does not end in an empty
        // line.
        out << (lines ? "\n" : "") << 50000 + std::llround(std::strtod(fields[0].c_str(), nullptr) * 1000);
        for (int i = 1; i < 76; ++i)
            out << "," << fields[std::size_t(i)];
        // Two further columns bring each row to 1 + 75 + 2 = 78.
        out << ",0.000,0.000";
        ++lines;
    }
    return lines;
}

// The exit code stays -1 when the pipe cannot be opened, so a run that never started cannot look
// like a success.
struct ShotRun {
    std::string log;
    int exit_code = -1;
};

// The variables are set for the child only. The process id in the channel prefix keeps test
// processes running side by side apart, and timeout ends a hung run with a code other than 0.
// Standard error joins the same pipe, so the log holds both streams.
ShotRun run_replaylab(const fs::path& executable, const fs::path& dir, const std::string& shot, bool popup)
{
    std::string command = "env TLW_PRIVATE_DATA=" + quoted((dir / "private").string())
        + " ZYSB_CHANNEL_PREFIX=replaylab_run_" + std::to_string(::getpid()) + "_ timeout 90 "
        + quoted(executable.string()) + " test scene=replaylab " + quoted("rec=" + (dir / "rec").string())
        + " file=arm_curl " + quoted("shot=" + shot) + (popup ? " popup" : "") + " 2>&1";
    ShotRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.log.append(buffer, n);
    const int status = ::pclose(pipe);
    // The exit code is only defined for a process that ended by itself; one killed by a signal
    // gives -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Each colour channel may differ by up to the tolerance, the limit included; alpha is ignored.
bool near(Color c, Color want, int tolerance = 16)
{
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance
        && std::abs(c.b - want.b) <= tolerance;
}

// The right and bottom edges are left out, so a box of 380 by 10 looks at exactly 3800 pixels. The
// box has to lie inside the image.
int count(const Image& image, Rect box, Color want, int tolerance = 16)
{
    int found = 0;
    for (int y = int(box.y); y < int(box.y + box.h); ++y)
        for (int x = int(box.x); x < int(box.x + box.w); ++x)
            if (near(image.pixel(x, y), want, tolerance))
                ++found;
    return found;
}

constexpr Color BONE { 115, 199, 235, 255 };
constexpr Color JOINT { 255, 184, 77, 255 };
constexpr Color COMPLETE { 77, 217, 115, 255 };
constexpr Color COMPENSATED { 242, 184, 64, 255 };
constexpr Color BACKGROUND { 16, 19, 26, 255 };

struct ReplayLabScreenRun : ::testing::Test {
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (!fs::exists(recorded()))
            GTEST_SKIP() << "no recorded skeletons beside the checkout: " << recorded();
        fs::create_directories(dir / "rec");
        fs::create_directories(dir / "private");
        frames = write_motion_recording(dir / "rec" / RECORDING);
        // Stops a test whose source gave too few usable rows; the cursor sum below also divides by
        // frames - 1.
        ASSERT_GT(frames, 100);
    }
    TempDir dir;
    int frames = 0;
};

} // namespace

TEST_F(ReplayLabScreenRun, AScriptedRunLogsSavesTheJudgedFrameAndExitsZero)
{
    const std::string shot = (dir / "shot.png").string();
    const ShotRun run = run_replaylab(TLW_VAZUDIZIV, dir.path(), shot, false);
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_NE(run.log.find("[ReplayLab] 錄製 1 個，來自 2 個資料夾："), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[ReplayLab] shot -> " + shot + "\n"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[ReplayLab] arm_curl：完成 "), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("arm_curl_v3：完成 "), std::string::npos) << run.log;

    auto image = Image::load(shot);
    ASSERT_TRUE(image) << image.error();
    ASSERT_EQ(image->width(), 1920);
    ASSERT_EQ(image->height(), 1080);
    EXPECT_GT(count(*image, { 20, 74, 720, 500 }, BONE), 100) << "bones in the 2D panel";
    EXPECT_GT(count(*image, { 20, 74, 720, 500 }, JOINT), 100) << "joints in the 2D panel";
    // A bar has one colour or the other depending on how its event was judged, so only the sum is
    // checked.
    const int bars = count(*image, { 30, 630, 1860, 24 }, COMPLETE) + count(*image, { 30, 630, 1860, 24 }, COMPENSATED);
    EXPECT_GT(bars, 100) << "the v3 lane's event bars in the first band";
    const int shown = int(std::floor(0.45 * frames));
    // Frame 0 lies at x 30 and the last frame at 1890. With 201 frames, frame 90 is shown and the
    // cursor stands at 30 + 1860 × 90 / 200 = 867.
    const int cursor = int(std::lround(30 + 1860.0 * shown / (frames - 1)));
    // The box is five pixels wide and 28 high, centred on the cursor. More than 28 white pixels
    // means more than one full column.
    EXPECT_GT(count(*image, { float(cursor - 2), 700, 5, 28 }, Color { 255, 255, 255, 255 }, 60), 28)
        << "the white cursor at frame " << shown;

    // Start-up's load stores the recording; nothing marks it in a shot run.
    std::ifstream prefs(dir / "private" / "replaylab.cfg");
    std::stringstream text;
    text << prefs.rdbuf();
    EXPECT_NE(text.str().find("last_file=\"" + (dir / "rec" / RECORDING).string() + "\""), std::string::npos)
        << text.str();
    EXPECT_FALSE(fs::exists(dir / "private" / "replaylab_seen.json"));
}

TEST_F(ReplayLabScreenRun, TheShotShowsTheProbeRowsAndTheEditorColumn)
{
    constexpr Color AMBER { 255, 196, 80, 255 };
    constexpr Color GOLD { 255, 205, 70, 255 };
    constexpr Color FILL_PASS { 70, 190, 100, 255 };
    constexpr Color FILL_FAIL { 150, 60, 56, 255 };
    const std::string shot = (dir / "panels.png").string();
    const ShotRun run = run_replaylab(TLW_VAZUDIZIV, dir.path(), shot, false);
    ASSERT_EQ(run.exit_code, 0) << run.log;
    auto image = Image::load(shot);
    ASSERT_TRUE(image) << image.error();
    // The probe panel at (20, 806): the lane's amber header on top, then rows
    // whose gauges (from x 376) carry gold threshold lines and coloured fills.
    EXPECT_GT(count(*image, { 32, 838, 700, 24 }, AMBER, 12), 40) << "the amber probe header";
    const Rect gauges { 376, 868, 486, 186 };
    // Gauges may pass or fail, so the fills are counted in both colours together, while the gold
    // lines are expected either way.
    EXPECT_GT(count(*image, gauges, GOLD, 12), 20) << "gold threshold lines";
    EXPECT_GT(count(*image, gauges, FILL_PASS, 12) + count(*image, gauges, FILL_FAIL, 12), 100)
        << "green or red gauge fills";
    // The editor panel at (1116, 806): the v3 lane's column with its amber header.
    EXPECT_GT(count(*image, { 1128, 838, 740, 24 }, AMBER, 12), 40) << "the editor column's amber header";
}

// The two runs differ only in the popup argument and the picture's name, so a change under the
// menu comes from the open list.
TEST_F(ReplayLabScreenRun, WithPopupTheOpenListCoversTheAreaUnderTheMenu)
{
    const std::string plain = (dir / "plain.png").string();
    const std::string open = (dir / "open.png").string();
    ASSERT_EQ(run_replaylab(TLW_VAZUDIZIV, dir.path(), plain, false).exit_code, 0);
    const ShotRun run = run_replaylab(TLW_VAZUDIZIV, dir.path(), open, true);
    ASSERT_EQ(run.exit_code, 0) << run.log;
    auto closed = Image::load(plain);
    auto opened = Image::load(open);
    ASSERT_TRUE(closed && opened);
    // Just under the menu lies the bare background until the list opens over it.
    const Rect under { 40, 62, 380, 10 };
    // All 3800 pixels must be background while the list is closed; with it open, fewer than 380
    // may be.
    EXPECT_EQ(count(*closed, under, BACKGROUND, 2), 380 * 10);
    EXPECT_LT(count(*opened, under, BACKGROUND, 2), 380 * 10 / 10);
}

TEST_F(ReplayLabScreenRun, WithoutTheLibraryTheRunStillSavesThePictureAndExitsZero)
{
    // The executable alone in a folder beside the build's, with links to its resources.
    const fs::path built = fs::path(TLW_VAZUDIZIV).parent_path();
    // A neighbour of the build's folder is likely to share its file system, which a hard link
    // needs. The process id keeps parallel runs apart.
    const fs::path alone = built.parent_path() / ("replaylab-nolib-" + std::to_string(::getpid()));
    fs::remove_all(alone);
    fs::create_directories(alone);
    std::error_code ec;
    // A symbolic link would resolve back to the build's folder and whatever lies beside the
    // executable there; a hard link, or the copy made when linking fails, has a path of its own.
    fs::create_hard_link(TLW_VAZUDIZIV, alone / "vazudiziv", ec);
    if (ec)
        fs::copy_file(TLW_VAZUDIZIV, alone / "vazudiziv");
    // Only folders are linked, so loose files beside the executable, the library among them, stay
    // behind.
    for (const auto& entry : fs::directory_iterator(built))
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), alone / entry.path().filename());
    ASSERT_FALSE(fs::exists(alone / "libzysb_gd.so"));

    const std::string shot = (dir / "nolib.png").string();
    const ShotRun run = run_replaylab(alone / "vazudiziv", dir.path(), shot, false);
    // Cleared before the checks, so a failing one leaves nothing behind. remove_all deletes the
    // links themselves, not the folders they point to.
    fs::remove_all(alone);
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_NE(run.log.find("[ReplayLab] ZytReplay 不在（請重建 out/gd-win 並複製 zysb_gd.dll）"), std::string::npos)
        << run.log;
    // The stat line follows the shot line directly and is empty, as there are no judgements to
    // report without the library.
    EXPECT_NE(run.log.find("[ReplayLab] shot -> " + shot + "\n[ReplayLab] \n"), std::string::npos) << run.log;
    auto image = Image::load(shot);
    ASSERT_TRUE(image) << image.error();
    EXPECT_GT(count(*image, { 20, 74, 720, 500 }, BONE), 100) << "the recording still loads";
}
