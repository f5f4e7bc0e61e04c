/*
 * Sends real datagrams between sockets on the loopback interface and checks what the handlers
 * receive. Sending hands nothing to a handler directly: a test sends, then pumps the harness until
 * the handler has stored what it got. The sockets are opened on the harness's app, so the harness
 * is declared first and goes last.
 */
#include "platform/UdpSocket.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// Gives null when opening fails. A gtest ASSERT needs a function returning void, so the failure is
// only recorded here and the caller must check the pointer before using it.
std::unique_ptr<UdpSocket> open_socket(AppHarness& h, UdpOptions options = {})
{
    auto opened = UdpSocket::open(h.app(), options);
    EXPECT_TRUE(opened) << opened.error();
    return opened ? std::move(*opened) : nullptr;
}

} // namespace

TEST(UdpSocket, DatagramsArriveWholeInOrderInTheTaskPhase)
{
    AppHarness h;
    auto a = open_socket(h);
    auto b = open_socket(h);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->address(), "127.0.0.1");
    EXPECT_GT(a->port(), 0);
    EXPECT_NE(a->port(), b->port());

    std::vector<UdpDatagram> got;
    b->on_datagram = [&](const UdpDatagram& d) { got.push_back(d); };
    // The explicit length 8 keeps the bytes after the NUL, where a plain literal would end at
    // "bin". The empty string must still arrive as a datagram of its own, and 60000 bytes stays
    // below the 65507 that fit in one UDP datagram over IPv4.
    std::vector<std::string> sent = { "hello", std::string("bin\0ary\xff", 8), "", std::string(60000, 'z') };
    for (const auto& bytes : sent)
        ASSERT_TRUE(a->send_to("127.0.0.1", b->port(), bytes));
    EXPECT_TRUE(got.empty()) << "nothing arrives inside send_to";
    ASSERT_TRUE(pump_until(h, [&] { return got.size() == sent.size(); }));
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(got[i].bytes, sent[i]) << i;
        EXPECT_EQ(got[i].from_address, "127.0.0.1");
        EXPECT_EQ(got[i].from_port, a->port());
    }
    // Four datagrams were sent, and the empty one counts too.
    EXPECT_EQ(b->received_count(), sent.size());

    // And back to where it came from.
    std::optional<UdpDatagram> reply;
    a->on_datagram = [&](const UdpDatagram& d) { reply = d; };
    // The sender's address and port, as reported with the datagram, are enough to answer it.
    ASSERT_TRUE(b->send_to(got[0].from_address, got[0].from_port, "pong"));
    ASSERT_TRUE(pump_until(h, [&] { return reply.has_value(); }));
    EXPECT_EQ(reply->bytes, "pong");
    EXPECT_EQ(reply->from_port, b->port());
}

TEST(UdpSocket, BadAddressesAndPortsAreErrors)
{
    AppHarness h;
    auto taken = open_socket(h);
    ASSERT_TRUE(taken);
    // Port 0 asks the system for a free port, so in the first three cases the address alone is at
    // fault. The last case needs `taken` to stay open, as it holds the port.
    struct Case {
        const char* name;
        UdpOptions options;
    } cases[] = {
        { "a name, not a number", { "localhost", 0 } },
        { "no such address", { "999.1.1.1", 0 } },
        { "empty", { "", 0 } },
        { "port too large", { "127.0.0.1", 70000 } },
        { "negative port", { "127.0.0.1", -1 } },
        { "port in use", { "127.0.0.1", taken->port() } },
    };
    for (auto& c : cases) {
        auto opened = UdpSocket::open(h.app(), c.options);
        EXPECT_FALSE(opened) << c.name;
        // error() is read only after a failed open, since a successful result holds a socket
        // instead.
        if (!opened) {
            EXPECT_FALSE(opened.error().empty()) << c.name;
        }
    }
    EXPECT_FALSE(taken->send_to("localhost", 9, "x"));
    // Port 0 is fine for opening but is no destination, and 65536 is one past the largest port.
    EXPECT_FALSE(taken->send_to("127.0.0.1", 0, "x"));
    EXPECT_FALSE(taken->send_to("127.0.0.1", 65536, "x"));
}

TEST(UdpSocket, AHandlerMayCloseItsSocket)
{
    AppHarness h;
    auto sender = open_socket(h);
    auto receiver = open_socket(h);
    ASSERT_TRUE(sender && receiver);
    int delivered = 0;
    receiver->on_datagram = [&](const UdpDatagram&) {
        ++delivered;
        // This destroys the socket, and with it the handler being run, so nothing captured may be
        // touched after this line.
        receiver.reset();
    };
    // Copied now, because `receiver` is null once the handler has run.
    int port = receiver->port();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(sender->send_to("127.0.0.1", port, "x"));
    ASSERT_TRUE(pump_until(h, [&] { return !receiver; }));
    // The extra steps give the two remaining datagrams a chance to be delivered by mistake.
    h.step(3);
    EXPECT_EQ(delivered, 1);

    // A socket closed with datagrams waiting delivers none of them.
    auto closing = open_socket(h);
    ASSERT_TRUE(closing);
    bool called = false;
    closing->on_datagram = [&](const UdpDatagram&) { called = true; };
    ASSERT_TRUE(sender->send_to("127.0.0.1", closing->port(), "late"));
    // Closed before any pumping, so the datagram has been sent but not handed over.
    closing.reset();
    pump_for(h, 0.05);
    EXPECT_FALSE(called);
}

TEST(UdpSocket, Ipv6Loopback)
{
    AppHarness h;
    auto opened = UdpSocket::open(h.app(), { "::1", 0 });
    // A machine without IPv6 skips the test instead of failing it.
    if (!opened)
        GTEST_SKIP() << "no IPv6 loopback here: " << opened.error();
    auto a = std::move(*opened);
    std::optional<UdpDatagram> got;
    a->on_datagram = [&](const UdpDatagram& d) { got = d; };
    // The socket sends to its own port, so one socket plays both sides.
    ASSERT_TRUE(a->send_to("::1", a->port(), "six"));
    ASSERT_TRUE(pump_until(h, [&] { return got.has_value(); }));
    EXPECT_EQ(got->bytes, "six");
    EXPECT_EQ(got->from_address, "::1");
}

} // namespace tlw::test
