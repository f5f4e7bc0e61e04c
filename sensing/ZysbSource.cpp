/*
 * Reads people from the Sensor and turns them into world joints, game-space points and head
 * records. sample() calls refresh(), which chooses the primary slot and remembers track ids;
 * screen_points() then uses that slot, so it needs a sample() first to show anybody. The other
 * queries ask the sensor directly at the time of the call. Every path tests for a missing sensor
 * and answers with an empty or default value.
 */
#include "sensing/ZysbSource.h"

#include "common/Sensor.h"
#include "runtime/App.h"
#include "runtime/Node.h"

#include <algorithm>

namespace tlw {

ZysbSource::ZysbSource(Sensor* sensor)
    : m_sensor(sensor)
{
}

ZysbSource ZysbSource::for_node(Node& anywhere)
{
    App* app = anywhere.app();
    return ZysbSource(app ? app->service<Sensor>() : nullptr);
}

int ZysbSource::slot_count() const
{
    // The sensor's count comes from a writer: never more than the layouts hold.
    return m_sensor ? std::clamp(m_sensor->MAX_USERS, 0, Sensor::MAX_USERS_ZYT_CAP) : 0;
}

// Going inactive drops the primary person but keeps the remembered ids and the last world joints.
void ZysbSource::refresh()
{
    if (!m_sensor || !m_sensor->is_active()) {
        tracked = false;
        m_primary = -1;
        p0_slot = -1;
        return;
    }
    packets = static_cast<int>(m_sensor->frames_received());
    const int n = slot_count();
    // The list only grows, so ids remembered for higher slots survive a smaller count.
    if (static_cast<int>(m_last_ids.size()) < n)
        m_last_ids.resize(static_cast<size_t>(n), -1);
    for (int slot = 0; slot < n; ++slot) {
        const int id = m_sensor->get_track_id(slot);
        // A negative id is not stored, so track_id() can still name the last person of a slot
        // after they have left.
        if (id >= 0)
            m_last_ids[static_cast<size_t>(slot)] = id;
    }
    // The search runs only when the primary slot is vacant. With slot 3 primary, someone entering
    // slot 1 changes nothing until slot 3 empties; then slot 1 is chosen.
    if (m_primary < 0 || !user_present(m_primary)) {
        m_primary = -1;
        for (int slot = 0; slot < n; ++slot) {
            if (user_present(slot)) {
                m_primary = slot;
                break;
            }
        }
    }
    p0_slot = m_primary;
    tracked = m_primary >= 0;
}

WorldJoints ZysbSource::sample(double)
{
    refresh();
    // With nobody tracked, or a joint list of the wrong length, the previous pose is returned
    // again; before the first person it is all zeros.
    if (tracked) {
        const auto world = m_sensor->get_world(m_primary);
        if (world.size() == JOINTS)
            for (int i = 0; i < JOINTS; ++i)
                m_world[static_cast<size_t>(i)] = world[static_cast<size_t>(i)];
    }
    return m_world;
}

// Gives all joints or none: a bad slot or a wrong count leaves every point at MISSING_POINT. The
// negative slot test matters because screen_points() passes -1 when there is no primary person.
ScreenPoints ZysbSource::slot_points(int slot) const
{
    ScreenPoints points;
    points.fill(MISSING_POINT);
    if (slot < 0 || !m_sensor)
        return points;
    const auto joints = m_sensor->get_joints(slot);
    if (joints.size() != JOINTS)
        return points;
    for (int i = 0; i < JOINTS; ++i) {
        const Vec2 p = joints[static_cast<size_t>(i)];
        // Fractions with y up become pixels with y down: (0.25, 0.75) gives (480, 270).
        points[static_cast<size_t>(i)] = { p.x * W, (1.0f - p.y) * H };
    }
    return points;
}

ScreenPoints ZysbSource::screen_points() const { return slot_points(m_primary); }

// The index in the result is the slot number, so an absent person must leave an empty entry;
// skipping it would shift everyone after.
std::vector<std::optional<ScreenPoints>> ZysbSource::multi_points() const
{
    std::vector<std::optional<ScreenPoints>> out;
    if (!m_sensor || !m_sensor->is_connected_to_sensor())
        return out;
    for (int slot = 0; slot < slot_count(); ++slot) {
        if (user_present(slot))
            out.emplace_back(slot_points(slot));
        else
            out.emplace_back(std::nullopt);
    }
    return out;
}

bool ZysbSource::is_open() const { return m_sensor && m_sensor->is_connected_to_sensor(); }

bool ZysbSource::user_present(int slot) const
{
    return m_sensor && m_sensor->is_active() && m_sensor->get_user_index(slot) >= 0;
}

int ZysbSource::users_present_count() const
{
    if (!m_sensor)
        return 0;
    int count = 0;
    for (int slot = 0; slot < slot_count(); ++slot)
        if (user_present(slot))
            ++count;
    return count;
}

// The sensor's current id comes first, then the one stored by the last refresh(), and -1 for a
// slot never seen or out of range.
int ZysbSource::track_id(int slot) const
{
    if (m_sensor) {
        const int id = m_sensor->get_track_id(slot);
        if (id >= 0)
            return id;
    }
    if (slot >= 0 && slot < static_cast<int>(m_last_ids.size()))
        return m_last_ids[static_cast<size_t>(slot)];
    return -1;
}

const Image* ZysbSource::color_image() const { return m_sensor ? m_sensor->color_frame() : nullptr; }

HeadRecord ZysbSource::head_neck_bounds(int slot) const
{
    HeadRecord record;
    if (!m_sensor || !m_sensor->is_connected_to_sensor())
        return record;
    // Set before the presence test, so the matte flag is valid even for an empty slot.
    record.matte = m_sensor->has_matte();
    if (!user_present(slot))
        return record;
    // These values are already pixels and are taken unscaled. This branch returns even when the
    // joint count is wrong, leaving head and neck at (0, 0).
    if (auto* canonical = m_sensor->canonical_reader()) {
        const auto pixels = canonical->get_pixel(slot);
        if (pixels.size() == JOINTS) {
            record.head_px = { pixels[3].x, pixels[3].y };
            record.neck_px = { pixels[2].x, pixels[2].y };
        }
        const auto box = canonical->get_bounds_px(slot);
        record.bounds_px = { box.x, box.y, box.w, box.h };
        return record;
    }
    const Image* image = color_image();
    if (!image)
        return record;
    const auto joints = m_sensor->get_joints(slot);
    if (joints.size() == JOINTS) {
        const float w = static_cast<float>(image->width());
        const float h = static_cast<float>(image->height());
        // Here the joints are fractions of the colour frame with y up: (0.5, 0.75) in a 640x480
        // picture gives (320, 120). No box is known on this path, so bounds_px stays empty.
        record.head_px = { joints[3].x * w, (1.0f - joints[3].y) * h };
        record.neck_px = { joints[2].x * w, (1.0f - joints[2].y) * h };
    }
    return record;
}

} // namespace tlw
