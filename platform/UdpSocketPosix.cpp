// The POSIX side of UdpSocket (Linux, Android).
#include "platform/UdpSocket.h"

#include "runtime/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tlw {

namespace {

// A numeric address only: no name look-up may block the frame loop.
bool resolve_numeric(const std::string& address, int port, sockaddr_storage& out, socklen_t& length, std::string& error)
{
    addrinfo hints {};
    // The address text itself decides between IPv4 and IPv6.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    int code = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
    if (code != 0 || !found) {
        error = strf("\"%s\" is not a numeric address: %s", address.c_str(), ::gai_strerror(code));
        return false;
    }
    // The result is copied out because the list it lives in is freed below; sockaddr_storage has
    // room for either family.
    std::memcpy(&out, found->ai_addr, found->ai_addrlen);
    length = found->ai_addrlen;
    ::freeaddrinfo(found);
    return true;
}

// Turns a socket address into numeric text and a port in host byte order. Any family other than
// AF_INET6 is read as IPv4.
void describe(const sockaddr_storage& from, std::string& address, int& port)
{
    // Zeroed, so the address comes out empty if inet_ntop fails.
    char text[INET6_ADDRSTRLEN] = {};
    if (from.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(from);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        // Ports are stored high byte first: without the conversion, 8080 would read as 36895 on a
        // little-endian machine.
        port = ntohs(v6.sin6_port);
    } else {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(from);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        port = ntohs(v4.sin_port);
    }
    address = text;
}

} // namespace

Result<intptr_t> UdpSocket::native_open(const std::string& address, int port, int& bound_port)
{
    sockaddr_storage local {};
    socklen_t length = 0;
    std::string error;
    if (!resolve_numeric(address, port, local, length, error))
        return make_error(error);
    // The family must match the resolved address or bind fails. SOCK_NONBLOCK lets reads return at
    // once when nothing waits, and SOCK_CLOEXEC keeps the descriptor out of programs this process
    // executes.
    int fd = ::socket(local.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return make_error(strf("socket: %s", std::strerror(errno)));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), length) != 0) {
        // Saved first, since close may overwrite errno.
        int code = errno;
        ::close(fd);
        return make_error(strf("bind: %s", std::strerror(code)));
    }
    // When port 0 was asked for, the system picks the port during bind, so the real number has to
    // be read back.
    sockaddr_storage bound {};
    socklen_t bound_length = sizeof(bound);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_length);
    std::string bound_address;
    describe(bound, bound_address, bound_port);
    return static_cast<intptr_t>(fd);
}

UdpSocket::ReadOutcome UdpSocket::native_receive(intptr_t handle, std::vector<char>& buffer, UdpDatagram& out, std::string& error)
{
    sockaddr_storage from {};
    // recvfrom reads this as the room available and overwrites it with the size of the sender's
    // address.
    socklen_t from_length = sizeof(from);
    ssize_t got;
    // A signal can interrupt the call before any data arrives; that is no failure, so the read is
    // repeated.
    do {
        got = ::recvfrom(static_cast<int>(handle), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    } while (got < 0 && errno == EINTR);
    // Only negative values are errors. A result of 0 is a valid empty datagram and is returned as
    // one with empty bytes.
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return ReadOutcome::NOTHING_WAITING;
        error = std::strerror(errno);
        return ReadOutcome::FAILED;
    }
    // Copied by length, so zero bytes inside the datagram survive and the buffer is free for the
    // next read.
    out.bytes.assign(buffer.data(), static_cast<size_t>(got));
    describe(from, out.from_address, out.from_port);
    return ReadOutcome::DATAGRAM;
}

Result<void> UdpSocket::native_send(intptr_t handle, const std::string& address, int port, std::string_view bytes)
{
    sockaddr_storage to {};
    socklen_t length = 0;
    std::string error;
    // The address is parsed again on each send, so one socket can send to many destinations.
    if (!resolve_numeric(address, port, to, length, error))
        return make_error(error);
    ssize_t sent;
    do {
        sent = ::sendto(static_cast<int>(handle), bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), length);
    } while (sent < 0 && errno == EINTR);
    // The socket does not block, so a full send buffer also ends here as an error instead of a
    // wait.
    if (sent < 0)
        return make_error(strf("sending to %s:%d: %s", address.c_str(), port, std::strerror(errno)));
    return {};
}

void UdpSocket::native_close(intptr_t handle)
{
    if (handle >= 0)
        ::close(static_cast<int>(handle));
}

} // namespace tlw
