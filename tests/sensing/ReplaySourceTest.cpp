#include "sensing/ReplaySource.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;

const std::string HEADER = "time,joints...\n";

// One row: every joint at (x, y + j * dy, z), with `extra` appended.
std::string row(double t, double x, double y, double dy = 0.0, const std::string& extra = "")
{
    std::string r = std::to_string(t);
    for (int j = 0; j < JOINT_COUNT; ++j)
        r += "," + std::to_string(x) + "," + std::to_string(y + j * dy) + ",2.0";
    return r + extra;
}

// A row whose field `index` (1..75) is replaced by `text`.
std::string row_with(int index, const std::string& text)
{
    auto fields = std::string(row(0.5, 0.0, 1.0));
    size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = fields.find(',', start) + 1;
    size_t end = fields.find(',', start);
    return fields.substr(0, start) + text + (end == std::string::npos ? "" : fields.substr(end));
}

fs::path real_recordings()
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    fs::path root = source ? fs::path(source) : fs::current_path();
    return root / ".." / "shared" / "data" / "real-skeletons";
}

} // namespace

TEST(ReplaySource, FilesWithoutAnAcceptedRowFailToLoad)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        { "empty", "" },
        { "header only", HEADER },
        { "header without a line break", "time" },
        { "short rows only", HEADER + "0.0,1,2,3\n0.1,1,2,3,4,5\n" },
        { "one field short", HEADER + row(0.0, 0, 1).substr(0, row(0.0, 0, 1).rfind(',')) + "\n" },
        { "blank lines only", HEADER + "\n\n  \r\n" },
    };
    for (const auto& c : cases) {
        ReplaySource s;
        EXPECT_FALSE(s.load_text(c.text)) << c.what;
        EXPECT_FALSE(s.tracked) << c.what;
        EXPECT_DOUBLE_EQ(s.duration(), 0.0) << c.what;
        for (auto p : s.screen_points())
            EXPECT_EQ(p, (Vec2 { 0, 0 })) << c.what;
    }
    ReplaySource missing;
    TempDir dir;
    EXPECT_FALSE(missing.load_csv((dir / "nothing.csv").string()));
}

TEST(ReplaySource, RowsWithANonFiniteOrNonNumericFieldAreSkipped)
{
    const char* bad[] = { "nan", "inf", "-inf", "NaN", "word", "", " ", "1.0x", "1e999" };
    for (const char* field : bad) {
        for (int index : { 0, 2, 75 }) {
            ReplaySource s;
            const std::string text = HEADER + row_with(index, field) + "\n" + row(1.0, 0.0, 1.0) + "\n";
            ASSERT_TRUE(s.load_text(text)) << field << " at " << index;
            EXPECT_EQ(s.frames().size(), 1u) << field << " at " << index;
            EXPECT_DOUBLE_EQ(s.t0(), 1.0) << field << " at " << index;
            EXPECT_DOUBLE_EQ(s.min_y(), 1.0) << field;
            EXPECT_DOUBLE_EQ(s.max_y(), 1.0) << field;
        }
    }
    // Blanks around a number still read as the number.
    ReplaySource s;
    ASSERT_TRUE(s.load_text(HEADER + row_with(2, " 1.0 ") + "\n"));
    EXPECT_EQ(s.frames().size(), 1u);
}

TEST(ReplaySource, CarriageReturnsBlankLinesAndExtraFieldsAroundValidRows)
{
    ReplaySource s;
    const std::string text = "header\r\n\r\n" + row(0.0, 0, 1) + "\r\n\n   \n" + row(0.1, 0, 1, 0.0, ",9,9,9") + "\r\n";
    ASSERT_TRUE(s.load_text(text));
    EXPECT_TRUE(s.tracked);
    EXPECT_EQ(s.packets, 0);
    EXPECT_EQ(s.p0_slot, -1);
    ASSERT_EQ(s.frames().size(), 2u);
    EXPECT_NEAR(s.duration(), 0.1, 1e-9);
}

TEST(ReplaySource, SamplesForwardOnlyAndHoldsTheLastFrame)
{
    ReplaySource s;
    std::string text = HEADER;
    for (int i = 0; i < 5; ++i)
        text += row(10.0 + i * 0.5, i, 1.0) + "\n"; // frame i has x = i
    ASSERT_TRUE(s.load_text(text));
    const struct {
        double elapsed;
        float x;
    } steps[] = {
        { 0.0, 0 }, { 0.49, 0 }, { 0.5, 1 }, { 1.2, 2 }, { 0.0, 2 }, // never back
        { 1.5, 3 }, { 99.0, 4 }, { 1.0, 4 },
    };
    for (const auto& st : steps)
        EXPECT_FLOAT_EQ(s.sample(st.elapsed)[0].x, st.x) << st.elapsed;
}

TEST(ReplaySource, DurationIsTheLastTimeMinusTheFirst)
{
    ReplaySource a;
    ASSERT_TRUE(a.load_text(HEADER + row(12.5, 0, 1) + "\n" + row(20.0, 0, 1) + "\n" + row(42.5, 0, 1) + "\n"));
    EXPECT_DOUBLE_EQ(a.duration(), 30.0);
    EXPECT_DOUBLE_EQ(a.t0(), 12.5);
    ReplaySource b;
    ASSERT_TRUE(b.load_text(HEADER + row(7.0, 0, 1) + "\n"));
    EXPECT_DOUBLE_EQ(b.duration(), 0.0);
}

TEST(ReplaySource, FitsTheRecordingToTheGameSpace)
{
    // Joints span y 1.0 .. 1.3 (0.3 m): scaled as 0.5 m, 842.4 / 0.5 pixels a metre.
    ReplaySource s;
    const double dy = 0.3 / 24.0;
    ASSERT_TRUE(s.load_text(HEADER + row(0.0, 0.2, 1.0, dy) + "\n" + row(0.1, 0.4, 1.0, dy) + "\n"));
    EXPECT_NEAR(s.scale(), 1080.0 * 0.78 / 0.5, 1e-6);
    EXPECT_NEAR(s.center_x(), 0.3, 1e-6);
    auto p = s.screen_points();
    // Frame 0: x 0.2 lies 0.1 m left of the mean pelvis; joint 0 is the lowest point.
    EXPECT_NEAR(p[0].x, 960.0 - 0.1 * s.scale(), 1e-3);
    EXPECT_NEAR(p[0].y, 993.6, 1e-3);
    EXPECT_NEAR(p[24].y, 993.6 - 0.3 * s.scale(), 1e-2);
    s.sample(1.0);
    EXPECT_NEAR(s.screen_points()[0].x, 960.0 + 0.1 * s.scale(), 1e-3);

    // A 1.8 m range fills 842.4 pixels.
    ReplaySource tall;
    ASSERT_TRUE(tall.load_text(HEADER + row(0.0, 0.0, 0.0, 1.8 / 24.0) + "\n"));
    EXPECT_NEAR(tall.scale(), 842.4 / 1.8, 1e-3);
    EXPECT_NEAR(tall.project({ 0.0f, 1.8f, 0.0f }).y, 993.6 - 842.4, 1e-2);
}

TEST(ReplaySource, LoadsFromAFile)
{
    TempDir dir;
    auto path = dir / "r.csv";
    std::ofstream(path) << HEADER << row(0.0, 0, 1) << "\n" << row(1.0, 0, 1) << "\n";
    ReplaySource s;
    ASSERT_TRUE(s.load_csv(path.string()));
    EXPECT_EQ(s.frames().size(), 2u);
}

TEST(ReplaySource, EveryRealRecordingLoads)
{
    const fs::path root = real_recordings();
    if (!fs::exists(root / "manifest.json"))
        GTEST_SKIP() << "no real recordings at " << root.string();
    std::ifstream in(root / "manifest.json");
    auto manifest = nlohmann::json::parse(in);
    ASSERT_FALSE(manifest.empty());
    for (const auto& entry : manifest) {
        const std::string file = entry["file"];
        ReplaySource s;
        ASSERT_TRUE(s.load_csv((root / file).string())) << file;
        EXPECT_EQ(s.frames().size(), entry["frames"].get<size_t>()) << file;
        EXPECT_DOUBLE_EQ(s.duration(), s.times().back() - s.times().front()) << file;
        EXPECT_NEAR(s.duration(), entry["duration_s"].get<double>(), 0.001) << file;
        EXPECT_GT(s.max_y(), s.min_y()) << file;
        for (auto p : s.screen_points()) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << file;
        }
    }
}
