/*
 * Checks that a capture sees lines from several threads, that the stderr form is exact and that
 * strf copes with long results.
 */
#include "runtime/Log.h"

#include <gtest/gtest.h>

#include <thread>

namespace tlw::test {

TEST(Log, CaptureSeesLinesFromEveryThread)
{
    LogCapture capture;
    Log::info("[Test] main %d", 1);
    std::thread worker([] { Log::warn("[Test] worker %s", "two"); });
    // The join guarantees that the worker has logged its line before the capture is searched.
    worker.join();
    EXPECT_TRUE(capture.contains("[Test] main 1"));
    EXPECT_TRUE(capture.contains("[Test] worker two"));
}

TEST(Log, StderrLinesBeginWithTheMessageAndEndWithTheLevel)
{
    testing::internal::CaptureStderr();
    Log::info("[Test] content base: %s", "/x");
    Log::warn("Missing texture: %s", "a.png");
    Log::error("[Test] broken");
    Log::debug("[Test] detail");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "[Test] content base: /x\n"
        "Missing texture: a.png (warning)\n"
        "[Test] broken (error)\n"
        "[Test] detail (debug)\n");
}

TEST(Log, StrfFormatsLongTexts)
{
    std::string long_text(2000, 'x');
    // The 2000 characters and the exclamation mark make 2001, so a result cut to a smaller buffer
    // would show.
    EXPECT_EQ(strf("%s!", long_text.c_str()).size(), 2001u);
    EXPECT_EQ(strf("%d-%s", 4, "b"), "4-b");
}

} // namespace tlw::test
