/*
 * Opens a UDP socket, polls it from the frame loop and passes what arrived to a handler. The
 * constructor registers poll with the App; poll collects datagrams into a batch, and a timer with
 * no delay delivers that batch later. Both registrations carry an observer of m_lifetime, which
 * ties them to the socket's life.
 */
#include "platform/UdpSocket.h"

#include "runtime/App.h"
#include "runtime/Log.h"

namespace tlw {

Result<std::unique_ptr<UdpSocket>> UdpSocket::open(App& app, UdpOptions options)
{
    if (options.port < 0 || options.port > 65535)
        return make_error(strf("port %d is out of range", options.port));
    int bound_port = 0;
    auto handle = native_open(options.address, options.port, bound_port);
    if (!handle) {
        Log::warn("[Udp] cannot open %s:%d: %s", options.address.c_str(), options.port, handle.error().c_str());
        return make_error(handle.error());
    }
    return std::unique_ptr<UdpSocket>(new UdpSocket(app, *handle, options.address, bound_port));
}

UdpSocket::UdpSocket(App& app, intptr_t handle, std::string address, int port)
    : m_app(app)
    , m_handle(handle)
    , m_address(std::move(address))
    , m_port(port)
    , m_buffer(65536)
{
    // From here on the App holds a callback to this object, so the object must stay at one
    // address; open therefore returns it by pointer.
    m_app.add_poll(m_lifetime.observe(), [this] { poll(); });
}

UdpSocket::~UdpSocket()
{
    // The lifetime ends before the handle is closed, so that no callback tied to it works on a
    // closed handle.
    m_lifetime.end();
    native_close(m_handle);
}

Result<void> UdpSocket::send_to(const std::string& address, int port, std::string_view bytes)
{
    // Port 0 is refused here although open accepts it, because it names no destination.
    if (port <= 0 || port > 65535)
        return make_error(strf("port %d is out of range", port));
    return native_send(m_handle, address, port, bytes);
}

void UdpSocket::poll()
{
    // The batch is shared with the timer's callback, which runs after poll has returned.
    auto batch = std::make_shared<std::vector<UdpDatagram>>();
    for (int i = 0; i < MAX_READS_PER_FRAME; ++i) {
        UdpDatagram datagram;
        std::string error;
        ReadOutcome outcome = native_receive(m_handle, m_buffer, datagram, error);
        if (outcome == ReadOutcome::NOTHING_WAITING)
            break;
        // A failure ends this frame's reading, but datagrams already in the batch are still
        // delivered.
        if (outcome == ReadOutcome::FAILED) {
            // Logged once per kind of failure, not every frame.
            if (error != m_last_error)
                Log::warn("[Udp] reading on port %d failed: %s", m_port, error.c_str());
            m_last_error = error;
            break;
        }
        m_last_error.clear();
        batch->push_back(std::move(datagram));
    }
    if (batch->empty())
        return;
    // Datagrams count as received even when no handler is set.
    m_received += batch->size();
    // Delivered in the task phase, outside the poll, so that a handler may
    // open sockets or start requests of its own.
    m_app.scheduler().add_timer(m_lifetime.observe(), 0, [this, batch] {
        for (const auto& datagram : *batch) {
            if (!on_datagram)
                break;
            // The observer is a local copy, so it can still be asked after the handler has
            // destroyed the socket and its members.
            auto alive = m_lifetime.observe();
            on_datagram(datagram);
            if (alive.expired())
                return; // the handler closed the socket
        }
    });
}

} // namespace tlw
