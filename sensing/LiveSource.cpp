#include "sensing/LiveSource.h"

#include "runtime/Log.h"

#include <cmath>

namespace tlw {

namespace {

using nlohmann::json;

// The first `count` numbers of a list of finite numbers, or nothing.
std::optional<std::array<float, 3>> numbers(const json& entry, size_t count)
{
    if (!entry.is_array() || entry.size() < count)
        return std::nullopt;
    std::array<float, 3> out {};
    for (size_t i = 0; i < count; ++i) {
        if (!entry[i].is_number())
            return std::nullopt;
        double value = entry[i].get<double>();
        if (!std::isfinite(value) || std::fabs(value) > 1e30)
            return std::nullopt;
        out[i] = static_cast<float>(value);
    }
    return out;
}

std::optional<WorldJoints> world_set(const json& list)
{
    if (!list.is_array() || list.size() < JOINT_COUNT)
        return std::nullopt;
    WorldJoints set {};
    for (int i = 0; i < JOINT_COUNT; ++i) {
        auto xyz = numbers(list[static_cast<size_t>(i)], 3);
        if (!xyz)
            return std::nullopt;
        set[static_cast<size_t>(i)] = { (*xyz)[0], (*xyz)[1], (*xyz)[2] };
    }
    return set;
}

std::optional<ScreenPoints> point_set(const json& list)
{
    if (!list.is_array() || list.size() < JOINT_COUNT)
        return std::nullopt;
    ScreenPoints set {};
    for (int i = 0; i < JOINT_COUNT; ++i) {
        auto xy = numbers(list[static_cast<size_t>(i)], 2);
        if (!xy)
            return std::nullopt;
        set[static_cast<size_t>(i)] = { (*xy)[0], (*xy)[1] };
    }
    return set;
}

bool as_bool(const json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    return false;
}

int as_slot(const json* value)
{
    if (!value || !value->is_number())
        return -1;
    double slot = value->get<double>();
    if (!std::isfinite(slot) || slot < -1 || slot > 1000)
        return -1;
    return static_cast<int>(slot);
}

} // namespace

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
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const std::string& bytes : waiting)
        take_in(bytes);
    return joints;
}

void LiveSource::take_in(const std::string& bytes)
{
    json datagram = json::parse(bytes, nullptr, false);
    if (!datagram.is_object())
        return;
    ++packets;
    auto field = [&](const char* key) -> const json* {
        auto it = datagram.find(key);
        return it == datagram.end() ? nullptr : &*it;
    };
    tracked = field("tracked") && as_bool(*field("tracked"));
    if (tracked) {
        if (const json* list = field("joints"))
            if (auto set = world_set(*list)) {
                for (size_t i = 0; i < joints.size(); ++i)
                    joints[i] = m_world_seen ? joints[i] + ((*set)[i] - joints[i]) * SMOOTH : (*set)[i];
                m_world_seen = true;
                pelvis = joints[0];
            }
        if (const json* list = field("screen"))
            if (auto set = point_set(*list)) {
                for (size_t i = 0; i < screen_norm.size(); ++i)
                    screen_norm[i] = m_screen_seen ? screen_norm[i] + ((*set)[i] - screen_norm[i]) * SMOOTH : (*set)[i];
                m_screen_seen = true;
                if (const json* a = field("aspect"); a && a->is_number()) {
                    double value = a->get<double>();
                    if (std::isfinite(value) && value > 0 && value < 100)
                        aspect = static_cast<float>(value);
                }
            }
    }
    multi_norm.clear();
    if (const json* multi = field("multi"); multi && multi->is_array())
        for (const json& slot : *multi)
            multi_norm.push_back(point_set(slot));
    p0_slot = as_slot(field("p0slot"));
}

Vec2 LiveSource::project(Vec3 world) const
{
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
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = m_screen_seen ? from_normalised(screen_norm[i]) : project(joints[i]);
    return points;
}

std::vector<std::optional<ScreenPoints>> LiveSource::multi_points() const
{
    std::vector<std::optional<ScreenPoints>> out;
    for (const auto& slot : multi_norm) {
        if (!slot) {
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
