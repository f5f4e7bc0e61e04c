/*
 * Checks the order in which App runs the stages of a frame and when changes to the tree take
 * effect. Tests hand in callbacks that write to a journal or raise a counter, step the harness,
 * and compare the outcome with the expected order. Frees and screen changes asked for during a
 * frame wait until its end, and tasks from other threads wait for the next step. Outside a frame a
 * new screen opens at once.
 */
#include "runtime/App.h"
#include "tests/runtime/TestNodes.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace tlw::test {

namespace {
// The destructor writes to the journal, so the journal has to outlive the app that owns the
// service.
class CountingService : public Service {
public:
    explicit CountingService(std::vector<std::string>& journal, std::string name)
        : m_journal(journal)
        , m_name(std::move(name))
    {
    }
    ~CountingService() override { m_journal.push_back("destroy " + m_name); }
    void poll() override { ++polls; }
    void update(double) override { ++updates; }
    int polls = 0;
    int updates = 0;

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
};

class OrderNode : public Node {
public:
    OrderNode(std::vector<std::string>& journal)
        : Node("order")
        , m_journal(journal)
    {
    }

protected:
    void on_update(double) override { m_journal.push_back("update"); }

private:
    std::vector<std::string>& m_journal;
};
} // namespace

TEST(App, RunEndsWithTheExitCodeOfQuit)
{
    AppHarness h;
    // run() does not return before the quit, so the quit has to be set up beforehand, as a timer.
    h.screen().after(0.1, [&] { h.app().quit(3); });
    EXPECT_EQ(h.app().run(), 3);
    // The clock is a sum of frame steps, hence the small tolerance below 0.1.
    EXPECT_GE(h.app().time(), 0.1 - 1e-9);
}

TEST(App, FrameRunsPollsThenUpdateThenTimersThenFrees)
{
    AppHarness h;
    std::vector<std::string> journal;
    auto& node = h.screen().add<OrderNode>(journal);
    // The poll is registered before the task is posted, yet the task must run first: the order
    // comes from the frame's stages, not from registration. The poll is tied to the node's
    // lifetime and stops when the node goes.
    h.app().add_poll(node.lifetime().observe(), [&] { journal.push_back("poll"); });
    h.app().main_thread().post([&] { journal.push_back("main thread"); });
    // A delay of 0 falls due in this same frame. free_later() lets the callback finish, and the
    // node is gone when the step returns.
    node.after(0, [&] {
        journal.push_back("timer");
        node.free_later();
    });
    h.step();
    EXPECT_EQ(journal, std::vector<std::string>({ "main thread", "poll", "update", "timer" }));
    EXPECT_EQ(h.find("order"), nullptr);
    journal.clear();
    h.step();
    EXPECT_TRUE(journal.empty()) << "the poll ended with its owner";
}

TEST(App, ServicesArePolledUpdatedAndDestroyedInReverseOrder)
{
    std::vector<std::string> journal;
    {
        // Leaving this block destroys the app and its services while the journal is still there to
        // be read.
        AppHarness h;
        auto& first = h.app().add_service<CountingService>(journal, "first");
        h.app().add_service<CountingService>(journal, "second");
        h.app().set_paused(true);
        h.step(2);
        EXPECT_EQ(first.polls, 2);
        EXPECT_EQ(first.updates, 2) << "services keep running while paused";
        // With two services of one type, the lookup gives the one added first.
        EXPECT_EQ(h.app().service<CountingService>(), &first);
    }
    EXPECT_EQ(journal, std::vector<std::string>({ "destroy second", "destroy first" }));
}

TEST(App, WorkerThreadsReachTheTreeThroughTheMainThreadQueue)
{
    AppHarness h;
    std::thread::id ran_on;
    std::thread worker([&] { h.app().main_thread().post([&] { ran_on = std::this_thread::get_id(); }); });
    // After join() the task has surely been posted, so the id still being empty shows that it
    // waits for the main thread's next step.
    worker.join();
    EXPECT_EQ(ran_on, std::thread::id {});
    h.step();
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(App, ChangeScreenDuringAFrameWaitsForItsEnd)
{
    AppHarness h;
    auto& first = h.app().open_screen<CountingNode>("first");
    // The timer belongs to the screen being replaced; destroying that screen at once would take
    // the node away under its own callback.
    first.after(0, [&] { h.app().open_screen<CountingNode>("second"); });
    h.step();
    ASSERT_EQ(h.app().screen()->name(), "second");
    EXPECT_EQ(h.find("first"), nullptr);
}

TEST(App, HeadlessFromTheEnvironment)
{
    // The variable has to be set before the harness builds an app with AUTO, and is removed right
    // after so that later tests in this process do not inherit it.
    setenv("TLW_HEADLESS", "1", 1);
    AppHarness h(HarnessOptions { .display = DisplayMode::AUTO });
    unsetenv("TLW_HEADLESS");
    EXPECT_TRUE(h.app().is_headless());
}

TEST(App, FullScreenSwitchIsRemembered)
{
    AppHarness h;
    EXPECT_FALSE(h.app().is_fullscreen());
    h.app().set_fullscreen(true);
    EXPECT_TRUE(h.app().is_fullscreen());
    EXPECT_EQ(h.app().video_adapter_name(), "software");
}

} // namespace tlw::test

namespace tlw::test {

TEST(App, TopLevelAdditionsAreAnnouncedAndTheFrameEndingListenersChangesApplyInThatFrame)
{
    AppHarness h;
    std::vector<std::string> added;
    h.app().top_level_added.connect([&](Node& node) { added.push_back(node.name()); });
    h.app().open_screen<Node>("first"); // outside a frame: at once
    h.app().layer(10).add<Node>("global");
    Node& current = *h.app().screen();
    current.add<Node>("inside_the_screen"); // not a top-level element
    h.app().layer(10).find("global")->add<Node>("deeper");
    // The nodes added inside the screen and inside "global" are missing here: a screen and a
    // direct child of a layer are announced, deeper nodes are not.
    EXPECT_EQ(added, (std::vector<std::string> { "first", "global" }));

    // A screen changed and a node freed by a frame_ending listener are
    // applied before that frame is drawn.
    Node& doomed = h.app().layer(3).add<Node>("doomed");
    // The reference dies with the node, so the listener and the check after the step use a weak
    // handle.
    auto handle = doomed.weak();
    int endings = 0;
    h.app().frame_ending.connect([&] {
        if (++endings == 1) {
            handle->free_later();
            h.app().open_screen<Node>("second");
        }
    });
    h.step();
    EXPECT_EQ(endings, 1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(h.app().screen()->name(), "second");
    EXPECT_EQ(added.back(), "second");
}

} // namespace tlw::test
