/*
 * Opens an IPv4 datagram socket once and addresses each send to the loopback interface, so no
 * connection is kept. A failed open leaves the handle negative, which makes send() return false
 * with the constructor's error still in place.
 */
#include "tools/dev_legacy/UdpSender.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tlw::sidecar {

UdpSender::UdpSender(int port)
    : m_port(port)
{
    m_handle = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (m_handle < 0)
        m_error = std::strerror(errno);
}

UdpSender::~UdpSender()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

bool UdpSender::send(std::string_view bytes)
{
    if (m_handle < 0)
        return false;
    sockaddr_in to {};
    to.sin_family = AF_INET;
    // Port and address go into the structure in network byte order.
    to.sin_port = htons(static_cast<uint16_t>(m_port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ssize_t sent = ::sendto(m_handle, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace tlw::sidecar
