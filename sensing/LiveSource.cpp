/*
 * Queues UDP datagrams as raw bytes and turns them into smoothed joints, normalised screen points
 * and per-slot points when sample() is called. The socket callback set in start() only appends to
 * m_waiting; parsing and state changes wait for sample(), which runs take_in() on each entry. The
 * drawing queries then read that state through project() or from_normalised(), so they show what
 * the latest sample() left behind.
 */
#include "sensing/LiveSource.h"

#include "runtime/Log.h"
#include "sensing/LiveDatagram.h"

#include <cmath>

namespace tlw {

LiveSource::LiveSource(App& app)
    : m_app(app)
{
}

LiveSource::~LiveSource() = default;

bool LiveSource::start(int port)
{
    joints = {};
    screen_norm = {};
    UdpOptions options;
    options.address = "127.0.0.1";
    options.port = port;
    auto opened = UdpSocket::open(m_app, options);
    if (!opened) {
        Log::warn("[LiveSource] cannot bind 127.0.0.1:%d: %s", port, opened.error().c_str());
        return false;
    }
    m_socket = std::move(opened.value());
    m_socket->on_datagram = [this](const UdpDatagram& datagram) { m_waiting.push_back(datagram.bytes); };
    return true;
}

int LiveSource::port() const { return m_socket ? m_socket->port() : 0; }

WorldJoints LiveSource::sample(double)
{
    // The queue is moved into a local first, and clear() then gives the moved-from vector a known
    // empty state for the next datagrams.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const std::string& bytes : waiting)
        take_in(bytes);
    return joints;
}

void LiveSource::take_in(const std::string& bytes)
{
    auto datagram = LiveDatagram::parse(bytes);
    if (!datagram)
        return;
    ++packets;
    tracked = datagram->tracked;
    // Without tracking, the joints, screen points and aspect keep their last values, while the
    // slots and p0_slot below are replaced by every parsed datagram.
    if (tracked) {
        if (const auto& set = datagram->joints) {
            // With SMOOTH at 0.6, a coordinate at 1.0 that receives 2.0 twice goes to 1.6 and then
            // 1.84.
            for (size_t i = 0; i < joints.size(); ++i)
                joints[i] = m_world_seen ? joints[i] + ((*set)[i] - joints[i]) * SMOOTH : (*set)[i];
            m_world_seen = true;
            pelvis = joints[0];
        }
        if (const auto& set = datagram->screen) {
            for (size_t i = 0; i < screen_norm.size(); ++i)
                screen_norm[i] = m_screen_seen ? screen_norm[i] + ((*set)[i] - screen_norm[i]) * SMOOTH : (*set)[i];
            m_screen_seen = true;
            if (datagram->aspect)
                aspect = *datagram->aspect;
        }
    }
    multi_norm = std::move(datagram->multi);
    p0_slot = datagram->p0_slot;
}

Vec2 LiveSource::project(Vec3 world) const
{
    // A point 0.5 m right of the pelvis and 1 m above it lands at (1180, 100).
    return { W * 0.5f + (world.x - pelvis.x) * SCALE, H * 0.5f - (world.y - pelvis.y) * SCALE };
}

Vec2 LiveSource::from_normalised(Vec2 point) const
{
    float figure_width = aspect * H;
    return { (point.x - 0.5f) * figure_width * FIGURE_SCALE + W * 0.5f,
        (point.y - 0.5f) * H * FIGURE_SCALE + FIGURE_CENTRE_Y };
}

ScreenPoints LiveSource::screen_points() const
{
    ScreenPoints points {};
    // Once a screen set has been taken, the world projection is no longer used here.
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = m_screen_seen ? from_normalised(screen_norm[i]) : project(joints[i]);
    return points;
}

std::vector<std::optional<ScreenPoints>> LiveSource::multi_points() const
{
    std::vector<std::optional<ScreenPoints>> out;
    for (const auto& slot : multi_norm) {
        if (!slot) {
            // An empty entry keeps later people at their own slot index.
            out.emplace_back();
            continue;
        }
        ScreenPoints points {};
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = from_normalised((*slot)[i]);
        out.push_back(points);
    }
    return out;
}

} // namespace tlw
