/*
 * Checks that the bench's result files survive a writer that dies at any moment, and that failed
 * writes and broken files are handled quietly. Forked children rewrite results.json with a growing
 * list and are killed, either by themselves at a chosen write point or by the parent after a
 * seeded delay. The parent then reads the file back and rebuilds each expected record from its
 * index, so a torn, lost or reordered record shows.
 */
#include "lab/BenchFiles.h"

#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;
using Point = BenchFiles::WritePoint;

namespace {

json record_named(size_t index)
{
    // Padded so that a write takes long enough to be cut in the middle.
    return { { "name", strf("run%03d", static_cast<int>(index)) }, { "note", std::string(4000, 'x') } };
}

// The child: appends one record after another to results.json as the bench
// does, rewriting the whole list each time, up to `last` records. With
// `die_at`, it kills itself at that point of its first write.
[[noreturn]] void record_runs(const std::filesystem::path& folder, std::optional<Point> die_at, size_t last)
{
    BenchFiles files(folder);
    // SIGKILL can't be caught, so no destructor or flush tidies up after the chosen point.
    files.on_write_point = [die_at](Point point) {
        if (die_at && *die_at == point)
            ::raise(SIGKILL);
    };
    // The child goes on from the list on disk, so the records grow from round to round.
    json results = files.read_results();
    std::ofstream(folder / "started") << "1"; // the parent's cue
    while (results.size() < last) {
        results.push_back(record_named(results.size()));
        files.write(BenchFiles::RESULTS, results);
    }
    ::_exit(0);
}

pid_t start_child(const std::filesystem::path& folder, std::optional<Point> die_at, size_t last)
{
    // The child never returns from record_runs, which keeps it from running the rest of the test a
    // second time.
    const pid_t pid = ::fork();
    if (pid == 0)
        record_runs(folder, die_at, last);
    return pid;
}

void wait_child(pid_t pid)
{
    // Reaping the child also makes sure that it has ended before the parent reads the file.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// results.json holds run000, run001 … in order, complete; returns how many.
size_t complete_records(const BenchFiles& files)
{
    auto text = Files::read_text(files.path(BenchFiles::RESULTS));
    EXPECT_TRUE(text);
    if (!text)
        return 0;
    auto list = JsonFile::parse(text.value());
    EXPECT_TRUE(list && list->is_array()) << "results.json is not a whole list";
    if (!list || !list->is_array())
        return 0;
    for (size_t i = 0; i < list->size(); ++i)
        EXPECT_EQ((*list)[i], record_named(i)) << i;
    return list->size();
}

} // namespace

TEST(BenchFiles, AWriterKilledAtAnyPointLeavesEveryEarlierRecord)
{
    // Three records exist beforehand and the child adds a fourth. Until the rename the old list of
    // 3 must stand; after it the new list of 4 is in place.
    struct Case {
        Point point;
        size_t after;
    } cases[] = {
        { Point::BEFORE, 3 },
        { Point::WRITING, 3 },
        { Point::WRITTEN, 3 },
        { Point::RENAMED, 4 },
    };
    for (const auto& c : cases) {
        TempDir folder;
        BenchFiles files(folder.path());
        json prior = json::array();
        for (size_t i = 0; i < 3; ++i)
            prior.push_back(record_named(i));
        ASSERT_TRUE(files.write(BenchFiles::RESULTS, prior));
        wait_child(start_child(folder.path(), c.point, 10));
        EXPECT_EQ(complete_records(files), c.after) << int(c.point);
    }
}

TEST(BenchFiles, AWriterKilledAtSeededMomentsNeverLosesARecord)
{
    TempDir folder;
    BenchFiles files(folder.path());
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(36);
    std::uniform_int_distribution<int> offset_us(0, 20000);
    size_t before = 0;
    const auto cue = folder / "started";
    for (int round = 0; round < 24; ++round) {
        (void)Files::remove_file(cue);
        const pid_t pid = start_child(folder.path(), std::nullopt, 100000);
        // Waits up to 500 times 10 ms, or 5 s, so the delay starts near the first write and not
        // during the fork.
        for (int i = 0; i < 500 && !Files::exists(cue); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::usleep(static_cast<useconds_t>(offset_us(random)));
        ::kill(pid, SIGKILL);
        wait_child(pid);
        if (!Files::exists(files.path(BenchFiles::RESULTS)))
            continue; // killed before its first write
        const size_t now = complete_records(files);
        // Equal is allowed, since a child may die before it finishes a new write.
        EXPECT_GE(now, before) << "round " << round;
        before = now;
    }
    // Without this, a run whose children all died before writing would pass with nothing tested.
    EXPECT_GT(before, 0u);
}

TEST(BenchFiles, AFileThatCannotBeWrittenIsWarnedAboutAndTheOldOneStays)
{
    TempDir folder;
    BenchFiles files(folder.path());
    // A file can't be renamed over a folder, so the write is bound to fail.
    Files::make_folders(files.path(BenchFiles::DONE)).ok(); // a folder where the file should be
    LogCapture log;
    EXPECT_FALSE(files.write(BenchFiles::DONE, { { "runs", 1 } }));
    EXPECT_TRUE(log.contains("[Bench] 無法寫入 " + files.path(BenchFiles::DONE).string()));
    EXPECT_TRUE(Files::is_folder(files.path(BenchFiles::DONE)));
    auto left = Files::list(folder.path());
    ASSERT_TRUE(left);
    EXPECT_EQ(left.value().size(), 1u); // no temporary file left behind

    // The missing folder is not created by write(), which warns and returns false here as well.
    BenchFiles nowhere(folder / "missing");
    EXPECT_FALSE(nowhere.write(BenchFiles::RESULTS, json::array()));
    EXPECT_TRUE(log.contains("[Bench] 無法寫入 " + (folder / "missing" / "results.json").string()));
}

TEST(BenchFiles, BrokenOrMissingFilesGiveTheNeutralAnswers)
{
    TempDir folder;
    BenchFiles files(folder.path());
    EXPECT_EQ(files.read_results(), json::array());
    EXPECT_TRUE(files.read_current().is_null());
    // One file is cut off in mid-list, the other is valid JSON but an array where an object is
    // wanted. Both read like missing files: an empty list and null.
    Files::write_text(files.path(BenchFiles::RESULTS), "[{\"name\": \"a\"}, ").ok();
    Files::write_text(files.path(BenchFiles::CURRENT), "[1]").ok();
    EXPECT_EQ(files.read_results(), json::array());
    EXPECT_TRUE(files.read_current().is_null());
    files.remove(BenchFiles::CURRENT);
    EXPECT_FALSE(Files::exists(files.path(BenchFiles::CURRENT)));
}
