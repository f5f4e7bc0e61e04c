#pragma once
// FramingTracker: where the tracked person stands against the target frame
// (centred, feet at 10 % of the height, body 72 % of the height), from the
// normalised screen joints (y up) of the lowest occupied slot. A zone becomes
// the prompt once it has held for half a second; every new prompt raises
// prompt_seq.

#include "zysb/zysb.h"

#include <array>
#include <string>

namespace tlw::zysb {

class FramingTracker {
public:
    static constexpr double TARGET_CX = 0.5;
    static constexpr double TARGET_FOOT_Y = 0.1;
    static constexpr double TARGET_HEIGHT = 0.72;
    static constexpr double PROMPT_HOLD_SEC = 0.5;

    // The zone of one person's joints: "ok", "left", "right", "too_close", "too_far".
    static std::string zone_of(const std::array<Vec2, JOINT_COUNT>& screen);

    // One frame: the person's joints, or nullptr when nobody is in view.
    void update(const std::array<Vec2, JOINT_COUNT>* screen, double dt);
    void reset();
    Record record() const;

private:
    std::string m_zone = "none";
    std::string m_candidate = "none";
    double m_candidate_sec = 0.0;
    std::string m_prompt = "none";
    int m_prompt_seq = 0;
};

} // namespace tlw::zysb
