/*
 * Loads a recorded skeleton from CSV text and plays it back by elapsed time. load_text() collects
 * the accepted rows in locals, tracking the height range and the mean x, then commits them
 * together with the fit to the screen. sample() moves m_index forward, and screen_points()
 * projects the frame at that index, so it should be called after sample(). Rows stay in file
 * order, and playback relies on their times ascending.
 */
#include "sensing/ReplaySource.h"

#include "platform/CsvReader.h"
#include "platform/Files.h"
#include "runtime/TextTrim.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tlw {

namespace {

constexpr double HEIGHT_FILL = 0.78;
constexpr double FLOOR_AT = 0.92;
constexpr double MIN_RANGE = 0.5;

// A field that reads wholly as a finite number; "nan", "inf", words and
// empty fields do not.
bool finite_number(const std::string& field, double& out)
{
    std::string_view core = TextTrim::trimmed(field);
    if (core.empty())
        return false;
    // strtod needs a terminated string, which a string_view does not promise.
    std::string text(core);
    char* stop = nullptr;
    double v = std::strtod(text.c_str(), &stop);
    // Requiring the parse to end at the last character rejects "1.5m", and the finite test rejects
    // "nan" as well as "1e999", which overflows to infinity.
    if (stop != text.c_str() + text.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// One accepted row: its time and joints; false for a row to skip.
bool parse_row(std::string_view line, double& time, WorldJoints& joints)
{
    auto fields = CsvReader::split_plain(line);
    if (fields.size() < static_cast<size_t>(ReplaySource::FIELDS))
        return false;
    if (!finite_number(fields[0], time))
        return false;
    // Field 0 is the time, so joint 2 has its x, y and z in fields 7, 8 and 9. A bad field can
    // leave the joints partly filled; the caller drops them.
    for (int j = 0; j < JOINT_COUNT; ++j) {
        double c[3];
        for (int k = 0; k < 3; ++k) {
            if (!finite_number(fields[static_cast<size_t>(1 + 3 * j + k)], c[k]))
                return false;
        }
        joints[static_cast<size_t>(j)] = { static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]) };
    }
    return true;
}

} // namespace

bool ReplaySource::load_csv(const std::string& path)
{
    auto text = Files::read_text(path);
    if (!text)
        return false;
    return load_text(*text);
}

bool ReplaySource::load_text(std::string_view text)
{
    std::vector<double> times;
    std::vector<WorldJoints> frames;
    // The limits start inverted, so the first accepted joint sets both.
    double min_y = 1000000000.0;
    double max_y = -1000000000.0;
    double sum_x = 0.0;

    // Starting at the first line break skips the header; text without one has no rows and fails to
    // load.
    size_t start = text.find('\n');
    while (start != std::string_view::npos && start < text.size()) {
        ++start;
        size_t end = text.find('\n', start);
        std::string_view line = TextTrim::trimmed(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end;
        if (line.empty())
            continue;
        double t = 0.0;
        WorldJoints joints {};
        if (!parse_row(line, t, joints))
            continue;
        for (const Vec3& p : joints) {
            min_y = std::min(min_y, static_cast<double>(p.y));
            max_y = std::max(max_y, static_cast<double>(p.y));
        }
        sum_x += joints[0].x;
        times.push_back(t);
        frames.push_back(joints);
    }
    // No member has changed up to here, so a failed load keeps the earlier recording and its
    // position.
    if (frames.empty())
        return false;

    m_times = std::move(times);
    m_frames = std::move(frames);
    m_min_y = min_y;
    m_max_y = max_y;
    m_t0 = m_times.front();
    m_center_x = sum_x / static_cast<double>(m_frames.size());
    // A range of 1.8 m gives 842.4 / 1.8 = 468 pixels per metre. The minimum range also prevents a
    // division by zero for a flat recording.
    m_scale = H * HEIGHT_FILL / std::max(MIN_RANGE, m_max_y - m_min_y);
    m_index = 0;
    tracked = true;
    return true;
}

WorldJoints ReplaySource::sample(double elapsed)
{
    if (m_frames.empty())
        return {};
    // With times 10.0, 10.1 and 10.2, an elapsed time of 0.15 stops at index 1. Several frames may
    // be passed in one call, and a smaller elapsed time later leaves the index where it is.
    while (m_index + 1 < m_frames.size() && m_times[m_index + 1] - m_t0 <= elapsed)
        ++m_index;
    return m_frames[m_index];
}

double ReplaySource::duration() const
{
    return m_times.empty() ? 0.0 : m_times.back() - m_t0;
}

Vec2 ReplaySource::project(Vec3 world) const
{
    // Screen y grows downwards, so height is subtracted: at 468 pixels per metre the lowest point
    // lands at 993.6 and one 1.8 m above it at 151.2.
    return { static_cast<float>(W * 0.5 + (world.x - m_center_x) * m_scale),
        static_cast<float>(H * FLOOR_AT - (world.y - m_min_y) * m_scale) };
}

ScreenPoints ReplaySource::screen_points() const
{
    ScreenPoints points {};
    if (m_frames.empty())
        return points;
    const WorldJoints& frame = m_frames[m_index];
    for (size_t j = 0; j < points.size(); ++j)
        points[j] = project(frame[j]);
    return points;
}

} // namespace tlw
