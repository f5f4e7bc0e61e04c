/*
 * Checks that the fingerprint of a list of folders, made of folder name, CSV count and newest
 * write time, changes when a recording is added to.
 */
#include "lab/ReplayLabWatch.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path, std::int64_t unix_seconds)
{
    // The write comes first because it sets the file time to now, which the next lines then
    // replace. Appending makes a second touch grow the file.
    std::ofstream(path, std::ios::binary | std::ios::app) << "x";
    const auto sys = std::chrono::system_clock::time_point(std::chrono::seconds(unix_seconds));
    fs::last_write_time(path, std::chrono::file_clock::from_sys(sys));
}

} // namespace

TEST(ReplayLabWatch, TheFingerprintCountsCsvNamesAndTheNewestTime)
{
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b" / "sub.csv");
    touch(dir / "a" / "rec_1.csv", 1000);
    touch(dir / "a" / "rec_SMOKE_2.csv", 3000);
    touch(dir / "a" / "rec_3.CSV", 9000);
    touch(dir / "a" / "notes.txt", 9000);
    touch(dir / "b" / "x.csv", 2000);
    const std::vector<std::string> folders = { (dir / "a").string(), (dir / "missing").string(),
        (dir / "b").string() + "/", (dir / "a").string() };
    // The upper-case .CSV, the text file and the folder named sub.csv do not count. The missing
    // folder leaves no entry, the trailing slash still yields b, and a folder given twice appears
    // twice.
    EXPECT_EQ(ReplayLabWatch::fingerprint(folders), "a:2:3000|b:1:2000|a:2:3000");
    EXPECT_EQ(ReplayLabWatch::fingerprint({}), "");
    fs::create_directories(dir / "empty");
    EXPECT_EQ(ReplayLabWatch::fingerprint({ (dir / "empty").string() }), "empty:0:0");
}

TEST(ReplayLabWatch, AGrowingFileChangesTheFingerprint)
{
    TempDir dir;
    touch(dir / "rec_1.csv", 1000);
    const std::string before = ReplayLabWatch::fingerprint({ dir.path().string() });
    touch(dir / "rec_1.csv", 1001);
    EXPECT_NE(ReplayLabWatch::fingerprint({ dir.path().string() }), before);
}
