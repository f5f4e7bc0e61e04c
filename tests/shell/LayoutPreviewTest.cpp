/*
 * Opens LayoutPreview on an AppHarness, steps it frame by frame and checks its grid, targets, log,
 * screenshots and exit. A test that opens the screen builds a fixture in its own temporary folder,
 * edits the JSON in memory where it needs to, and then opens the preview, which reads the program
 * from disk. The fixture is declared before the harness, so the app is destroyed before the
 * folder. Flat-coloured pictures let one pixel of a screenshot tell what was drawn there. Grid,
 * movement-name and overlap rules are also checked on the layout types directly, without a screen.
 */
#include "platform/Files.h"
#include "runtime/Image.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "shell/LayoutPreview.h"
#include "shell/LayoutTarget.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Screenshot pixels are compared with these by ==, without tolerance, so drawing and saving must
// keep the values exact.
const Color RED { 220, 30, 30, 255 };
const Color GREEN { 30, 200, 60, 255 };
const Color BLUE { 30, 30, 220, 255 };

// The three folders of the tool in a temporary folder, a game "G" with two
// target pictures and a hand, and a program that shows them.
struct PreviewFixture {
    // Uses EXPECT throughout because gtest's ASSERT macros return from the function, which a
    // constructor does not allow; a failed step is reported and the test goes on.
    PreviewFixture()
    {
        auto textures = dir / "media" / "G" / "textures";
        EXPECT_TRUE(Files::make_folders(textures));
        EXPECT_TRUE(Files::make_folders(dir / "programs"));
        EXPECT_TRUE(Image(32, 32, RED).save_png((textures / "a.png").string()));
        EXPECT_TRUE(Image(32, 32, GREEN).save_png((textures / "b.png").string()));
        EXPECT_TRUE(Image(16, 16, BLUE).save_png((textures / "hand.png").string()));
        program = {
            { "User", { { "JointImage", { "hand" } }, { "JointSize", { { "x", 6 }, { "y", 10 } } } } },
            { "Guest",
                { { "ObjImage", { "a", "b" } }, { "Position", { { { "x", 20 }, { "y", 30 } }, { { "x", 80 }, { "y", 80 } } } },
                    { "Scale", { { { "x", 8 }, { "y", 14 } }, { { "x", 11 }, { "y", 19 } } } }, { "Overlap", 10.0 },
                    { "RegenerateInterval", 4.0 }, { "Number", 4 }, { "Duration", 4.0 }, { "Movement", "SWAY" },
                    { "Score", 3 } } },
        };
    }

    void write_program(const std::string& id = "G") const
    {
        EXPECT_TRUE(Files::write_text(dir / "programs" / (id + ".json"), program.dump(2)));
    }

    LayoutPreviewSetup setup(std::vector<std::string> arguments = { "game_id=G" }) const
    {
        return { std::move(arguments), dir / "programs", dir / "media", dir / "shots" };
    }

    // Writes the program to disk before the screen opens, so changes to `program` made after this
    // call do not reach the preview. Extra arguments must repeat game_id, as they replace the
    // default list.
    LayoutPreview& open(AppHarness& h, std::vector<std::string> arguments = { "game_id=G" })
    {
        write_program();
        return h.app().open_screen<LayoutPreview>(setup(std::move(arguments)));
    }

    TempDir dir;
    ordered_json program;
};

// Dereferences the result unchecked, so `guest` must be something from_json accepts. Even a guest
// without Position or Scale has to parse; it is grid() that turns it into an empty grid.
LayoutProgram program_of(const ordered_json& guest)
{
    return *LayoutProgram::from_json(ordered_json { { "Guest", guest } });
}

// Two pairs that start with a string make nlohmann build an object here, not an array of arrays.
ordered_json pt(double x, double y) { return { { "x", x }, { "y", y } }; }

// A copy of a target's values, which can still be compared when the preview it came from is gone.
// The defaulted == allows no tolerance.
struct TargetShape {
    Vec2 centre;
    Vec2 box;
    bool operator==(const TargetShape&) const = default;
};

// Keeps the order of targets(), so comparing two results also compares the order of placement.
std::vector<TargetShape> shapes(const LayoutPreview& preview)
{
    std::vector<TargetShape> out;
    for (const LayoutTarget* t : preview.targets())
        out.push_back({ t->centre(), t->box() });
    return out;
}

} // namespace

TEST(LayoutPreview, TheGridFollowsPositionScaleAndOverlap)
{
    struct Case {
        const char* name;
        ordered_json guest;
        int columns, rows;
        Vec2 origin;
    };
    // Percentages become offsets from the centre of a 1920x1080 screen: x 15 gives (15 - 50) / 100
    // * 1920 = -672. Overlap 10 shortens the 8 % column step from 153.6 to 138.24, and the span of
    // 1344 holds 9.72 of those, rounded up to 10 columns. Swapped corners move the origin to the
    // first point but keep the counts. The 7 reads as the point (0, 0), hence the origin at -960,
    // -540; its span of 50 over a scale of 50 is exactly one cell.
    const Case cases[] = {
        { "demo", { { "Position", { pt(15, 30), pt(85, 85) } }, { "Scale", { pt(8, 14) } }, { "Overlap", 10.0 } }, 10, 5,
            { -672, -216 } },
        { "reversed corners", { { "Position", { pt(85, 85), pt(15, 30) } }, { "Scale", { pt(8, 14) } }, { "Overlap", 10.0 } },
            10, 5, { 672, 378 } },
        { "one position", { { "Position", { pt(50, 50) } }, { "Scale", { pt(10, 10) } } }, 1, 1, { 0, 0 } },
        { "a point that is no object", { { "Position", { 7, pt(50, 50) } }, { "Scale", { pt(50, 50) } } }, 1, 1,
            { -960, -540 } },
    };
    for (const auto& c : cases) {
        LayoutGrid grid = program_of(c.guest).grid();
        EXPECT_EQ(grid.columns, c.columns) << c.name;
        EXPECT_EQ(grid.rows, c.rows) << c.name;
        EXPECT_EQ(grid.cells.size(), static_cast<size_t>(c.columns * c.rows)) << c.name;
        EXPECT_NEAR(grid.origin.x, c.origin.x, 1e-3) << c.name;
        EXPECT_NEAR(grid.origin.y, c.origin.y, 1e-3) << c.name;
    }
    // Index 11 is row 1 * 10 columns + column 1, so it lies one step from the origin on both axes.
    // The row step is 14 % of 1080 less a tenth, 136.08.
    LayoutGrid demo = program_of(cases[0].guest).grid();
    EXPECT_NEAR(demo.cells[11].x, -672 + 138.24f, 1e-2); // row 1, column 1: columns inner
    EXPECT_NEAR(demo.cells[11].y, -216 + 136.08f, 1e-2);

    // No Scale, no Position, a zero width, and an overlap of 100 that shrinks the step to zero:
    // none of these leaves a step to divide the span by.
    const ordered_json empty[] = {
        { { "Position", { pt(10, 10) } } },
        { { "Scale", { pt(10, 10) } } },
        { { "Position", { pt(10, 10) } }, { "Scale", { pt(0, 10) } } },
        { { "Position", { pt(10, 10) } }, { "Scale", { pt(10, 10) } }, { "Overlap", 100.0 } },
    };
    for (const auto& guest : empty)
        EXPECT_TRUE(program_of(guest).grid().is_empty()) << guest.dump();
}

TEST(LayoutPreview, AnEmptyGridPlacesNothingAndLeavesTheInformationLine)
{
    PreviewFixture f;
    // A zero width makes the grid empty although Number still asks for four targets.
    f.program["Guest"]["Scale"] = { pt(0, 10) };
    AppHarness h;
    auto& preview = f.open(h, { "game_id=G", "no_shot" });
    h.step(2);
    EXPECT_TRUE(preview.grid().is_empty());
    EXPECT_TRUE(preview.targets().empty());
    EXPECT_EQ(preview.info_label().text(), "");
}

TEST(LayoutPreview, MovementsAreNamedByNumberOrTakenAsWritten)
{
    // Numbers outside 0 to 8 and null fall back to SWAY, while text passes through unchecked, so
    // code that uses the name can meet one it does not know.
    const std::pair<ordered_json, std::string> cases[] = {
        { 0, "SWAY" }, { 1, "LINE" }, { 2, "LINESWAY" }, { 3, "LINESIN" }, { 4, "SPIN" }, { 5, "SHRINK" },
        { 6, "SCALE" }, { 7, "LINESHRINK" }, { 8, "LINESCALE" }, { 9, "SWAY" }, { -1, "SWAY" }, { "LINE", "LINE" },
        { "wobble", "wobble" }, { nullptr, "SWAY" },
    };
    for (const auto& [movement, name] : cases)
        EXPECT_EQ(LayoutProgram::movement_name(movement), name) << movement.dump();
}

TEST(LayoutPreview, TwoRunsPlaceTheFirstBatchAndPhotographItIdentically)
{
    std::vector<TargetShape> first;
    std::string first_shot;
    // Both runs share one process but no fixture or app, so random state left by the first run
    // must not change the second.
    for (int run = 0; run < 2; ++run) {
        PreviewFixture f;
        AppHarness h;
        auto& preview = f.open(h);
        h.step();
        auto now = shapes(preview);
        ASSERT_EQ(now.size(), 4u);
        ASSERT_TRUE(h.step_until([&] { return Files::exists(preview.shot_path("a_layout")); }, 400));
        std::string shot = Files::read_text(preview.shot_path("a_layout")).value();
        if (run == 0) {
            first = now;
            first_shot = shot;
        } else {
            EXPECT_EQ(now, first);
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both PNG files into the
            // failure message.
            EXPECT_TRUE(shot == first_shot) << "the a_layout screenshots differ";
        }
    }
}

TEST(LayoutPreview, MoreTargetsThanCellsShareCellsInShuffledOrderAndZeroPlacesNone)
{
    PreviewFixture f;
    // The span of 10 over a step of 6 is 1.67, rounded up to 2 columns; the equal y values leave a
    // single row.
    f.program["Guest"]["Position"] = { pt(40, 50), pt(50, 50) }; // two columns, one row
    f.program["Guest"]["Scale"] = { pt(6, 6) };
    f.program["Guest"]["Overlap"] = 0.0;
    f.program["Guest"]["Number"] = 5;
    AppHarness h;
    auto& preview = f.open(h, { "game_id=G", "no_shot" });
    h.step();
    ASSERT_EQ(preview.grid().cells.size(), 2u);
    auto placed = shapes(preview);
    ASSERT_EQ(placed.size(), 5u);
    // Targets walk the shuffled cells and start over when they run out: 0, 2 and 4 share one cell,
    // 1 and 3 the other. Which cell comes first depends on the shuffle, so the next check asks
    // just that the two differ.
    for (size_t k = 2; k < placed.size(); ++k)
        EXPECT_EQ(placed[k].centre, placed[k - 2].centre) << k;
    EXPECT_NE(placed[0].centre, placed[1].centre);
    EXPECT_EQ(preview.info_label().text(), "grid 2x1 (2 cells)  number=5");

    PreviewFixture g;
    // The grid still has cells here, so the information line is written, unlike with an empty
    // grid.
    g.program["Guest"]["Number"] = 0;
    AppHarness h2;
    auto& none = g.open(h2, { "game_id=G", "no_shot" });
    h2.step();
    EXPECT_TRUE(none.targets().empty());
    EXPECT_NE(none.info_label().text().find("number=0"), std::string::npos);
}

TEST(LayoutPreview, TouchingNeedsStrictOverlapAndEachHitScoresItsPoints)
{
    // Two boxes of equal size overlap while their centres are less than one full width and one
    // full height apart: 99 across touches, 100 does not; 49 down touches, 50 does not.
    LayoutTarget target(nullptr, { 100, 50 }, TargetMotion { { 500, 500 }, { 500, 500 }, 0, 6, 0 });
    EXPECT_TRUE(target.overlaps({ 500 + 100 - 1, 500 }, { 100, 50 }));
    EXPECT_FALSE(target.overlaps({ 500 + 100, 500 }, { 100, 50 })); // edges touching
    EXPECT_FALSE(target.overlaps({ 500, 500 + 50 }, { 100, 50 }));
    EXPECT_TRUE(target.overlaps({ 500, 500 + 49 }, { 100, 50 }));

    PreviewFixture f;
    AppHarness h;
    LogCapture log;
    auto& preview = f.open(h);
    // Once quitting is flagged the preview can still be read, which the checks below depend on.
    ASSERT_TRUE(h.step_until([&] { return h.app().is_quitting(); }, 600));
    EXPECT_GT(preview.score(), 0);
    EXPECT_EQ(preview.score() % 3, 0); // Score 3 a hit
    EXPECT_TRUE(log.contains(strf("[TLW] final score = %d  live guests = %d", preview.score(), preview.alive_targets())));
}

TEST(LayoutPreview, ItPhotographsAtThreeFiveAndAHalfAndSevenPointThreeSecondsThenQuits)
{
    PreviewFixture f;
    AppHarness h;
    auto& preview = f.open(h);
    std::map<std::string, double> taken;
    double now = 0;
    for (int frame = 0; frame < 600 && !h.app().is_quitting(); ++frame) {
        h.step();
        // The clock is advanced after the step, so a picture is timed at the end of the frame in
        // which its file appears.
        now += h.delta();
        for (const char* tag : { "a_layout", "b_risen", "c_scored" })
            if (!taken.count(tag) && Files::exists(preview.shot_path(tag)))
                taken[tag] = now;
        // The first frame is exempt from the parking check. The frame that writes a_layout is
        // already recorded above, so the cursor may leave its parked place from then on.
        if (!taken.count("a_layout")) {
            EXPECT_TRUE(preview.cursor_position() == LayoutPreview::PARKED || frame == 0);
        }
    }
    EXPECT_TRUE(h.app().is_quitting());
    EXPECT_EQ(h.app().exit_code(), 0);
    // A tag that was never recorded reads as 0 through operator[], so a missing picture fails here
    // too.
    EXPECT_NEAR(taken["a_layout"], 3.0, 0.05);
    EXPECT_NEAR(taken["b_risen"], 5.5, 0.07);
    EXPECT_NEAR(taken["c_scored"], 7.3, 0.09);
    EXPECT_NEAR(now, 7.3, 0.1);
    EXPECT_FALSE(Files::exists(preview.shot_path("clean")));
}

TEST(LayoutPreview, CleanModeShowsOnlyPicturesAndPhotographsOnceAtZeroPointEight)
{
    PreviewFixture f;
    f.program["Scene"] = { { "BGBottomImage", { "b" } } };
    AppHarness h;
    auto& preview = f.open(h, { "game_id=G", "clean" });
    double now = 0;
    // The limit of 3 seconds ends the loop if no picture comes; the time check below then fails
    // instead of the test hanging.
    while (!Files::exists(preview.shot_path("clean")) && now < 3) {
        h.step();
        now += h.delta();
    }
    EXPECT_NEAR(now, 0.8, 0.05);
    h.step();
    EXPECT_TRUE(h.app().is_quitting());
    EXPECT_TRUE(preview.targets().empty());
    auto shot = Image::load(preview.shot_path("clean").string());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 1920);
    // The picture is 32 pixels wide, so green this close to the right edge needs stretching.
    EXPECT_EQ(shot->pixel(1900, 500), GREEN); // the background stretched over the screen
    // The hand picture is blue and would show up at this point.
    EXPECT_EQ(shot->pixel(960, 540), GREEN); // no cursor at the centre
    EXPECT_FALSE(Files::exists(preview.shot_path("a_layout")));
}

TEST(LayoutPreview, TheShotShowsTheScoreLabelAndTargetsInsideTheGrid)
{
    PreviewFixture f;
    AppHarness h;
    auto& preview = f.open(h);
    ASSERT_TRUE(h.step_until([&] { return Files::exists(preview.shot_path("a_layout")); }, 400));
    auto shot = Image::load(preview.shot_path("a_layout").string());
    ASSERT_TRUE(shot);
    // "Score: 0" in white with a black outline from (40, 30).
    bool white = false;
    // Scans for one pure white pixel, since the edges of the letters may blend with the black
    // outline.
    for (int x = 40; x < 200 && !white; ++x)
        for (int y = 30; y < 110 && !white; ++y)
            white = shot->pixel(x, y) == Color { 255, 255, 255, 255 };
    EXPECT_TRUE(white);
    // Every target's centre shows its picture, and lies inside the grid's area.
    const LayoutGrid& grid = preview.grid();
    for (const LayoutTarget* t : preview.targets()) {
        // A blue pixel here would mean the hand covers a target.
        Color at = shot->pixel(static_cast<int>(t->centre().x), static_cast<int>(t->centre().y));
        EXPECT_TRUE(at == RED || at == GREEN) << t->centre().x << "," << t->centre().y;
        // Target centres are in screen pixels with y down, while the grid counts from the screen
        // centre with y up. The fixture's origin x of -576 is therefore screen x 384, and its
        // origin y of -216 is screen y 756, the lowest centre allowed.
        EXPECT_GE(t->centre().x, 960 + grid.origin.x - 1);
        EXPECT_LE(t->centre().x, 960 + grid.origin.x + grid.columns * grid.cell_width);
        EXPECT_LE(t->centre().y, 540 - grid.origin.y + 1);
    }
}

TEST(LayoutPreview, AMissingOrBrokenProgramLeavesItIdleWithItsErrorLine)
{
    struct Case {
        const char* id;
        const char* text; // nullptr: no file
        const char* line;
    };
    // "[1, 2]" is valid JSON but no object, and gets the same line as broken text. The last case
    // expects the id in the line just as it was given.
    const Case cases[] = {
        { "G", nullptr, "Cannot open JSON: " },
        { "G", "[1, 2]", "Bad JSON: " },
        { "G", "{ broken", "Bad JSON: " },
        { "../G", nullptr, "Cannot open JSON: ../G" },
    };
    for (const auto& c : cases) {
        PreviewFixture f;
        if (c.text) {
            ASSERT_TRUE(Files::write_text(f.dir / "programs" / "G.json", c.text));
        }
        AppHarness h;
        LogCapture log;
        // Opens the screen directly, because open() would write a valid G.json first.
        auto& preview = h.app().open_screen<LayoutPreview>(f.setup({ std::string("game_id=") + c.id }));
        // A loaded preview quits at about 7.3 seconds, so 8 seconds without quitting shows that
        // this one stays idle.
        h.advance(8.0);
        EXPECT_TRUE(log.contains(c.line)) << c.id << " " << (c.text ? c.text : "");
        EXPECT_FALSE(preview.is_loaded());
        EXPECT_FALSE(h.app().is_quitting());
        EXPECT_TRUE(preview.children().empty());
        // fs::is_empty throws on a missing path, so the shots folder, which the fixture does not
        // make, has to exist even after a failed load.
        EXPECT_TRUE(fs::is_empty(f.dir / "shots"));
    }
}

TEST(LayoutPreview, AFailedScreenshotWriteLogsTheFailureNotTheSuccess)
{
    PreviewFixture f;
    // A plain file stands where a parent folder is needed, so the shots folder cannot be created
    // below it.
    ASSERT_TRUE(Files::write_text(f.dir / "blocked", "a file where the folder should be"));
    f.write_program();
    LayoutPreviewSetup setup = f.setup({ "game_id=G", "clean" });
    setup.shots = f.dir / "blocked" / "shots";
    AppHarness h;
    LogCapture log;
    h.app().open_screen<LayoutPreview>(setup);
    // A failed write must still lead to quitting, or the preview would wait forever.
    ASSERT_TRUE(h.step_until([&] { return h.app().is_quitting(); }, 120));
    EXPECT_TRUE(log.contains("[TLW] screenshot " + (setup.shots / "G_clean.png").string() + " failed"));
    // The success line has "-> " before the path and the failure line does not, so this prefix
    // matches success alone.
    EXPECT_FALSE(log.contains("[TLW] screenshot -> "));
}

} // namespace tlw::test
