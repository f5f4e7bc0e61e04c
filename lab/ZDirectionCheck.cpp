/*
 * Turns a stream of joint samples into a pass or fail on the depth direction. press() starts run()
 * as a task, which feeds each sample to a ZCheckTally, shows the verdict in its colour and hides
 * the label again. The tally keeps running values instead of the samples.
 */
#include "lab/ZDirectionCheck.h"

#include "runtime/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tlw {

namespace {

constexpr Color YELLOW { 255, 221, 51, 255 };
constexpr Color GREEN { 80, 220, 100, 255 };
constexpr Color RED { 240, 70, 70, 255 };

double distance(Vec3 a, Vec3 b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

void ZCheckTally::add(const std::optional<WorldJoints>& joints)
{
    if (!joints)
        return;
    const WorldJoints& j = *joints;
    // Measured against the spine shoulder, so a step of the whole body towards the camera cancels
    // out.
    const double d = static_cast<double>(j[10].z) - j[20].z;
    m_torso = std::max(m_torso, distance(j[20], j[0]));
    // 999 stands for "no sample yet"; the first tracked sample replaces it.
    if (m_start > 900)
        m_start = d;
    m_minimum = std::min(m_minimum, d);
}

// A torso of 0.5 gives 0.15, so going from -0.10 to -0.45 (0.35) passes. Without a tracked sample
// the excursion is 0 and the check fails.
double ZCheckTally::threshold() const { return std::max(0.3 * m_torso, 0.05); }

std::string ZCheckTally::verdict() const
{
    char text[256];
    if (passes())
        std::snprintf(text, sizeof text, "z 方向 ✓ 正確（前伸 %.2f，門檻 %.2f）", excursion(), threshold());
    else
        std::snprintf(text, sizeof text, "z 方向 ✗ 異常（前伸 %.2f，門檻 %.2f）——此機型 z 不可信", excursion(),
            threshold());
    return text;
}

ZDirectionCheck::ZDirectionCheck(std::function<std::int64_t()> msec, Sampler sampler)
    : Label("z_check_banner")
    , m_msec(std::move(msec))
    , m_sampler(std::move(sampler))
{
    set_rect({ 400, 378, 1120, 90 });
    set_font_size(44);
    set_text_color(YELLOW);
    set_outline(3);
    set_align(HAlign::CENTER, VAlign::CENTER);
    set_pointer_policy(PointerPolicy::IGNORE);
    hide();
}

void ZDirectionCheck::press()
{
    if (m_running)
        return;
    m_running = true;
    start(run());
}

Task<void> ZDirectionCheck::run()
{
    set_text("z 健檢：請把「右手」向鏡頭伸直，再收回（10 秒）");
    set_text_color(YELLOW);
    show();
    ZCheckTally tally;
    const std::int64_t begin = m_msec();
    while (m_msec() - begin < SAMPLE_MS) {
        tally.add(m_sampler());
        co_await wait_seconds(SAMPLE_PERIOD);
    }
    const std::string verdict = tally.verdict();
    set_text(verdict);
    set_text_color(tally.passes() ? GREEN : RED);
    Log::info("[VazudiZiv] z 健檢：%s", verdict.c_str());
    co_await wait_seconds(RESULT_SECONDS);
    hide();
    // Cleared only after the result has been shown, so a press during those seconds is ignored
    // too.
    m_running = false;
}

} // namespace tlw
