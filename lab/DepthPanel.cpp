/*
 * Keeps a sliding window of depths per tracked joint and rewrites the label from it on each
 * refresh. m_histories runs parallel to JOINTS, so both share one index.
 */
#include "lab/DepthPanel.h"

#include <algorithm>
#include <cstdio>

namespace tlw {

DepthPanel::DepthPanel()
    : Label("depth_panel")
{
    set_rect({ 690, 150, 520, 260 });
    set_font_size(24);
    set_text_color({ 255, 221, 51, 255 });
    set_outline(2);
}

void DepthPanel::refresh(bool tracked, const WorldJoints& joints)
{
    // Returns before the histories are touched, so jitter after a gap still includes values from
    // before it.
    if (!tracked) {
        set_text("（無骨架）");
        return;
    }
    std::string text = "z 深度估計（公尺）——3D 判定就吃這個：";
    for (size_t i = 0; i < JOINTS.size(); ++i) {
        auto& history = m_histories[i];
        const float z = joints[static_cast<size_t>(JOINTS[i].joint)].z;
        history.push_back(z);
        if (history.size() > HISTORY)
            history.erase(history.begin());
        // The value just added guarantees a non-empty range; depths from 1.90 to 1.95 show as 5
        // cm.
        auto [lo, hi] = std::minmax_element(history.begin(), history.end());
        char line[128];
        std::snprintf(line, sizeof line, "\n%s  z=%.2f  抖動=%.0f cm", std::string(JOINTS[i].label).c_str(), z,
            (static_cast<double>(*hi) - *lo) * 100.0);
        text += line;
    }
    set_text(text);
}

const std::vector<float>& DepthPanel::history(int joint) const
{
    // Static, so the returned reference stays valid.
    static const std::vector<float> none;
    for (size_t i = 0; i < JOINTS.size(); ++i)
        if (JOINTS[i].joint == joint)
            return m_histories[i];
    return none;
}

} // namespace tlw
