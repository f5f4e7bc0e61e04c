/*
 * Pins down when a Signal calls its listeners and when a connection ends. Three tests work on a
 * bare Signal and change its listener list from inside a listener or simply check the call order.
 * The other two put an Emitter and a receiving Node on a harness screen, free one of them and step
 * a frame, because freeing takes effect during the step and not at the call.
 */
#include "runtime/Signal.h"
#include "runtime/App.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {
class Emitter : public Node {
public:
    using Node::Node;
    Signal<int> changed;
};
} // namespace

TEST(Signal, CallsListenersInConnectionOrder)
{
    Signal<int> s;
    std::vector<int> calls;
    s.connect([&](int v) { calls.push_back(v * 10 + 1); });
    s.connect([&](int v) { calls.push_back(v * 10 + 2); });
    s.emit(3);
    EXPECT_EQ(calls, std::vector<int>({ 31, 32 }));
}

TEST(Signal, DisconnectDuringEmitStopsLaterCalls)
{
    Signal<> s;
    int second_calls = 0;
    Connection second;
    // Captures `second` by reference because it is assigned on the next line; by the first emit it
    // holds the real connection.
    s.connect([&] { second.disconnect(); });
    second = s.connect([&] { ++second_calls; });
    s.emit();
    s.emit();
    EXPECT_EQ(second_calls, 0);
    EXPECT_EQ(s.connection_count(), 1u);
}

TEST(Signal, FreedReceiverNodeIsDisconnected)
{
    AppHarness h;
    auto& sender = h.screen().add<Emitter>("sender");
    auto& receiver = h.screen().add<Node>("receiver");
    int calls = 0;
    // Passing the receiver's lifetime ties the connection to that node, so the lambda is not
    // called once the node is gone.
    Connection c = sender.changed.connect(receiver.lifetime(), [&](int) { ++calls; });
    sender.changed.emit(1);
    receiver.free_later();
    h.step();
    sender.changed.emit(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(sender.changed.connection_count(), 0u);
}

TEST(Signal, FreedSenderNodeEndsTheConnection)
{
    AppHarness h;
    auto& sender = h.screen().add<Emitter>("sender");
    auto& receiver = h.screen().add<Node>("receiver");
    Connection c = sender.changed.connect(receiver.lifetime(), [](int) { });
    EXPECT_TRUE(c.connected());
    sender.free_later();
    h.step();
    EXPECT_FALSE(c.connected());
    c.disconnect(); // harmless on a gone signal
}

TEST(Signal, ListenerAddedDuringEmitWaitsForTheNextEmit)
{
    Signal<> s;
    int late_calls = 0;
    bool added = false;
    s.connect([&] {
        if (!added) {
            added = true;
            s.connect([&] { ++late_calls; });
        }
    });
    s.emit();
    EXPECT_EQ(late_calls, 0);
    s.emit();
    EXPECT_EQ(late_calls, 1);
}

} // namespace tlw::test
