/*
 * Names, writes and reads back motion recordings as plain text, and does the calendar arithmetic
 * for their stamps. Writing and parsing share one comma-separated layout, so a change to the order
 * in one has to be matched in the other. Reading drops an unusable row whole and carries on with
 * the next, so the result may hold fewer frames than the text has lines. The functions share no
 * state and can be called in any order.
 */
#include "lab/MotionRecording.h"

#include "platform/Files.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tlw {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, int m, int d)
{
    // January and February count as months of the previous year, so the leap day falls at the end
    // of the shifted year and moves no later month.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March: the five months March to July make 153 days, and the fraction spreads
    // the 30s and 31s. 1 March gives 0, 1 January gives 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so 10 and 11 are January and February, which belong to the
    // next calendar year.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Returns views into the text, which must outlive them. Empty pieces are kept: "a,,b" gives three,
// and empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

std::optional<double> number(std::string_view field)
{
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\r' || field.back() == '\t'))
        field.remove_suffix(1);
    if (field.empty())
        return std::nullopt;
    // strtod needs a terminated string, which a view does not promise. The end check then refuses
    // trailing characters such as "1.5x".
    std::string copy(field);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::string MotionRecording::stamp(const LocalDateTime& at)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", at.year, at.month, at.day, at.hour, at.minute,
        at.second);
    return text;
}

LocalDateTime MotionRecording::add_seconds(const LocalDateTime& at, int seconds)
{
    std::int64_t total = days_from_civil(at.year, at.month, at.day) * 86400 + at.hour * 3600 + at.minute * 60
        + at.second + seconds;
    // Rounds down so that the rest stays within 0 to 86399: a total of -1 becomes day -1 with rest
    // 86399, or 23:59:59.
    std::int64_t days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
    std::int64_t rest = total - days * 86400;
    LocalDateTime later = at;
    civil_from_days(days, later.year, later.month, later.day);
    // Sunday is 0, so day 0 gives 4. Adding 11 rather than 4 keeps the sum positive for days
    // before 1970: day -1 gives 10 % 7 = 3.
    later.weekday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    later.hour = static_cast<int>(rest / 3600);
    later.minute = static_cast<int>(rest / 60 % 60);
    later.second = static_cast<int>(rest % 60);
    return later;
}

std::string MotionRecording::file_name(std::string_view stamp, std::string_view action, int part)
{
    return "rec_" + std::string(stamp) + "_" + std::string(action) + "_p" + std::to_string(part) + ".csv";
}

std::string MotionRecording::action_of(std::string_view name)
{
    if (name.size() < 4 || name.substr(name.size() - 4) != ".csv")
        return "";
    auto pieces = split(name.substr(0, name.size() - 4), '_');
    if (pieces.size() < 4 || pieces.front() != "rec")
        return "";
    std::string_view part = pieces.back();
    if (part.size() < 2 || part.front() != 'p')
        return "";
    // Action keys may contain underscores, so the middle pieces are joined again:
    // rec_20240101T120000_arm_curl_p1.csv gives arm_curl. This relies on the stamp having no
    // underscore.
    std::string action;
    for (size_t i = 2; i + 1 < pieces.size(); ++i) {
        if (!action.empty())
            action += '_';
        action += pieces[i];
    }
    return action;
}

std::string MotionRecording::line(std::int64_t ms, const WorldJoints& joints, Vec2 grip)
{
    std::string text = std::to_string(ms);
    char field[48];
    for (const Vec3& joint : joints) {
        std::snprintf(field, sizeof field, ",%.4f,%.4f,%.4f", joint.x, joint.y, joint.z);
        text += field;
    }
    std::snprintf(field, sizeof field, ",%.3f,%.3f", grip.x, grip.y);
    text += field;
    return text;
}

std::vector<MotionFrame> MotionRecording::parse(std::string_view text)
{
    std::vector<MotionFrame> frames;
    for (std::string_view row : split(text, '\n')) {
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        if (row.empty())
            continue;
        auto fields = split(row, ',');
        if (fields.size() < static_cast<size_t>(MIN_FIELDS))
            continue;
        MotionFrame frame;
        bool good = true;
        auto ms = number(fields[0]);
        good = ms.has_value();
        if (good)
            frame.ms = static_cast<std::int64_t>(*ms);
        // Joint j starts at field 1 + 3j, so the last joint, 24, ends at field 75. That is why 76
        // fields are enough; the grip values after them are not read.
        for (int j = 0; good && j < JOINT_COUNT; ++j) {
            auto x = number(fields[1 + j * 3]);
            auto y = number(fields[2 + j * 3]);
            auto z = number(fields[3 + j * 3]);
            good = x && y && z;
            if (good)
                frame.joints[j] = { static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z) };
        }
        if (good)
            frames.push_back(frame);
    }
    return frames;
}

// An empty vector means the file was read but held no usable row.
std::optional<std::vector<MotionFrame>> MotionRecording::read(const std::filesystem::path& path)
{
    auto text = Files::read_text(path);
    if (!text)
        return std::nullopt;
    return parse(*text);
}

} // namespace tlw
