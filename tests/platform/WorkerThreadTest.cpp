/*
 * Checks how jobs run on a second thread hand their results back to the main thread, through
 * callbacks and through co_await. Answers arrive only while the harness is pumped, so each test
 * starts its jobs, pumps until a flag or value is set, and then looks at the outcome. Where timing
 * matters, a Gate holds a job in place until the main thread has done its part. A callback is tied
 * to a Lifetime and an awaiting task to its node, and both are dropped when that owner goes.
 */
#include "platform/WorkerThread.h"
#include "runtime/Log.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace tlw::test {

namespace {

using namespace std::chrono_literals;

// A gate a job waits at until the test opens it.
struct Gate {
    // Both flags are atomic because the worker and the main thread read and write them without a
    // lock.
    std::atomic<bool> reached { false };
    std::atomic<bool> open { false };
    void pass()
    {
        // Set before waiting, or wait_reached() on the main thread and this loop would wait for
        // each other forever.
        reached = true;
        while (!open)
            std::this_thread::sleep_for(1ms);
    }
    void wait_reached() const
    {
        while (!reached)
            std::this_thread::sleep_for(1ms);
    }
};

// Runs one more job and waits for its answer: every job before it has answered too.
void settle(AppHarness& h, WorkerThread& worker)
{
    // Stays alive until the answer is in; a callback whose owner is gone would never set
    // `answered`, and the pump would wait in vain.
    Lifetime owner;
    bool answered = false;
    // The empty job queues behind the earlier ones, and answers come back in the order of the
    // jobs.
    worker.run(owner.observe(), [] {}, [&] { answered = true; });
    ASSERT_TRUE(pump_until(h, [&] { return answered; }));
    // One more step for whatever the last answer may have set going.
    h.step();
}

} // namespace

TEST(WorkerThread, CallbacksGetResultsOnTheMainThreadInOrder)
{
    AppHarness h;
    WorkerThread worker(h.app());
    Lifetime owner;
    const auto main_thread = std::this_thread::get_id();
    // Written on the worker and read on the main thread, but only after all five answers are in,
    // when no job can still be adding to it.
    std::vector<std::thread::id> ran_on;
    std::vector<int> results;
    for (int i = 0; i < 5; ++i) {
        worker.run(owner.observe(), [i, &ran_on] {
            ran_on.push_back(std::this_thread::get_id()); // one worker thread: no race
            return i * i;
        }, [&](int value) {
            EXPECT_EQ(std::this_thread::get_id(), main_thread);
            results.push_back(value);
        });
    }
    EXPECT_TRUE(results.empty()) << "nothing is handed back inside run()";
    ASSERT_TRUE(pump_until(h, [&] { return results.size() == 5; }));
    EXPECT_EQ(results, (std::vector<int> { 0, 1, 4, 9, 16 }));
    for (auto id : ran_on)
        EXPECT_NE(id, main_thread);
}

TEST(WorkerThread, ACallbackWhoseOwnerWentIsDropped)
{
    AppHarness h;
    WorkerThread worker(h.app());
    Gate gate;
    bool called = false;
    {
        // The inner scope ends the owner while the job is held at the gate, so the job is running
        // but has no answer yet.
        Lifetime owner;
        worker.run(owner.observe(), [&] { gate.pass(); return 1; }, [&](int) { called = true; });
        gate.wait_reached();
    }
    // Opened only after the owner is gone; opened sooner, the answer could arrive while the owner
    // still lived.
    gate.open = true;
    // Without this, `called` could be false merely because the answer had not come yet.
    settle(h, worker);
    EXPECT_FALSE(called);
}

TEST(WorkerThread, AJobThatThrowsIsLoggedAndReported)
{
    AppHarness h;
    WorkerThread worker(h.app());
    Lifetime owner;
    LogCapture log;
    std::optional<std::string> failure;
    bool done = false;
    // A lambda that only throws would be deduced to return void, so the int the callback expects
    // is spelled out.
    worker.run(owner.observe(), []() -> int { throw std::runtime_error("disk on fire"); },
        [&](int) { done = true; }, [&](const std::string& what) { failure = what; });
    ASSERT_TRUE(pump_until(h, [&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, "disk on fire");
    EXPECT_FALSE(done);
    EXPECT_TRUE(log.contains("[Worker] a job failed: disk on fire"));

    // The worker goes on with the next job.
    std::optional<int> next;
    worker.run(owner.observe(), [] { return 7; }, [&](int value) { next = value; });
    ASSERT_TRUE(pump_until(h, [&] { return next.has_value(); }));
    EXPECT_EQ(*next, 7);
}

TEST(WorkerThread, TasksAwaitValuesNothingAndExceptions)
{
    AppHarness h;
    WorkerThread worker(h.app());
    std::optional<std::string> text;
    bool void_done = false;
    std::optional<std::string> caught;
    // The coroutine takes references as parameters instead of capturing them. The lambda object is
    // a temporary that dies at the end of this statement, while the coroutine frame keeps its
    // parameters across each co_await.
    h.screen().start([](WorkerThread& worker, std::optional<std::string>& text, bool& void_done,
                         std::optional<std::string>& caught) -> Task<void> {
        text = co_await worker.run([] { return std::string("decoded"); });
        co_await worker.run([] {});
        void_done = true;
        try {
            // The exception thrown on the worker comes out of the co_await, so an ordinary try
            // block around it is enough.
            co_await worker.run([]() -> int { throw std::runtime_error("bad image"); });
        } catch (const std::exception& e) {
            caught = e.what();
        }
    }(worker, text, void_done, caught));
    // `caught` is set last, so once it has a value both earlier awaits are over.
    ASSERT_TRUE(pump_until(h, [&] { return caught.has_value(); }));
    EXPECT_EQ(text, "decoded");
    EXPECT_TRUE(void_done);
    EXPECT_EQ(*caught, "bad image");
}

TEST(WorkerThread, ATaskWhoseNodeWasFreedNeverResumes)
{
    AppHarness h;
    WorkerThread worker(h.app());
    Gate gate;
    bool resumed = false;
    auto& node = h.screen().add<Node>("loader");
    node.start([](WorkerThread& worker, Gate& gate, bool& resumed) -> Task<void> {
        co_await worker.run([&gate] { gate.pass(); return 3; });
        resumed = true;
    }(worker, gate, resumed));
    // The job must be running before the node goes, so that the task is surely suspended in its
    // co_await.
    gate.wait_reached();
    node.free_later();
    // free_later() only asks for the removal; the step carries it out before the gate opens.
    h.step();
    gate.open = true;
    settle(h, worker);
    EXPECT_FALSE(resumed);
}

TEST(WorkerThread, JobsLeftWhenTheWorkerGoesAnswerWithAnError)
{
    AppHarness h;
    auto worker = std::make_unique<WorkerThread>(h.app());
    Lifetime owner;
    // Atomic because the main thread polls it while the worker sets it.
    std::atomic<bool> first_started { false };
    std::optional<int> first;
    std::optional<std::string> second_failure;
    std::optional<std::string> awaited_failure;
    bool second_ran = false;
    worker->run(owner.observe(), [&] {
        first_started = true;
        // Keeps the first job busy long enough for the worker to be destroyed in the middle of it.
        std::this_thread::sleep_for(50ms);
        return 1;
    }, [&](int value) { first = value; });
    worker->run(owner.observe(), [&] { second_ran = true; return 2; }, [](int) {},
        [&](const std::string& what) { second_failure = what; });
    h.screen().start([](WorkerThread& worker, std::optional<std::string>& failure) -> Task<void> {
        try {
            co_await worker.run([] { return 3; });
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }(*worker, awaited_failure));
    // Without this wait the worker could be destroyed before taking up the first job, which would
    // then be dropped like the others.
    while (!first_started)
        std::this_thread::sleep_for(1ms);
    worker.reset(); // finishes the running job, drops the rest

    // The answers come through the app's loop, so they still arrive after the worker object is
    // gone.
    ASSERT_TRUE(pump_until(h, [&] { return first && second_failure && awaited_failure; }));
    EXPECT_EQ(*first, 1) << "the job that ran is finished and handed back";
    EXPECT_FALSE(second_ran);
    EXPECT_EQ(*second_failure, "the worker thread stopped");
    EXPECT_EQ(*awaited_failure, "the worker thread stopped");
}

} // namespace tlw::test
