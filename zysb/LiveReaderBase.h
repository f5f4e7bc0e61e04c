#pragma once
// LiveReaderBase: the part of a live reader every layout answers the same
// way (clock, close, poll, sensor type, user count and the per-slot
// tracking state, world joints and confidences), over one layout's
// snapshot. Each reader adds its layout's own operations on top.

#include "zysb/LiveSnapshot.h"
#include "zysb/SlotValues.h"
#include "zysb/zysb.h"

namespace tlw::zysb {

template<typename Interface, typename Frame, int SLOTS>
class LiveReaderBase : public Interface {
public:
    void set_clock(ClockFn now_seconds) override { m_snapshot.set_clock(std::move(now_seconds)); }

    void close() override { m_snapshot.close(); }
    bool poll() override { return m_snapshot.poll(); }
    int sensor_type() const override { return m_snapshot.is_open() ? m_snapshot.frame().writer.sensor_type : 0; }
    int user_count() const override { return m_snapshot.is_open() ? m_snapshot.frame().head.user_count : 0; }

    int get_tracking_state(int slot) const override
    {
        const Slot* s = occupied(slot);
        return s ? s->tracking_state : 0;
    }

    std::vector<Vec3> get_world(int slot) const override
    {
        const Slot* s = occupied(slot);
        return s ? world_points_of(s->world) : std::vector<Vec3> {};
    }

    std::vector<float> get_confidence(int slot) const override
    {
        const Slot* s = occupied(slot);
        if (!s)
            return {};
        return std::vector<float>(s->confidence, s->confidence + JOINT_COUNT);
    }

    int64_t frame_sequence() const override { return m_snapshot.accepted_frames(); }

protected:
    using Snapshot = LiveSnapshot<Frame, SLOTS>;
    using Slot = typename Snapshot::Slot;

    explicit LiveReaderBase(ChannelLayout layout)
        : m_snapshot(layout)
    {
    }

    // The slot's record while it holds a person, else nullptr.
    const Slot* occupied(int slot) const { return m_snapshot.occupied(slot); }

    Snapshot m_snapshot;
};

} // namespace tlw::zysb
