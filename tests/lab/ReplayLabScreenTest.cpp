/*
 * Drives the replay lab screen through the application harness, with small recordings generated on
 * the spot and a scripted fake replay that supplies the judgements. A test builds a rig, writes
 * the recordings it needs and only then opens the screen, because opening scans the folders and
 * loads a row. Input then goes in as clicks, drags, keys or direct calls, the harness steps the
 * display frames, and the outcome is read from the screen's state, its labels, captured pixels or
 * the log. The coordinates repeat the screen's layout, so moving a panel or button there means
 * changing the numbers here.
 */
#include "lab/ReplayLabScreen.h"

#include "lab/MotionRecording.h"
#include "lab/ReplayLabTables.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/OptionMenu.h"
#include "runtime/RichTextLabel.h"
#include "runtime/View3D.h"
#include "lab/ReplayFigure3D.h"
#include "shell/GS.h"
#include "tests/lab/FakeReplay.h"
#include "tests/lab/StandingFigure.h"
#include "tests/support/AppHarness.h"
#include "tests/support/NearColor.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;
using zysb::Record;

// How many pixels of the box are near the colour.
int count_color(const FrameCapture& shot, Rect box, Color want, int tolerance = 30)
{
    // Box edges are cut to whole pixels and the right and bottom edges are excluded. A box 5 wide
    // at x = 268.46 therefore covers columns 268 to 272, five of them whatever the fraction.
    int found = 0;
    for (int y = int(box.y); y < int(box.y + box.h); ++y)
        for (int x = int(box.x); x < int(box.x + box.w); ++x)
            if (near_color(shot.pixel(x, y), want, tolerance))
                ++found;
    return found;
}

// One temporary folder, fake replay, application and screen per test. The folder is declared first
// and so destroyed last, after the application that reads and writes in it. The screen belongs to
// the application; the rig only points at it, and the pointer is null until open() runs.
struct ReplayRig {
    explicit ReplayRig(HarnessOptions options = {})
        : h(options)
    {
        // The service is added before a screen exists, so a test can set its shot path between
        // building the rig and calling open().
        gs = &h.app().add_service<GS>();
        replay->names = { "arm_curl", "arm_curl_v2", "arm_curl_v3", "squat" };
        fs::create_directories(rec());
    }

    fs::path rec() const { return dir / "rec"; }

    // Writes a recording of standing figures 16 ms apart, starting at 1000 ms, and returns its
    // path. Without a folder it goes to rec(). Lines are joined by newlines with none after the
    // last, and 0 frames give an empty file.
    fs::path record(const std::string& name, int frames, const fs::path& folder = {})
    {
        const fs::path path = (folder.empty() ? rec() : folder) / name;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < frames; ++i)
            out << (i ? "\n" : "") << MotionRecording::line(1000 + 16 * i, standing_figure(i), { 0, 0 });
        return path;
    }

    // Opens the screen and steps once, so that a test sees it after its first display frame. With
    // judges false the replay pointer stays null, which stands for a missing judging library.
    ReplayLabScreen& open(std::vector<std::string> args = {}, bool judges = true)
    {
        ReplayLabSetup setup;
        if (judges)
            setup.replay = replay;
        // The rig's own folder goes in front of the test's arguments, so it heads the folder list
        // even when a test passes further rec= values.
        args.insert(args.begin(), "rec=" + rec().string());
        setup.arguments = std::move(args);
        setup.private_data = dir / "private";
        setup.resources = dir / "bin";
        screen = &h.app().open_screen<ReplayLabScreen>(std::move(setup));
        h.step();
        return *screen;
    }

    TempDir dir;
    std::shared_ptr<FakeReplay> replay = std::make_shared<FakeReplay>();
    AppHarness h;
    GS* gs = nullptr;
    ReplayLabScreen* screen = nullptr;
};

// The timeline's box on the screen; clicks and pixel checks are worked out from it.
constexpr Rect TIMELINE { 30, 600, 1860, 130 };

// The first frame lies on the left edge and the last on the right, so the width is divided by
// frames - 1 and at least two frames are needed. Frame 18 of 40 gives 30 + 1860 * 18 / 39 = 888.5.
float cursor_x(int frame, int frames) { return TIMELINE.x + TIMELINE.w * float(frame) / float(frames - 1); }

} // namespace

TEST(ReplayLabScreen, FileTextsPreselectInMenuOrderAndTheLastStays)
{
    // With the newest first, the menu runs 0905 arm_curl, 0903 squat, 0902 empty, 0901 arm_curl.
    // "arm_curl" fits the first and the last of these, and the upper one wins. With "squat" and
    // then "0901", both load in turn and the later text decides.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string loaded; // file name, "" for none
    } cases[] = {
        { "first match in menu order", { "file=arm_curl" }, "rec_20260905T101530_arm_curl_p1.csv" },
        { "the last of several stays", { "file=squat", "file=0901" }, "rec_20260901T090000_arm_curl_p0.csv" },
        { "no match does nothing, then the first row", { "file=nothing" }, "rec_20260905T101530_arm_curl_p1.csv" },
        { "an empty recording, then the first row", { "file=empty" }, "rec_20260905T101530_arm_curl_p1.csv" },
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the folder and any saved choice of one case out of the
        // next.
        ReplayRig rig;
        rig.record("rec_20260901T090000_arm_curl_p0.csv", 5);
        rig.record("rec_20260905T101530_arm_curl_p1.csv", 5);
        rig.record("rec_20260903T080000_squat_p0.csv", 5);
        rig.record("rec_20260902T080000_empty_p0.csv", 0);
        auto& screen = rig.open(c.files);
        // The recording without frames still has its row; it only cannot be loaded.
        ASSERT_EQ(screen.rows().size(), 4u);
        EXPECT_EQ(fs::path(screen.session().file()).filename().string(), c.loaded) << c.what;
        ASSERT_GE(screen.menu().selected(), 0);
        EXPECT_EQ(screen.rows()[std::size_t(screen.menu().selected())].path, screen.session().file()) << c.what;
    }
}

TEST(ReplayLabScreen, WithoutRowsNothingLoads)
{
    // The recording folder exists but is empty, so there is nothing to fall back on and both
    // labels stay blank.
    ReplayRig rig;
    auto& screen = rig.open();
    EXPECT_TRUE(screen.rows().empty());
    EXPECT_EQ(screen.session().file(), "");
    EXPECT_EQ(screen.title_label().text(), "");
    EXPECT_EQ(screen.stat_label().text(), "");
}

TEST(ReplayLabScreen, TheScreenShowsTheFrameTheLanesAndTheCursor)
{
    ReplayRig rig;
    const int n = 40;
    // The script is keyed by frame. Frames 5 and 20 complete a v3 repetition, the second with a
    // compensation record that turns its bar amber. Frame 30 completes the bare action, whose lane
    // is hidden while only the newest version is shown.
    rig.replay->script[5] = { Record { { "action", "arm_curl_v3" }, { "stage", "complete" } } };
    rig.replay->script[20] = { Record { { "action", "arm_curl_v3" }, { "stage", "complete" }, { "comp_over", 4.0 },
        { "comp_key", "shoulder_comp" } } };
    rig.replay->script[30] = { Record { { "action", "arm_curl" }, { "stage", "complete" } } };
    rig.record("rec_20260905T101530_arm_curl_p0.csv", n);
    auto& screen = rig.open();
    screen.seek(18);
    rig.h.step();
    const FrameCapture shot = rig.h.capture();

    // The 2D panel holds bones and joints.
    const Rect view2d { 20, 74, 720, 500 };
    EXPECT_GT(count_color(shot, view2d, ReplayLabTables::BONE, 12), 100);
    EXPECT_GT(count_color(shot, view2d, ReplayLabTables::JOINT, 12), 50);
    EXPECT_GT(count_color(shot, view2d, ReplayLabTables::HAND, 12), 20);

    // The v3 lane's bars in the first band, green then amber; the bare lane is hidden.
    const float green_x = TIMELINE.x + TIMELINE.w * 5 / float(n - 1);
    const float amber_x = TIMELINE.x + TIMELINE.w * 20 / float(n - 1);
    const float bare_x = TIMELINE.x + TIMELINE.w * 30 / float(n - 1);
    // Each box is 5 by 28 pixels, 140 in all, so 40 matching ones need a real bar but allow a
    // narrow one. It starts at 626, two pixels into the first band, which begins 24 below the
    // timeline's top.
    EXPECT_GT(count_color(shot, { green_x - 2, 626, 5, 28 }, ReplayLabTables::COMPLETE, 12), 40);
    EXPECT_GT(count_color(shot, { amber_x - 2, 626, 5, 28 }, ReplayLabTables::COMPENSATED, 12), 40);
    // This box is 60 high and so reaches past the first band, to catch a bare lane drawn in the
    // next one too.
    EXPECT_EQ(count_color(shot, { bare_x - 2, 626, 5, 60 }, ReplayLabTables::COMPLETE, 12), 0);

    // The white cursor at frame 18.
    const float cursor = cursor_x(18, n);
    // Read at y 680 to 719, below the first lane. The second check, 30 pixels to the right, shows
    // that the white comes from the cursor and not from the background.
    EXPECT_GT(count_color(shot, { cursor - 1, 680, 3, 40 }, Color { 255, 255, 255, 255 }, 60), 40);
    EXPECT_EQ(count_color(shot, { cursor + 30, 680, 3, 40 }, Color { 255, 255, 255, 255 }, 60), 0);

    // 40 frames span 39 gaps of 16 ms, 624 ms, shown as 0.6 seconds.
    EXPECT_EQ(screen.title_label().text(), "rec_20260905T101530_arm_curl_p0.csv\u3000·\u3000" "40 幀 / 0.6 秒");
    EXPECT_EQ(screen.stat_label().text(), screen.session().stat());
}

TEST(ReplayLabScreen, WithAllLanesShownTheMarksRowLiesBelowTheThirdBand)
{
    ReplayRig rig;
    const int n = 30;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", n);
    auto& screen = rig.open();
    EXPECT_EQ(screen.lane_toggle().text(), "顯示：只看最新");
    screen.toggle_lanes();
    EXPECT_EQ(screen.lane_toggle().text(), "顯示：v1/v2/v3 全部");
    // The mark is put straight into the session, without the screen's marking call, so this test
    // covers the drawing alone. The step that follows draws it.
    screen.session().set_truth({ 10 });
    rig.h.step();
    const FrameCapture shot = rig.h.capture();
    const float x = TIMELINE.x + TIMELINE.w * 10 / float(n - 1);
    // Below the 24 pixel head lie three bands of 34, so the marks row starts at 600 + 24 + 102 =
    // 726. The second check looks 30 pixels higher, inside the third band, where no mark may
    // appear.
    const float marks = TIMELINE.y + 24 + 3 * 34;
    EXPECT_GT(count_color(shot, { x - 1, marks + 2, 3, 28 }, ReplayLabTables::MARK, 12), 30);
    EXPECT_EQ(count_color(shot, { x - 1, marks - 30, 3, 28 }, ReplayLabTables::MARK, 12), 0);
}

TEST(ReplayLabScreen, ClickingTheTimelineSeeks)
{
    ReplayRig rig;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 100);
    auto& screen = rig.open();
    // A quarter pixel inside the right edge already stands for the last frame, 99. The middle
    // gives 50 and, further down, a quarter of the width gives 25.
    rig.h.click({ TIMELINE.x + TIMELINE.w - 0.25f, 660 });
    EXPECT_EQ(screen.current_frame(), 99);
    rig.h.click({ TIMELINE.x + TIMELINE.w / 2, 660 });
    EXPECT_EQ(screen.current_frame(), 50);
    // Pressed without a release: the button has to stay down for the move that follows to count as
    // a drag.
    rig.h.press({ TIMELINE.x + 1, 660 });
    EXPECT_EQ(screen.current_frame(), 0);
    rig.h.inject(InputEvent::mouse(InputType::MOUSE_MOVE, { TIMELINE.x + TIMELINE.w / 4, 660 }, MouseButton::LEFT));
    rig.h.step();
    EXPECT_EQ(screen.current_frame(), 25) << "a drag with the left button held seeks";
    rig.h.release({ TIMELINE.x + TIMELINE.w / 4, 660 });
    // The right edge is far from frame 25, so a move that still seeked would show.
    rig.h.move_mouse({ TIMELINE.x + TIMELINE.w, 660 });
    EXPECT_EQ(screen.current_frame(), 25) << "a move without a button does not";
}

TEST(ReplayLabScreen, WithOneFrameClicksOnTheTimelineDoNothing)
{
    ReplayRig rig;
    // With a single frame, frames - 1 is 0 and the timeline has no scale to turn a position into a
    // frame. The click must leave frame 0 alone.
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 1);
    auto& screen = rig.open();
    ASSERT_EQ(screen.session().frames().size(), 1u);
    rig.h.click({ TIMELINE.x + TIMELINE.w - 0.25f, 660 });
    EXPECT_EQ(screen.current_frame(), 0);
}

TEST(ReplayLabScreen, PlaybackAdvancesWholeStepsAndRefreshesOncePerDisplayFrame)
{
    // Each display step lasts 0.06 s and playback moves one frame per 1/60 s. The first step is
    // worth 3.6 frames: 3 are taken and the remaining 0.6 / 60 = 0.01 s is carried over. After
    // three steps, 0.18 s is worth 10.8 frames, so 10 have been taken and a recording of 10 is
    // back at frame 0.
    ReplayRig rig(HarnessOptions { DisplayMode::OFFSCREEN, 0.06 });
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 10);
    auto& screen = rig.open();
    screen.toggle_playback();
    // Read after playback is switched on, so the count covers the display step alone: three frames
    // forward, yet one refresh.
    const int before = screen.refreshes();
    rig.h.step();
    EXPECT_EQ(screen.current_frame(), 3);
    EXPECT_EQ(screen.refreshes(), before + 1);
    EXPECT_NEAR(screen.play_accum(), 0.01, 1e-6);
    rig.h.step(2);
    EXPECT_EQ(screen.current_frame(), 0) << "frames 4..9 then wrapped: (3 + 3.x + 3.x) % 10";
}

TEST(ReplayLabScreen, KeysPlayStepAndQuit)
{
    ReplayRig rig;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 20);
    auto& screen = rig.open();
    rig.h.key(SDLK_RIGHT);
    rig.h.key(SDLK_RIGHT);
    EXPECT_EQ(screen.current_frame(), 2);
    rig.h.key(SDLK_LEFT);
    EXPECT_EQ(screen.current_frame(), 1);
    rig.h.key(SDLK_SPACE);
    EXPECT_TRUE(screen.playing());
    rig.h.key(SDLK_SPACE);
    EXPECT_FALSE(screen.playing());

    // A key that a focused control takes does nothing here.
    screen.menu().grab_focus();
    rig.h.key(SDLK_SPACE);
    EXPECT_FALSE(screen.playing());
    EXPECT_TRUE(screen.menu().is_open());
    screen.menu().close();
    screen.menu().release_focus();
    rig.h.step();

    rig.h.key(SDLK_ESCAPE);
    EXPECT_TRUE(rig.h.app().is_quitting());
    EXPECT_EQ(rig.h.app().exit_code(), 0);
}

TEST(ReplayLabScreen, GroupingAndSortingRescanAndKeepTheLoadedRow)
{
    ReplayRig rig;
    rig.record("rec_20260901T090000_squat_p0.csv", 3);
    rig.record("rec_20260905T101530_arm_curl_p1.csv", 3);
    // This recording lies outside rec(), in a folder passed by argument, so the rescans have two
    // folders to group.
    const auto other = rig.record("rec_20260906T101530_flying_p0.csv", 3, rig.dir / "zdev");
    auto& screen = rig.open({ "rec=" + (rig.dir / "zdev").string(), "file=squat" });
    const std::string loaded = screen.session().file();
    ASSERT_NE(loaded.find("squat"), std::string::npos);
    const int refreshes = screen.refreshes();
    // Even passes change the grouping and odd ones the sorting, twice each. The row order may
    // change every time, so the selected row is looked up by its path and not by its index.
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0)
            screen.next_group();
        else
            screen.next_sort();
        ASSERT_EQ(screen.rows().size(), 3u);
        EXPECT_EQ(screen.rows()[std::size_t(screen.menu().selected())].path, loaded) << i;
    }
    EXPECT_EQ(screen.session().file(), loaded) << "selecting by program loads nothing";
    // An unchanged count shows that moving the selection did not go through loading again.
    EXPECT_EQ(screen.refreshes(), refreshes);
    EXPECT_EQ(screen.group(), 0);
    EXPECT_EQ(screen.sort(), 1);
    (void)other;
}

TEST(ReplayLabScreen, WithoutTheJudgesItSaysSoAndRecordingsStillLoad)
{
    // Capturing starts before the rig is built, because the messages are written while the screen
    // opens.
    LogCapture log;
    ReplayRig rig;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 12);
    auto& screen = rig.open({}, false);
    EXPECT_TRUE(log.contains("[ReplayLab] ZytReplay 不在（請重建 out/gd-win 並複製 zysb_gd.dll）"));
    EXPECT_EQ(screen.session().frames().size(), 12u);
    // Without judges there are no lanes and no statistics, but the frames and the title come from
    // the recording itself.
    EXPECT_TRUE(screen.session().lanes().empty());
    EXPECT_EQ(screen.stat_label().text(), "");
    EXPECT_NE(screen.title_label().text().find("12 幀"), std::string::npos);
    EXPECT_TRUE(log.contains("[ReplayLab] 錄製 1 個，來自 2 個資料夾："));
}

TEST(ReplayLabScreen, TheFingerprintShowsItsFirstEightCharacters)
{
    ReplayRig rig;
    // Sixteen characters, so a label that showed the whole text would fail.
    rig.replay->fingerprint = "0123456789abcdef";
    auto& screen = rig.open();
    EXPECT_EQ(screen.fingerprint_label().text(), "判定 01234567");
}

TEST(ReplayLabScreen, ShotModeSavesFrameFourOfTenLogsAndEnds)
{
    LogCapture log;
    ReplayRig rig;
    // The judged frame is the one the shot stops at, so the logged statistics must already count
    // one completion.
    rig.replay->script[4] = { Record { { "action", "arm_curl_v3" }, { "stage", "complete" } } };
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 10);
    const std::string path = (rig.dir / "shot.png").string();
    // Set before open(), after which the screen is expected to be in probe mode. It then runs by
    // itself, and 200 steps bound the wait if it never quits.
    rig.gs->shot_path = path;
    auto& screen = rig.open();
    EXPECT_TRUE(screen.probe_mode());
    rig.h.step_until([&] { return rig.h.app().is_quitting(); }, 200);
    ASSERT_TRUE(rig.h.app().is_quitting());
    EXPECT_EQ(rig.h.app().exit_code(), 0);
    EXPECT_EQ(screen.current_frame(), 4);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(log.contains("[ReplayLab] shot -> " + path));
    EXPECT_TRUE(log.contains("[ReplayLab] " + screen.session().stat()));
    EXPECT_NE(screen.session().stat().find("arm_curl_v3：完成 1"), std::string::npos);
}

TEST(ReplayLabScreen, AShotThatCannotBeSavedIsReportedAsFailed)
{
    LogCapture log;
    ReplayRig rig;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 10);
    // The parent folders do not exist, so saving must fail. The run still ends with code 0, and
    // only the log line tells the two outcomes apart.
    const std::string path = (rig.dir / "no" / "such" / "folder" / "shot.png").string();
    rig.gs->shot_path = path;
    rig.open();
    rig.h.step_until([&] { return rig.h.app().is_quitting(); }, 200);
    ASSERT_TRUE(rig.h.app().is_quitting());
    EXPECT_EQ(rig.h.app().exit_code(), 0);
    EXPECT_TRUE(log.contains("[ReplayLab] shot failed -> " + path));
    EXPECT_FALSE(log.contains("[ReplayLab] shot -> "));
}

TEST(ReplayLabScreen, TheFigureIsPlacedEachFrameAndOrbitsByDragging)
{
    ReplayRig rig;
    // Frame 1 puts the right hand tip on the right hand: that bone hides.
    const auto path = rig.record("rec_20260905T101530_arm_curl_p0.csv", 2);
    {
        // Overwrites what record() wrote with the same standing figure at frame 0 and a changed
        // one at frame 1. The stream is a temporary, closed at the end of the statement, so the
        // file is complete when the screen reads it.
        WorldJoints joints = standing_figure(1);
        joints[23] = joints[11];
        std::ofstream(path, std::ios::binary) << MotionRecording::line(1000, standing_figure(0), { 0, 0 }) << "\n"
                                              << MotionRecording::line(1016, joints, { 0, 0 });
    }
    auto& screen = rig.open();
    ASSERT_EQ(screen.session().frames().size(), 2u);
    const int hand_tip_bone = 14; // (11, 23)
    View3D& view = screen.figure().view();
    // The bone is seen at frame 0 and gone at frame 1, where its two ends coincide and it has no
    // length. Bone 0 stays, so the hiding concerns that bone and not the whole figure.
    EXPECT_TRUE(view.shape_visible(screen.figure().bone_shape(hand_tip_bone)));
    screen.seek(1);
    EXPECT_FALSE(view.shape_visible(screen.figure().bone_shape(hand_tip_bone)));
    EXPECT_TRUE(view.shape_visible(screen.figure().bone_shape(0)));
    rig.h.step();
    const FrameCapture shot = rig.h.capture();
    EXPECT_GT(count_color(shot, { 760, 104, 592, 466 }, ReplayLabTables::JOINT, 60), 30) << "joint spheres drawn";

    EXPECT_FLOAT_EQ(screen.cam_yaw(), 0.35f);
    EXPECT_FLOAT_EQ(screen.cam_pitch(), 0.15f);
    // Moving 10 right and 100 up changes yaw by -0.08 and pitch by +0.6, that is 0.008 and 0.006
    // per pixel. The next move, 1000 further up, would add 6 and is held at the limit of 1.2.
    rig.h.press({ 1000, 400 });
    rig.h.inject(InputEvent::mouse(InputType::MOUSE_MOVE, { 1010, 300 }, MouseButton::LEFT));
    rig.h.step();
    EXPECT_NEAR(screen.cam_yaw(), 0.35f - 0.08f, 1e-5);
    EXPECT_NEAR(screen.cam_pitch(), 0.15f + 0.6f, 1e-5) << "dragging up raises the camera";
    rig.h.inject(InputEvent::mouse(InputType::MOUSE_MOVE, { 1010, -700 }, MouseButton::LEFT));
    rig.h.step();
    EXPECT_FLOAT_EQ(screen.cam_pitch(), 1.2f);
    rig.h.release({ 1010, -700 });
    rig.h.move_mouse({ 900, 400 });
    EXPECT_FLOAT_EQ(screen.cam_pitch(), 1.2f) << "no drag after the release";
}

TEST(ReplayLabScreen, TheRawReadoutListsEveryJointAndTheDepthSpread)
{
    ReplayRig rig;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 3);
    auto& screen = rig.open();
    const auto& table = screen.xyz().table();
    // A heading row and 25 joints, so joint i stands in row i + 1 and FootL, joint 15, in row 16.
    // The cells run from the name through x, y and z to the depth relative to the hip.
    ASSERT_EQ(table.size(), 26u);
    EXPECT_EQ(table[0][4].text, "Z−髖");
    EXPECT_EQ(table[1][0].text, "SpineBase");
    EXPECT_EQ(table[1][1].text, "+0.000");
    EXPECT_EQ(table[1][2].text, "+0.900");
    EXPECT_EQ(table[16][0].text, "FootL");
    EXPECT_EQ(table[16][4].text, "-0.100");
    EXPECT_NE(table[16][4].color, table[1][4].color) << "a depth beyond 2 cm stands out";
    const auto& footer = screen.xyz().footer();
    ASSERT_GE(footer.size(), 2u);
    EXPECT_EQ(footer[0].text, "全身 Z 幅度（相對髖）：");
    EXPECT_EQ(footer[1].text, "0.100 m");
}

TEST(ReplayLabScreen, TheTransportButtonsSeekAndPlay)
{
    ReplayRig rig;
    rig.record("rec_20260905T101530_arm_curl_p0.csv", 100);
    auto& screen = rig.open();
    // Buttons 92 wide, 10 apart, from (20, 748), 40 high.
    auto centre = [](int i) { return Vec2 { 20 + i * 102.0f + 46, 750 + 20 }; };
    rig.h.click(centre(4));
    EXPECT_EQ(screen.current_frame(), 30);
    rig.h.click(centre(3));
    EXPECT_EQ(screen.current_frame(), 31);
    rig.h.click(centre(1));
    rig.h.click(centre(1));
    EXPECT_EQ(screen.current_frame(), 29);
    rig.h.click(centre(0));
    EXPECT_EQ(screen.current_frame(), 0) << "clamped to the first frame";
    rig.h.click(centre(2));
    EXPECT_TRUE(screen.playing());
}

TEST(ReplayLabScreen, TheFolderListRunsFromTheArgumentsToTheMotionRecordings)
{
    ReplayRig rig;
    // The uploads folder lies beside the bin and private folders that open() hands to the screen.
    // The smoketest folder is created as well and must not turn up in the list.
    const fs::path uploads = rig.dir / "tools" / "ops_data" / "lab_uploads";
    fs::create_directories(uploads / "anna" / "2026-09-05");
    fs::create_directories(uploads / "smoketest" / "2026-09-05");
    fs::create_directories(rig.dir / "private");
    const fs::path cfg = rig.dir / "private" / "lab.cfg";
    // One setting holds two folders, split at the semicolon into separate entries that keep their
    // order.
    std::ofstream(cfg) << "[lab]\nrec_dirs=\"/data/a;/data/b\"\n";
    // Sets the mode outright, so it does not depend on the umask of the machine running the test.
    fs::permissions(cfg, fs::perms::owner_read | fs::perms::owner_write);
    const auto uploaded = rig.record("rec_20260905T101530_squat_p0.csv", 3, uploads / "anna" / "2026-09-05");
    auto& screen = rig.open({ "rec=/x" });
    // Folders that do not exist, such as /x and /data/a, keep their place in the list and simply
    // add no rows.
    EXPECT_EQ(screen.rec_dirs(),
        (std::vector<std::string> { rig.rec().string(), "/x", (uploads / "anna" / "2026-09-05").string(), "/data/a",
            "/data/b", (rig.dir / "private" / "motion_rec").string() }));
    ASSERT_EQ(screen.rows().size(), 1u);
    EXPECT_EQ(screen.rows()[0].path, uploaded.string());
    EXPECT_NE(screen.rows()[0].label.find(" ｜ anna"), std::string::npos) << "the collector is the tag";
}
