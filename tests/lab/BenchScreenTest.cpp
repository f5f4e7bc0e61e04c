/*
 * Runs the bench screen off-screen in manual mode over prepared footage and checks drawn pixels,
 * button clicks and status text. The fixture writes the plan, the live picture and one person
 * before a test calls open(), and each test waits for St::MANUAL before it looks at anything. From
 * there one test captures a frame and samples small boxes of it, one clicks controls found by name
 * and reads the rig's state, and one reads the panel's text.
 */
#include "lab/BenchMulti.h"

#include "lab/BenchCanvas.h"
#include "lab/BenchTables.h"
#include "runtime/Label.h"
#include "shell/ScreenRegistry.h"
#include "tests/lab/BenchRig.h"
#include "tests/support/NearColor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;

namespace {

// Scans the box row by row and stops at the first pixel near the wanted colour. An EXPECT_TRUE
// thus needs one matching pixel, while an EXPECT_FALSE needs every pixel to miss. The far edges
// are left out: x 600 with width 10 reads 600 to 609.
bool has_color(const FrameCapture& shot, Rect box, Color want, int tolerance = 30)
{
    for (int y = int(box.y); y < int(box.y + box.h); ++y)
        for (int x = int(box.x); x < int(box.x + box.w); ++x)
            if (near_color(shot.pixel(x, y), want, tolerance))
                return true;
    return false;
}

// Takes the middle in the control's own space and then applies the global transform, so a click
// lands right wherever the parents have placed the control.
Vec2 center_of(const Control& control)
{
    return control.global_transform().apply({ control.size().x / 2, control.size().y / 2 });
}

constexpr Color LEFT_RED { 200, 40, 40, 255 };
constexpr Color RIGHT_YELLOW { 220, 220, 40, 255 };

// Manual mode on footage, off-screen, with a 16:9 picture whose left half is
// red and right half yellow, and person 7 standing in the left quarter.
struct BenchScreen : BenchRig {
    TempDir takes;
    BenchScreen()
        : BenchRig(DisplayMode::OFFSCREEN)
    {
        const auto clip = footage(takes / "clip", 100000, 1280, 720);
        // The plan is laid down in the constructor, so it is there before a test can call open().
        plan({ { "manual", true }, { "live", { { "replay", clip.string() } } } });
        live.color.width = 64;
        live.color.height = 36;
        // Pixels are appended, not indexed, so y must be the outer loop to give the rows in order.
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x) {
                const Color c = x < 32 ? LEFT_RED : RIGHT_YELLOW;
                live.color.rgba.insert(live.color.rgba.end(), { c.r, c.g, c.b, 255 });
            }
        FakePerson person;
        person.id = 7;
        // All 25 joints sit on one point except joint 3, which is lower, so the person has a
        // height instead of being a single dot.
        person.screen = std::vector<zysb::Vec2>(25, zysb::Vec2 { 0.25f, 0.5f });
        person.screen[3] = { 0.25f, 0.8f };
        live.people[0] = person;
        auto& screens = harness->app().add_service<ScreenRegistry>(harness->app());
        // Leaving needs a registered screen to go to. This plain control carries the same name,
        // which the leaving test reads back.
        screens.add(std::string(BenchMulti::LEAVE_TO), [](const LoadedImages&) {
            return std::make_unique<Control>(std::string(BenchMulti::LEAVE_TO));
        });
    }
};

} // namespace

TEST(BenchMulti, ManualModeOnFootageDrawsTheMirroredCanvasThePanelAndTheButtons)
{
    BenchScreen rig;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.until(St::MANUAL, 5));
    rig.step(2);
    const FrameCapture shot = rig.harness->capture();

    // The picture is 16:9: the canvas colour shows above and below it.
    EXPECT_TRUE(has_color(shot, { 600, 40, 10, 10 }, BenchCanvas::CANVAS_COLOR, 6));
    EXPECT_TRUE(has_color(shot, { 600, 1000, 10, 10 }, BenchCanvas::CANVAS_COLOR, 6));
    // Mirrored: the picture's left half is drawn on the right.
    EXPECT_TRUE(has_color(shot, { 1200, 300, 6, 6 }, LEFT_RED));
    EXPECT_TRUE(has_color(shot, { 200, 300, 6, 6 }, RIGHT_YELLOW));
    // Person 7 in the second colour at its joints, mirrored to x 0.75.
    EXPECT_TRUE(has_color(shot, { 1077, 537, 6, 6 }, BenchTables::PERSON_COLORS[1]));
    EXPECT_FALSE(has_color(shot, { 357, 537, 6, 6 }, BenchTables::PERSON_COLORS[1]));
    // The status panel's light text right of the canvas.
    EXPECT_TRUE(has_color(shot, { 1460, 16, 444, 60 }, BenchMulti::PANEL_TEXT, 20));
    EXPECT_FALSE(has_color(shot, { 1460, 16, 444, 60 }, BenchCanvas::CANVAS_COLOR, 6));
    // The button rows from y 590, and nothing of them above.
    const Color button { 52, 62, 84, 255 };
    EXPECT_TRUE(has_color(shot, { 1540, 600, 20, 20 }, button, 4));
    EXPECT_TRUE(has_color(shot, { 1540, 900, 20, 20 }, button, 4));
    // Covers y 570 to 585, so it ends just short of the first row at 590.
    EXPECT_FALSE(has_color(shot, { 1540, 570, 20, 16 }, button, 4));

    const std::string& text = screen.status_label().text();
    // rfind from position 0 can match only at the start, so this is a prefix test. What follows
    // the mode line is left open.
    EXPECT_EQ(text.rfind("S11 多人測試（現場）\nlive\n上限 3 人 · full@GPU", 0), 0u) << text;
    EXPECT_NE(text.find("狀態：即時"), std::string::npos) << text;
}

TEST(BenchMulti, TheButtonsSetTheOptionsAndLeavingOpensTheActionLab)
{
    BenchScreen rig;
    rig.open();
    ASSERT_TRUE(rig.until(St::MANUAL, 5));
    auto* two = rig.harness->find_as<Control>("bench_2");
    ASSERT_NE(two, nullptr);
    rig.harness->click(center_of(*two));
    EXPECT_EQ(rig.core.players, 2);
    // Choosing a player count sends the bench back through warm-up, so the test waits for MANUAL
    // again before it looks for the leave button.
    EXPECT_EQ(rig.bench().state(), St::WARMUP);
    ASSERT_TRUE(rig.until(St::MANUAL, 5));

    auto* leave = rig.harness->find_as<Control>("bench_✕ 離開");
    ASSERT_NE(leave, nullptr);
    rig.harness->click(center_of(*leave));
    rig.step();
    EXPECT_FALSE(Files::exists(rig.root() / "plan.json"));
    EXPECT_NE(rig.host->phase(), SensorHost::Phase::BENCH);
    EXPECT_EQ(rig.harness->app().screen()->name(), BenchMulti::LEAVE_TO);
}

TEST(BenchMulti, TheStatusPanelNamesTheReplayFolderOfTheCamera)
{
    BenchScreen rig;
    // The panel is expected to show only the last part of this path, clip, followed by the two
    // capture sizes.
    rig.extra = { { "camera_id", "replay:" + (rig.takes / "clip").string() }, { "cap_w", 1280 }, { "cap_h", 720 } };
    auto& screen = rig.open();
    ASSERT_TRUE(rig.until(St::MANUAL, 5));
    rig.step(20);
    EXPECT_NE(screen.status_label().text().find("錄影 clip  1280×720"), std::string::npos)
        << screen.status_label().text();
}
