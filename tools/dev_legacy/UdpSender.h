#pragma once
// UdpSender: sends datagrams to one port on 127.0.0.1. The OS side lives in
// UdpSenderPosix.cpp; another system adds its own file.

#include <string>
#include <string_view>

namespace tlw::sidecar {

class UdpSender {
public:
    explicit UdpSender(int port);
    ~UdpSender();
    UdpSender(const UdpSender&) = delete;
    UdpSender& operator=(const UdpSender&) = delete;

    bool is_open() const { return m_handle >= 0; }
    const std::string& error() const { return m_error; }
    // Sends one datagram (UDP: no delivery promise); false with error() set.
    bool send(std::string_view bytes);

private:
    int m_handle = -1;
    int m_port = 0;
    std::string m_error;
};

} // namespace tlw::sidecar
