/*
 * Turns successive packet counts into one line of text: refresh appends a sample to a short
 * history, sensor_rate() derives a rate from it, and the text joins that rate with the caller's
 * figures.
 */
#include "lab/FpsLine.h"

#include <cstdio>

namespace tlw {

FpsLine::FpsLine()
    : Label("fps_line")
{
    set_rect({ 24, 16, 1100, 40 });
    set_font_size(26);
    set_text_color({ 225, 232, 240, 255 });
    set_outline(2);
}

double FpsLine::rate_of(const std::deque<Sample>& samples)
{
    if (samples.size() < 2 || samples.back().first <= samples.front().first)
        return 0.0;
    // Samples (1000, 40) and (4500, 145) give 105 * 1000 / 3500 = 30 packets per second.
    return static_cast<double>(samples.back().second - samples.front().second) * 1000.0
        / static_cast<double>(samples.back().first - samples.front().first);
}

void FpsLine::refresh(std::int64_t now_ms, int packets, int ui_fps, const nlohmann::json& stats,
    const std::string& fingerprint)
{
    m_samples.emplace_back(now_ms, packets);
    // Trimming comes before sensor_rate() below, so the rate spans the kept samples.
    while (m_samples.size() > MAX_SAMPLES)
        m_samples.pop_front();
    double latency = 0;
    bool matting = false;
    if (stats.is_object()) {
        // A missing or non-number entry leaves the 0 default.
        if (auto it = stats.find("capture_to_publish_ms"); it != stats.end() && it->is_number())
            latency = it->get<double>();
        if (auto it = stats.find("matting_active"); it != stats.end() && it->is_boolean())
            matting = it->get<bool>();
    }
    char line[256];
    std::snprintf(line, sizeof line, "UI %d fps｜感測 %.1f fps｜擷取→發布 %.0f ms｜去背 %s", ui_fps, sensor_rate(),
        latency, matting ? "開" : "關");
    std::string text = line;
    if (!fingerprint.empty())
        text += "｜判定 " + fingerprint.substr(0, 8);
    set_text(text);
}

} // namespace tlw
