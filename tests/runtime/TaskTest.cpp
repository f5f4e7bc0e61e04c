/*
 * Checks the life of coroutine tasks that nodes own: start, waiting, errors and destruction. A
 * task started on a node runs at once to its first wait, and the app's frames resume it from
 * there. Errors go to the awaiting task if there is one, otherwise to the log and the owner's
 * on_task_failed. When the owner is freed or its screen replaced, the coroutine frame is destroyed
 * without being resumed, which FrameProbe makes visible.
 */
#include "runtime/App.h"
#include "runtime/Log.h"
#include "tests/runtime/TestNodes.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace tlw::test {

namespace {

// Sets a flag when destroyed: lives in a task's frame to show the frame went.
struct FrameProbe {
    explicit FrameProbe(bool& destroyed)
        : destroyed(destroyed)
    {
    }
    ~FrameProbe() { destroyed = true; }
    // A reference to the test's own flag, which must therefore outlive the task's frame.
    bool& destroyed;
};

class FailingNode : public Node {
public:
    using Node::Node;
    std::vector<std::string> failures;

protected:
    // The hook is protected in the node, so the error is kept in a public list for the test to
    // read.
    void on_task_failed(const std::string& what) override { failures.push_back(what); }
};

Task<int> add_later(int a, int b)
{
    co_await next_frame();
    co_return a + b;
}

Task<int> throw_later()
{
    co_await next_frame();
    throw std::runtime_error("the child broke");
    co_return 0;
}

} // namespace

TEST(Task, IsLazyUntilStartedAndRunsToItsFirstWait)
{
    AppHarness h;
    int stage = 0;
    // State comes in as parameters and not as lambda captures. The lambda is a temporary that dies
    // at the end of this statement, while parameters live in the coroutine frame; a capture read
    // after the first wait would dangle. The same pattern is used in the tests below.
    auto task = [](int& stage) -> Task<void> {
        stage = 1;
        co_await next_frame();
        stage = 2;
    }(stage);
    EXPECT_EQ(stage, 0) << "a task does nothing until started";
    h.screen().start(std::move(task));
    EXPECT_EQ(stage, 1);
    h.step();
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(h.screen().running_tasks(), 0u);
}

TEST(Task, WaitSecondsResumesAfterItsTime)
{
    AppHarness h; // 1/60 s frames
    auto& node = h.screen().add<Node>("owner");
    int resumed_at_frame = -1;
    node.start([](App& app, int& frame) -> Task<void> {
        co_await wait_seconds(0.5);
        frame = static_cast<int>(app.frame_count());
    }(h.app(), resumed_at_frame));
    // 29 frames make 29 / 60 = 0.483 s, just short of the wait; the 30th reaches 0.5 s.
    h.step(29);
    EXPECT_EQ(resumed_at_frame, -1);
    h.step(1);
    EXPECT_EQ(resumed_at_frame, 29) << "resumed in the 30th frame (frames count from 0)";
}

TEST(Task, AwaitsASignalAndReceivesItsArguments)
{
    AppHarness h;
    Signal<int, std::string> ready;
    auto& node = h.screen().add<Node>("owner");
    int number = 0;
    std::string text;
    node.start([](Signal<int, std::string>& s, int& number, std::string& text) -> Task<void> {
        auto [n, t] = co_await wait_for(s);
        number = n;
        text = t;
    }(ready, number, text));
    h.step(3);
    EXPECT_EQ(number, 0);
    // The arguments are kept from the emit until the task phase of the next step, where `n` and
    // `t` are unpacked from them.
    ready.emit(7, "seven");
    EXPECT_EQ(number, 0) << "resumes in the task phase, not inside emit";
    h.step();
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text, "seven");
    EXPECT_EQ(ready.connection_count(), 0u);
}

TEST(Task, AwaitsAChildTaskAndItsValue)
{
    AppHarness h;
    int result = 0;
    // start runs add_later up to its wait; a later frame resumes it, and the callback gets the
    // value 2 + 3 = 5.
    h.screen().start(add_later(2, 3), [&](int v) { result = v; });
    h.step(2);
    EXPECT_EQ(result, 5);
}

TEST(Task, ChildErrorReachesTheParentThatAwaitsIt)
{
    AppHarness h;
    std::string caught;
    h.screen().start([](std::string& caught) -> Task<void> {
        try {
            // The exception leaves the child at this co_await, so an ordinary try block around it
            // catches the error one frame after the start.
            co_await throw_later();
        } catch (const std::exception& e) {
            caught = e.what();
        }
    }(caught));
    h.step(2);
    EXPECT_EQ(caught, "the child broke");
}

TEST(Task, UncaughtErrorIsLoggedAndReachesTheOwner)
{
    AppHarness h;
    LogCapture log;
    auto& node = h.screen().add<FailingNode>("failing");
    node.start([]() -> Task<void> {
        co_await next_frame();
        throw std::runtime_error("boom");
    }());
    h.step(2);
    EXPECT_EQ(node.failures, std::vector<std::string>({ "boom" }));
    EXPECT_TRUE(log.contains("[Task] a task of node 'failing' failed: boom"));
    EXPECT_EQ(node.running_tasks(), 0u);
}

TEST(Task, FreedOwnerNeverResumesAndItsFrameIsDestroyed)
{
    AppHarness h;
    auto& node = h.screen().add<Node>("owner");
    bool frame_destroyed = false;
    bool resumed = false;
    Signal<> never_mind;
    node.start([](bool& destroyed, bool& resumed) -> Task<void> {
        FrameProbe probe(destroyed);
        co_await wait_seconds(0.1);
        resumed = true;
    }(frame_destroyed, resumed));
    // A second task parked on a signal that fires after the node is gone.
    bool signal_resumed = false;
    node.start([](Signal<>& s, bool& resumed) -> Task<void> {
        co_await wait_for(s);
        resumed = true;
    }(never_mind, signal_resumed));

    h.step();
    node.free_later();
    EXPECT_FALSE(frame_destroyed) << "freeing waits for the end of the frame";
    h.step();
    EXPECT_TRUE(frame_destroyed);
    // Emitting after the owner is gone shows that the parked task has left the signal; the second
    // of frames that follows outlasts the 0.1 s wait of the other.
    never_mind.emit();
    h.advance(1.0);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(signal_resumed);
    EXPECT_EQ(never_mind.connection_count(), 0u);
    EXPECT_EQ(h.app().scheduler().pending_waits(), 0u);
}

TEST(Task, StartedBeforeEnteringTheTreeRunsOnEnter)
{
    AppHarness h;
    auto node = std::make_unique<Node>("later");
    bool ran = false;
    // The node is in no tree yet, so the task is held back. Entering the tree in add_child runs it
    // there and then, with no step needed.
    node->start([](bool& ran) -> Task<void> {
        ran = true;
        co_return;
    }(ran));
    EXPECT_FALSE(ran);
    h.screen().add_child(std::move(node));
    EXPECT_TRUE(ran);
}

TEST(Task, ScreenChangeDestroysTheOldScreensTasks)
{
    AppHarness h;
    bool destroyed = false, resumed = false;
    auto& first = h.app().open_screen<Node>("first");
    first.start([](bool& destroyed, bool& resumed) -> Task<void> {
        FrameProbe probe(destroyed);
        co_await wait_seconds(0.2);
        resumed = true;
    }(destroyed, resumed));
    // Opening a screen destroys the old one within the call, unlike free_later. `first` refers to
    // a dead node from here on and must not be used.
    h.app().open_screen<Node>("second");
    EXPECT_TRUE(destroyed);
    h.advance(0.5);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(h.app().screen()->name(), "second");
}

} // namespace tlw::test
