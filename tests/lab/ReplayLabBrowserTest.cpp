/*
 * Exercises the path from recording files to the rows of a menu: sort keys, labels, folder scans,
 * the list of upload folders and the lookup of a row by text. The key and label tests pass plain
 * strings for files that need not exist, while the scan tests build small folder trees in a
 * TempDir. Rows are compared in the order they come back, so the expected lists check the sorting
 * as well as the texts.
 */
#include "lab/ReplayLabBrowser.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;

// Makes the parent folders too, so a test can name a file at any depth in one call.
void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "1";
}

// Keeps the order of the rows, so comparing the result with a list also checks the sort.
std::vector<std::string> labels_of(const std::vector<RecordingRow>& rows)
{
    std::vector<std::string> labels;
    for (const auto& row : rows)
        labels.push_back(row.label);
    return labels;
}

std::vector<std::string> paths_of(const std::vector<RecordingRow>& rows)
{
    std::vector<std::string> paths;
    for (const auto& row : rows)
        paths.push_back(row.path);
    return paths;
}

const std::string M = "\u3000 "; // the unseen mark and its blank
// The fullwidth bar between the parts of a label, with a blank on both sides.
const std::string S = " \uFF5C ";

} // namespace

TEST(ReplayLabBrowser, NaturalAndDescendingForms)
{
    // nat pads a run of digits with zeros to three places, so p2 becomes p002. desc replaces a
    // digit d by 9 - d, which turns an ascending sort into a descending one: 2026 becomes 7973. It
    // does not pad, which suits stamps, as their width is fixed.
    struct Case {
        const char* text;
        const char* nat;
        const char* desc;
    } cases[] = {
        { "arm_curl_p2", "arm_curl_p002", "arm_curl_p7" },
        { "p10", "p010", "p89" },
        { "p999", "p999", "p000" },
        { "p1000", "p1000", "p8999" },
        { "a1b22c", "a001b022c", "a8b77c" },
        { "", "", "" },
        { "20260905T101530", "20260905T101530", "79739094T898469" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplayLabBrowser::nat(c.text), c.nat) << c.text;
        EXPECT_EQ(ReplayLabBrowser::desc(c.text), c.desc) << c.text;
    }
    // As plain text "p10" would come before "p2"; padded, p002 comes before p010.
    EXPECT_LT(ReplayLabBrowser::nat("p2"), ReplayLabBrowser::nat("p10"));
    // Runs of more than three digits do not sort naturally.
    EXPECT_LT(ReplayLabBrowser::nat("p1000"), ReplayLabBrowser::nat("p999"));
}

TEST(ReplayLabBrowser, ARowOfAStampedRecording)
{
    // The last two arguments are the grouping and the sort; 0 and 1 mean no grouping and newest
    // first. The key thus starts with the reversed stamp, followed by the padded action.
    const auto row = ReplayLabBrowser::row_for("/data/motion_rec", "rec_20260905T101530_arm_curl_p2.csv", 0, 1);
    EXPECT_EQ(row.key, "79739094T898469|arm_curl_p002");
    // The label drops the year and the seconds, and shows the part number unpadded.
    EXPECT_EQ(row.label, M + "09-05 10:15" + S + "arm_curl_p2" + S + "motion_rec");
    EXPECT_EQ(row.path, "/data/motion_rec/rec_20260905T101530_arm_curl_p2.csv");
}

TEST(ReplayLabBrowser, StemsWithoutAStamp)
{
    // A stamp needs its "_" at index 15 and a "T" inside. Without one, the stem stays whole, the
    // date part of key and label is empty, and the separators remain.
    struct Case {
        const char* name;
        const char* key;
        std::string label;
    } cases[] = {
        // The first "_" is not at index 15.
        { "rec_2026T_flying_p1.csv", "|2026T_flying_p001", M + S + "2026T_flying_p1" + S + "f" },
        // Fifteen characters before the "_" but no "T".
        { "rec_202609051015301_x.csv", "|202609051015301_x", M + S + "202609051015301_x" + S + "f" },
        { "plain.csv", "|plain", M + S + "plain" + S + "f" },
    };
    for (const Case& c : cases) {
        const auto row = ReplayLabBrowser::row_for("/r/f", c.name, 0, 1);
        EXPECT_EQ(row.key, c.key) << c.name;
        EXPECT_EQ(row.label, c.label) << c.name;
    }
}

TEST(ReplayLabBrowser, TheCollectorIsTheTagUnderLabUploads)
{
    // The tag is the folder right below lab_uploads, not the day folder that holds the file.
    // Grouping 1 puts it first.
    const auto row = ReplayLabBrowser::row_for(
        "/t/ops_data/lab_uploads/Anna/2026-09-05", "rec_20260905T101530_squat_p0.csv", 1, 1);
    EXPECT_EQ(row.label, M + "Anna" + S + "09-05 10:15" + S + "squat_p0");
    // The tag is lower-cased in the key alone, so sorting ignores case while the label keeps
    // "Anna".
    EXPECT_EQ(row.key, "anna|79739094T898469|squat_p000");
}

TEST(ReplayLabBrowser, TheFourGroupingsAndSortsListTheSameRowsInTheirOrders)
{
    TempDir dir;
    const std::string a = (dir / "devA").string();
    const std::string b = (dir / "Bdev").string();
    // These two share a stamp, so their order rests on the part number: p2 must come before p10.
    touch(dir / "devA" / "rec_20260905T101530_arm_curl_p2.csv");
    touch(dir / "devA" / "rec_20260905T101530_arm_curl_p10.csv");
    touch(dir / "devA" / "rec_20260901T090000_flying_p0.csv");
    touch(dir / "Bdev" / "rec_20260906T080000_arm_curl_p1.csv");

    // `group` 1 moves the folder tag to the front and sorts by it first. `sort` 1 orders by newest
    // stamp and then action, `sort` 0 by action first. The label parts follow the same order as
    // the sort.
    struct Case {
        int group;
        int sort;
        std::vector<std::string> labels;
    } cases[] = {
        { 0, 1,
            { M + "09-06 08:00" + S + "arm_curl_p1" + S + "Bdev", M + "09-05 10:15" + S + "arm_curl_p2" + S + "devA",
                M + "09-05 10:15" + S + "arm_curl_p10" + S + "devA",
                M + "09-01 09:00" + S + "flying_p0" + S + "devA" } },
        { 0, 0,
            { M + "arm_curl_p1" + S + "09-06 08:00" + S + "Bdev", M + "arm_curl_p2" + S + "09-05 10:15" + S + "devA",
                M + "arm_curl_p10" + S + "09-05 10:15" + S + "devA",
                M + "flying_p0" + S + "09-01 09:00" + S + "devA" } },
        { 1, 1,
            { M + "Bdev" + S + "09-06 08:00" + S + "arm_curl_p1", M + "devA" + S + "09-05 10:15" + S + "arm_curl_p2",
                M + "devA" + S + "09-05 10:15" + S + "arm_curl_p10",
                M + "devA" + S + "09-01 09:00" + S + "flying_p0" } },
        { 1, 0,
            { M + "Bdev" + S + "arm_curl_p1" + S + "09-06 08:00", M + "devA" + S + "arm_curl_p2" + S + "09-05 10:15",
                M + "devA" + S + "arm_curl_p10" + S + "09-05 10:15",
                M + "devA" + S + "flying_p0" + S + "09-01 09:00" } },
    };
    std::vector<std::string> firsts;
    for (const Case& c : cases) {
        const auto scan = ReplayLabBrowser::scan({ a, b }, c.group, c.sort);
        EXPECT_EQ(labels_of(scan.rows), c.labels) << c.group << "/" << c.sort;
        auto paths = paths_of(scan.rows);
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths.size(), 4u);
        // front() on an empty list is undefined, so a failed scan adds "" instead.
        firsts.push_back(scan.rows.empty() ? "" : scan.rows.front().label);
    }
    // std::unique drops just neighbouring duplicates, so the labels are sorted first; getting
    // end() back means that none were dropped.
    std::sort(firsts.begin(), firsts.end());
    EXPECT_EQ(std::unique(firsts.begin(), firsts.end()), firsts.end()) << "the first labels differ";
}

TEST(ReplayLabBrowser, TheScanSkipsSmokeFilesAndCapitalsButCountsSmokeInTheReport)
{
    TempDir dir;
    touch(dir / "one" / "rec_20260905T101530_arm_curl_p0.csv");
    // Counts as a csv file of its folder but gets no row.
    touch(dir / "one" / "rec_SMOKE_20260905T101530_flying_p0.csv");
    // The capital extension keeps this file out of both the rows and the count.
    touch(dir / "one" / "rec_20260905T101531_flying_p0.CSV");
    touch(dir / "one" / "notes.txt");
    // A folder with ".csv" in its name must not pass for a file, and the recording inside shows
    // that the scan does not descend.
    fs::create_directories(dir / "one" / "sub.csv.d");
    touch(dir / "one" / "sub.csv.d" / "rec_20260905T101532_squat_p0.csv");
    // A missing folder counts 0 and does not stop the scan; a folder listed twice is scanned
    // twice.
    const std::vector<std::string> folders { (dir / "one").string(), (dir / "missing").string(),
        (dir / "one").string() };

    const auto scan = ReplayLabBrowser::scan(folders, 0, 1);
    ASSERT_EQ(scan.rows.size(), 2u) << "one row per listing; the folder is listed twice";
    EXPECT_EQ(scan.rows[0].path, folders[0] + "/rec_20260905T101530_arm_curl_p0.csv");
    EXPECT_EQ(scan.csv_counts, (std::vector<int> { 2, 0, 2 }));

    const auto lines = ReplayLabBrowser::report_lines(folders, scan);
    ASSERT_EQ(lines.size(), 4u);
    // The heading counts rows, here 2, while the lines below count csv files, here 2, 0 and 2. The
    // numbers need not add up, as the smoke file is counted in its folder but not listed.
    EXPECT_EQ(lines[0], "[ReplayLab] 錄製 2 個，來自 3 個資料夾：");
    EXPECT_EQ(lines[1], "       2  " + folders[0]);
    EXPECT_EQ(lines[2], "       0  " + folders[1]);
}

TEST(ReplayLabBrowser, UploadFoldersSkipCollectorsAndComeNewestFirst)
{
    TempDir dir;
    const fs::path root = dir / "tools" / "ops_data" / "lab_uploads";
    // Created out of order, so the expected order cannot come from the order of creation.
    for (const char* day : { "2026-09-01", "2026-09-03", "2026-09-02" })
        fs::create_directories(root / "anna" / day);
    fs::create_directories(root / "ben" / "2026-08-30");
    // These carry the newest day, so they would be easy to see in the result if the names were not
    // skipped.
    for (const char* skipped : { "smoketest", "probe", "unknown" })
        fs::create_directories(root / skipped / "2026-09-09");
    touch(root / "stray.txt");

    const std::string base = root.string();
    // The order is descending over the whole path: ben comes before anna although his day is
    // older, and newest first holds within one collector.
    EXPECT_EQ(ReplayLabBrowser::upload_dirs(root),
        (std::vector<std::string> { base + "/ben/2026-08-30", base + "/anna/2026-09-03", base + "/anna/2026-09-02",
            base + "/anna/2026-09-01" }));
    EXPECT_TRUE(ReplayLabBrowser::upload_dirs(dir / "nowhere").empty());
    // The root is found from the folder beside "tools", by path alone: "bin" does not exist here.
    EXPECT_EQ(ReplayLabBrowser::uploads_root(dir / "bin"), root);
}

TEST(ReplayLabBrowser, TheFolderListKeepsItsOrderAndDuplicates)
{
    // The four sources are joined in argument order, and "/x" stays twice.
    const auto dirs = ReplayLabBrowser::rec_dirs({ "/x", "/x" }, { "/up/a/1" }, { "/dev/1" }, "/p/motion_rec");
    EXPECT_EQ(dirs, (std::vector<std::string> { "/x", "/x", "/up/a/1", "/dev/1", "/p/motion_rec" }));
}

TEST(ReplayLabBrowser, AFileTextPicksTheFirstRowInMenuOrder)
{
    // Key and label are empty, so a match can come from the path alone.
    const std::vector<RecordingRow> rows { { "", "", "/a/rec_2_arm_curl_p1.csv" }, { "", "", "/b/rec_2_arm_curl_p1.csv" },
        { "", "", "/b/rec_3_flying_p0.csv" } };
    EXPECT_EQ(ReplayLabBrowser::find_row(rows, "arm_curl"), 0);
    // The text may match the folder part as well; both /b/ rows fit and the lower index wins.
    EXPECT_EQ(ReplayLabBrowser::find_row(rows, "/b/"), 1);
    EXPECT_EQ(ReplayLabBrowser::find_row(rows, "flying"), 2);
    EXPECT_EQ(ReplayLabBrowser::find_row(rows, "FLYING"), -1) << "case-sensitive";
    EXPECT_EQ(ReplayLabBrowser::find_row(rows, "squat"), -1);
    // The name must be followed directly by "=", which leaves out "recx", and the value runs from
    // the first "=" on, so "/b=c" stays whole.
    EXPECT_EQ(ReplayLabBrowser::argument_values({ "rec=/a", "file=x", "rec=/b=c", "recx=/d" }, "rec"),
        (std::vector<std::string> { "/a", "/b=c" }));
}
