#include "platform/Process.h"
#include "runtime/Image.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tlw::test {

namespace {

namespace fs = std::filesystem;

const fs::path TOOL = TLW_LAYOUT_TOOL;
const fs::path SHOTS = TOOL.parent_path() / "data" / "shots" / "layout";

// Runs trillowen-layout to its end; the result with its lines.
ProcessResult run_tool(std::vector<std::string> arguments)
{
    AppHarness h;
    arguments.insert(arguments.begin(), TOOL.string());
    auto process = Process::start(h.app(), arguments);
    EXPECT_TRUE(process);
    if (!process)
        return {};
    EXPECT_TRUE(pump_until(h, [&] { return !process.value()->is_running(); }, 120));
    return process.value()->result();
}

bool has_line(const ProcessResult& result, const std::string& start)
{
    auto starts = [&](const std::string& line) { return line.rfind(start, 0) == 0; };
    return std::any_of(result.output_lines.begin(), result.output_lines.end(), starts)
        || std::any_of(result.error_lines.begin(), result.error_lines.end(), starts);
}

std::vector<std::string> shots()
{
    std::vector<std::string> names;
    if (fs::exists(SHOTS))
        for (const auto& item : fs::directory_iterator(SHOTS))
            names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Both runs share the build tree's screenshot folder, so they run in turn.
TEST(LayoutTool, OnTheDemoContentItPhotographsTheLanternLayoutAndCleanModeOnce)
{
    fs::remove_all(SHOTS);
    ProcessResult run = run_tool({});
    EXPECT_TRUE(run.ok()) << run.exit_code << " " << run.error;
    EXPECT_TRUE(has_line(run, "[TLW] final score = "));
    EXPECT_EQ(shots(), (std::vector<std::string> { "03Lantern_a_layout.png", "03Lantern_b_risen.png", "03Lantern_c_scored.png" }));

    auto layout = Image::load((SHOTS / "03Lantern_a_layout.png").string());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width(), 1920);
    EXPECT_EQ(layout->height(), 1080);
    // The score label's white near (40, 30).
    bool white = false;
    for (int x = 40; x < 220 && !white; ++x)
        for (int y = 30; y < 110 && !white; ++y)
            white = layout->pixel(x, y) == Color { 255, 255, 255, 255 };
    EXPECT_TRUE(white);
    // Drawn targets inside the grid's area (15 % to 85 % across, 30 % to 85 % up), none outside it.
    int inside = 0, outside = 0;
    for (int y = 140; y < 1000; y += 4)
        for (int x = 0; x < 1920; x += 4) {
            Color c = layout->pixel(x, y);
            if (c.r + c.g + c.b < 60)
                continue; // the black scene
            bool in_grid = x > 0.15 * 1920 - 200 && x < 0.85 * 1920 + 400 && y < 1080 - 0.30 * 1080 + 250 && y > 1080 - 0.85 * 1080 - 250;
            (in_grid ? inside : outside)++;
        }
    EXPECT_GT(inside, 500);
    EXPECT_LT(outside, 50); // the parked hand and the information line lie outside these rows

    fs::remove_all(SHOTS);
    ProcessResult clean = run_tool({ "clean" });
    EXPECT_TRUE(clean.ok()) << clean.exit_code << " " << clean.error;
    EXPECT_EQ(shots(), std::vector<std::string> { "03Lantern_clean.png" });
}

} // namespace tlw::test
