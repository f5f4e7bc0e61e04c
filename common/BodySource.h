#pragma once
// BodySource: what a screen reads the players' bodies from, one frame at a
// time. sample() comes first in every frame: on live sources it also
// refreshes tracked, packets and p0_slot. No source mirrors its points; the
// callers mirror x to 1920 - x themselves.

#include "common/Joints.h"

#include <optional>
#include <vector>

namespace tlw {

class BodySource {
public:
    virtual ~BodySource() = default;

    bool tracked = false; // the primary person is present in this frame
    int packets = 0;      // frames received from the feed so far
    int p0_slot = -1;     // the primary person's sensor slot, -1 none

    // The loaded frames of a recorded source; empty on live sources.
    virtual const std::vector<WorldJoints>& frames() const
    {
        static const std::vector<WorldJoints> none;
        return none;
    }
    // The primary person's 25 world joints at a play time in seconds.
    virtual WorldJoints sample(double t) = 0;
    // The feed's length in seconds (1e9 on live sources).
    virtual double duration() const = 0;
    // The primary person's 25 points in the 1920x1080 game space, unmirrored.
    virtual ScreenPoints screen_points() const = 0;
    // Optional: one entry per sensor slot, its 25 points or nothing.
    virtual bool has_multi_points() const { return false; }
    virtual std::vector<std::optional<ScreenPoints>> multi_points() const { return {}; }
};

} // namespace tlw
