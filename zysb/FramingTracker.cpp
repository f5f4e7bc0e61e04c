/*
 * Turns one person's screen joints into a named zone, which becomes the prompt once it has lasted.
 * update classifies the frame, times how long the same zone has held and then switches the prompt.
 * The timing carries over between calls, so dt has to be the time since the previous update.
 */
#include "zysb/FramingTracker.h"

#include <algorithm>

namespace tlw::zysb {

namespace {

constexpr int SPINE_BASE = 0;
constexpr int HEAD = 3;
constexpr int ANKLE_L = 14;
constexpr int FOOT_L = 15;
constexpr int ANKLE_R = 18;
constexpr int FOOT_R = 19;
constexpr int SPINE_SHOULDER = 20;

// How far the body may stray from the target before the prompt says so.
constexpr double SIDE_TOLERANCE = 0.18;
constexpr double TOO_CLOSE_RATIO = 1.3;
constexpr double TOO_FAR_RATIO = 0.55;
constexpr double HEAD_TOP_LIMIT = 0.98;

} // namespace

std::string FramingTracker::zone_of(const std::array<Vec2, JOINT_COUNT>& screen)
{
    double foot_y = std::min({ screen[ANKLE_L].y, screen[ANKLE_R].y, screen[FOOT_L].y, screen[FOOT_R].y });
    double head_y = screen[HEAD].y;
    double height = head_y - foot_y;
    double cx = (screen[SPINE_BASE].x + screen[SPINE_SHOULDER].x) * 0.5;
    // Distance is judged before side, so someone too close and off centre gets too_close. The
    // height limits come to 0.936 and 0.396.
    if (height > TARGET_HEIGHT * TOO_CLOSE_RATIO || head_y > HEAD_TOP_LIMIT || foot_y < 0.0)
        return "too_close";
    if (height < TARGET_HEIGHT * TOO_FAR_RATIO)
        return "too_far";
    if (cx < TARGET_CX - SIDE_TOLERANCE)
        return "left";
    if (cx > TARGET_CX + SIDE_TOLERANCE)
        return "right";
    return "ok";
}

void FramingTracker::update(const std::array<Vec2, JOINT_COUNT>* screen, double dt)
{
    m_zone = screen ? zone_of(*screen) : "none";
    // The frame that changes the zone adds no time: with dt 0.25 the prompt switches on the third
    // frame in a row.
    if (m_zone != m_candidate) {
        m_candidate = m_zone;
        m_candidate_sec = 0.0;
    } else {
        m_candidate_sec += dt;
    }
    if (m_candidate != m_prompt && m_candidate_sec >= PROMPT_HOLD_SEC) {
        m_prompt = m_candidate;
        ++m_prompt_seq;
    }
}

void FramingTracker::reset()
{
    // The prompt number is kept, so later prompts go on counting from it.
    m_zone = m_candidate = m_prompt = "none";
    m_candidate_sec = 0.0;
}

Record FramingTracker::record() const
{
    return Record { { "target_cx", TARGET_CX }, { "target_foot_y", TARGET_FOOT_Y },
        { "target_height", TARGET_HEIGHT }, { "zone_name", m_zone }, { "prompt_name", m_prompt },
        { "prompt_seq", m_prompt_seq } };
}

} // namespace tlw::zysb
