#pragma once
// DepthPanel: the action lab's depth readout for the depth actions. Every
// 0.5 s while shown it appends the world z of the wrists, elbows and spine
// shoulder to a history of at most 60 values each (about 30 s) and shows each
// joint's depth and its jitter (largest minus smallest, in centimetres). The
// histories belong to the screen: they survive lane changes and are read by
// the test segments.

#include "common/Joints.h"
#include "runtime/Label.h"

#include <array>
#include <string_view>
#include <vector>

namespace tlw {

class DepthPanel : public Label {
public:
    static constexpr size_t HISTORY = 60;
    struct Tracked {
        std::string_view label;
        int joint;
    };
    static constexpr std::array<Tracked, 5> JOINTS = { { { "腕L", 6 }, { "腕R", 10 }, { "肘L", 5 }, { "肘R", 9 },
        { "胸", 20 } } };

    DepthPanel();

    void refresh(bool tracked, const WorldJoints& joints);
    // The depth history of one of JOINTS' joints; empty for another joint.
    const std::vector<float>& history(int joint) const;

private:
    std::array<std::vector<float>, JOINTS.size()> m_histories;
};

} // namespace tlw
