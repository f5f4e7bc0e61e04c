#pragma once
// UdpSocket: a non-blocking UDP socket bound to a numeric address (loopback
// by default) and run by the frame loop. Each frame its poll reads every
// datagram waiting (at most MAX_READS_PER_FRAME) without blocking and hands
// them, in arrival order, to on_datagram in that frame's task phase. Nothing
// is delivered once the socket is gone. Main thread only.
//
// The OS side (opening, reading, sending, closing) lives in UdpSocketPosix.cpp;
// another system adds its own file.

#include "runtime/Lifetime.h"
#include "runtime/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class App;

struct UdpDatagram {
    std::string bytes;
    std::string from_address; // numeric, "127.0.0.1" or "::1"
    int from_port = 0;
};

struct UdpOptions {
    std::string address = "127.0.0.1"; // numeric IPv4 or IPv6 address to bind
    int port = 0; // 0 picks a free port
};

class UdpSocket {
public:
    static constexpr int MAX_READS_PER_FRAME = 256;

    // The socket must not outlive the App.
    static Result<std::unique_ptr<UdpSocket>> open(App& app, UdpOptions options = {});
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    const std::string& address() const { return m_address; }
    int port() const { return m_port; }
    uint64_t received_count() const { return m_received; }

    // Sends one datagram to a numeric address at once (UDP: no delivery promise).
    Result<void> send_to(const std::string& address, int port, std::string_view bytes);

    std::function<void(const UdpDatagram&)> on_datagram;

private:
    enum class ReadOutcome { DATAGRAM, NOTHING_WAITING, FAILED };

    UdpSocket(App& app, intptr_t handle, std::string address, int port);
    void poll();

    // OS side.
    static Result<intptr_t> native_open(const std::string& address, int port, int& bound_port);
    static ReadOutcome native_receive(intptr_t handle, std::vector<char>& buffer, UdpDatagram& out, std::string& error);
    static Result<void> native_send(intptr_t handle, const std::string& address, int port, std::string_view bytes);
    static void native_close(intptr_t handle);

    Lifetime m_lifetime;
    App& m_app;
    intptr_t m_handle;
    std::string m_address;
    int m_port;
    uint64_t m_received = 0;
    std::vector<char> m_buffer;
    std::string m_last_error;
};

} // namespace tlw
