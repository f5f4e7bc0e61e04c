// The laboratory executable works through a bench plan off-screen: two runs
// on the demo camera footage and a live run, which this build cannot track.

#include "lab/BenchMulti.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Image.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;

namespace {

const std::filesystem::path REPLAYS = TLW_CAMERA_REPLAYS;

// `vazudiziv test bench=<folder>`, its output into `log`.
pid_t launch(const std::filesystem::path& folder, const std::filesystem::path& log, const std::string& prefix)
{
    const pid_t pid = ::fork();
    // What follows runs in the child alone. It never returns into the test: execl replaces it, or
    // _exit(127) ends it without running the exit handlers copied from the test process.
    if (pid != 0)
        return pid;
    ::setenv("TLW_PRIVATE_DATA", (folder / "private").c_str(), 1);
    ::setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
    // Both streams share this one open file and its write position, so their lines follow each
    // other instead of overwriting.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    const std::string bench = "bench=" + (folder / "bench").string();
    ::execl(TLW_VAZUDIZIV, TLW_VAZUDIZIV, "test", bench.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// Waits until `done` holds or the program ends by itself; true when it held.
template<typename F>
bool wait_for(pid_t pid, F done, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        int status = 0;
        // The program may meet the condition and end between two looks, so it is asked once more
        // after the exit.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// SIGKILL cannot be ignored, and waiting afterwards reaps the child, so a program that was still
// running writes nothing more to its log once this returns.
void end(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

std::string text_of(const std::filesystem::path& file)
{
    // A file that cannot be read counts as empty, so a log can be polled before it exists.
    auto text = Files::read_text(file);
    return text ? text.value() : "";
}

// Compares each colour channel on its own and leaves alpha out. With a tolerance of 14, a wanted
// red of 28 accepts 14 to 42.
bool near(Color c, Color want, int tolerance)
{
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

} // namespace

TEST(BenchMulti, TheLaboratoryBuildWorksThroughAPlanAndFinishesAtOnceTheNextTime)
{
    TempDir folder;
    const auto bench = folder / "bench";
    const auto results = bench / "results";
    ASSERT_TRUE(Files::make_folders(bench));
    // The third run names no replay, which makes it the live one. Its failure must be recorded
    // without keeping the plan from finishing.
    ASSERT_TRUE(JsonFile::write(bench / "plan.json",
        { { "runs",
            { { { "name", "one" }, { "replay", (REPLAYS / "one_person").string() }, { "realtime", true } },
                { { "name", "two" }, { "replay", (REPLAYS / "two_people").string() }, { "realtime", true },
                    { "max_users", 2 } },
                { { "name", "cam" }, { "seconds", 5.0 } } } } }));

    const auto log = folder / "first.log";
    // The test's own process id in the prefix keeps test processes running side by side off each
    // other's channels.
    const pid_t pid = launch(folder.path(), log, "bench_run_" + std::to_string(::getpid()) + "_");
    const bool done = wait_for(pid, [&] { return Files::exists(results / "done.flag"); }, std::chrono::seconds(150));
    // Ended before the first check, because a failing ASSERT leaves the test at once and would
    // leave the program running.
    end(pid);
    ASSERT_TRUE(done) << text_of(log);

    const json records = JsonFile::read(results / "results.json", json::array());
    // Fatal, since the checks below index all three records.
    ASSERT_EQ(records.size(), 3u) << text_of(log);
    // The frame count may fall 30 to 60 short of the footage: 300 to 330 pass for the first run,
    // 240 to 270 for the second.
    const int footage_frames[] = { 360, 300 };
    for (int i = 0; i < 2; ++i) {
        const json& r = records[size_t(i)];
        EXPECT_TRUE(r["ok"]) << r.dump();
        const int frames = r.value("frames", -1);
        EXPECT_GE(frames, footage_frames[i] - 60) << r.dump();
        EXPECT_LE(frames, footage_frames[i] - 30) << r.dump();
        // The default of 0.0 differs from the expected -1, so a record without the field fails
        // too.
        EXPECT_DOUBLE_EQ(r.value("latency_ms", 0.0), -1.0);
        ASSERT_EQ(r["shots"].size(), 3u) << r.dump();
        for (const auto& name : r["shots"]) {
            auto shot = Image::load((results / name.get<std::string>()).string());
            ASSERT_TRUE(shot) << name;
            EXPECT_EQ(shot.value().width(), 1280);
            EXPECT_EQ(shot.value().height(), 720);
            // The canvas colour where the footage, without colour frames, draws no picture.
            int canvas = 0;
            // The grid has 8 rows (y 60 to 620) and 12 columns (x 20 to 900), 96 points in all, of
            // which more than 40 must show the canvas colour.
            for (int y = 60; y < 700; y += 80)
                for (int x = 20; x < 940; x += 80)
                    canvas += near(shot.value().pixel(x, y), { 28, 102, 87, 255 }, 14);
            EXPECT_GT(canvas, 40) << name;
        }
    }
    EXPECT_EQ(records[0]["replay"], "one_person");
    EXPECT_EQ(records[1]["replay"], "two_people");
    const json& cam = records[2];
    EXPECT_FALSE(cam["ok"]);
    // rfind from position 0 can match only at the start, so this checks that the note begins with
    // the core's start failure.
    EXPECT_EQ(cam["note"].get<std::string>().rfind("核心啟動失敗：", 0), 0u) << cam.dump();
    EXPECT_FALSE(Files::exists(results / "current.json"));
    EXPECT_EQ(JsonFile::read(results / "done.flag")["runs"], 3);
    const std::string first = text_of(log);
    EXPECT_NE(first.find("[Bench] 全部完成：3 項 → " + results.string()), std::string::npos) << first;

    // Every run has its record: the next start finishes at once, running nothing.
    const auto again = folder / "second.log";
    // The same folder brings back the first start's plan, results and private data; only the
    // channels and the log are new.
    const pid_t second = launch(folder.path(), again, "bench_again_" + std::to_string(::getpid()) + "_");
    // done.flag already exists from the first start and would end the wait at once, so the closing
    // line in the new log is awaited instead.
    const bool finished = wait_for(second, [&] { return text_of(again).find("[Bench] 全部完成：3 項") != std::string::npos; },
        std::chrono::seconds(60));
    end(second);
    ASSERT_TRUE(finished) << text_of(again);
    // No line about a starting run, and still three records: nothing was run again or recorded
    // twice.
    EXPECT_EQ(text_of(again).find("[Bench] 開跑"), std::string::npos) << text_of(again);
    EXPECT_EQ(JsonFile::read(results / "results.json", json::array()).size(), 3u);
}
