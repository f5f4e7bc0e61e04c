#pragma once
// LiveDatagram: one datagram of the developer UDP sidecar, read from its
// bytes. Nothing when the bytes are not a JSON object (such a datagram is
// not counted). A "joints", "screen" or "multi" entry that is not a list of
// at least 25 lists of finite numbers is absent (a slot of "multi": none);
// "tracked" is a boolean or a non-zero number; "p0slot" a number from -1 to
// 1000, else -1; "aspect" a finite number between 0 and 100, else absent.
// Free of the runtime, so the fuzz build links it alone.

#include "common/Joints.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tlw {

struct LiveDatagram {
    bool tracked = false;
    std::optional<WorldJoints> joints;
    std::optional<ScreenPoints> screen; // normalised, y down
    std::optional<float> aspect;
    std::vector<std::optional<ScreenPoints>> multi;
    int p0_slot = -1;

    static std::optional<LiveDatagram> parse(std::string_view bytes);
};

} // namespace tlw
