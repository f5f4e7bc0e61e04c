/*
 * Scores offered face tiles and decides whether one becomes its slot's best face, joins that
 * slot's strip, does both or is dropped. add_sample compares the result of score_quality with the
 * slot's state and stamps strip frames through utc_now_iso; the getters then expose what was kept.
 * Session times should grow from call to call, because the spacing test subtracts the last
 * accepted one.
 */
#include "sensing/FaceArchive.h"

#include "runtime/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tlw {

namespace {

// Gregorian date of a day count since 1970-01-01 (proleptic, any sign).
void civil_from_days(int64_t days, int64_t& year, int& month, int& day)
{
    // Counting from 1 March of year 0 puts the leap day at the end of a year, so month lengths
    // follow one formula. Day 0 becomes 719468: era 4, year 369 of the era, day 306 of that year,
    // hence 1 January 1970.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

// A 300 s session gives a spread interval of 15 s; a 40 s one would give 2 s and is raised to 3 s.
FaceArchive::FaceArchive(int max_users, double session_length_sec)
    : m_slots(size_t(std::max(1, max_users)))
    , m_spread_interval(std::max(MIN_SAMPLE_INTERVAL_SEC, session_length_sec / MAX_FRAMES))
{
}

FaceSampleResult FaceArchive::add_sample(int slot, const Image* tile, double session_time_sec)
{
    FaceSampleResult result;
    if (!tile || !valid(slot))
        return result;
    if (tile->width() < MIN_SOURCE_PX || tile->height() < MIN_SOURCE_PX)
        return result;
    const double aspect = double(tile->width()) / double(tile->height());
    if (aspect < MIN_ASPECT || aspect > MAX_ASPECT)
        return result;

    const double q = score_quality(tile);
    result.quality = q;
    UserSlot& user = m_slots[size_t(slot)];

    // The best face ignores spacing and minimum quality. Its score starts at -1, so a slot's first
    // usable tile wins even with a score of 0.
    const bool want_best = q > user.best_quality;
    const bool fill = int(user.frames.size()) < MIN_GUARANTEE_FRAMES;
    const double min_quality = fill ? FILL_MIN_QUALITY : MIN_STRIP_QUALITY;
    const double min_interval = fill ? FILL_SAMPLE_INTERVAL_SEC : m_spread_interval;
    bool want_strip = q >= min_quality && session_time_sec - user.last_accept >= min_interval;
    int replace = -1;
    if (want_strip && int(user.frames.size()) >= MAX_FRAMES) {
        for (size_t i = 0; i < user.frames.size(); ++i)
            if (replace < 0 || user.frames[i]->quality < user.frames[size_t(replace)]->quality)
                replace = int(i);
        // On equal scores the older frame stays; among equally weak frames the first in storage
        // order is the candidate.
        want_strip = q > user.frames[size_t(replace)]->quality;
    }
    if (!want_best && !want_strip)
        return result;

    Image stored = (tile->width() == TILE_SIZE && tile->height() == TILE_SIZE)
        ? *tile
        : tile->resized(TILE_SIZE, TILE_SIZE, ResizeFilter::BILINEAR);
    if (want_best) {
        // This must stay a copy, because the strip branch below moves the same image into its
        // frame.
        user.best_image = stored;
        user.best_quality = q;
        result.best = true;
    }
    if (want_strip) {
        auto frame = std::make_shared<StripFrame>(StripFrame { std::move(stored), q, utc_now_iso(), session_time_sec });
        // The pointer is swapped and the old frame left untouched, so lists handed out earlier
        // stay intact. The newcomer takes the old position, which is why get_frames has to sort.
        if (replace >= 0)
            user.frames[size_t(replace)] = std::move(frame);
        else
            user.frames.push_back(std::move(frame));
        // Strip acceptance alone restarts the interval; a tile kept just as best face does not
        // delay the next frame.
        user.last_accept = session_time_sec;
        result.strip = true;
    }
    return result;
}

bool FaceArchive::has_best(int slot) const { return valid(slot) && m_slots[size_t(slot)].best_image.has_value(); }

const Image* FaceArchive::get_best(int slot) const
{
    // The pointer refers to the slot's own image: a better sample changes it and dispose ends it.
    return has_best(slot) ? &*m_slots[size_t(slot)].best_image : nullptr;
}

double FaceArchive::get_best_quality(int slot) const
{
    return has_best(slot) ? m_slots[size_t(slot)].best_quality : -1.0;
}

std::vector<std::shared_ptr<const StripFrame>> FaceArchive::get_frames(int slot) const
{
    if (!valid(slot))
        return {};
    auto frames = m_slots[size_t(slot)].frames;
    std::stable_sort(frames.begin(), frames.end(),
        [](const auto& a, const auto& b) { return a->session_time_sec < b->session_time_sec; });
    return frames;
}

int FaceArchive::frame_count(int slot) const { return valid(slot) ? int(m_slots[size_t(slot)].frames.size()) : 0; }

void FaceArchive::dispose()
{
    for (UserSlot& user : m_slots)
        user = UserSlot {};
}

double FaceArchive::score_quality(const Image* image)
{
    if (!image || image->is_empty())
        return 0.0;
    const size_t count = size_t(image->width()) * size_t(image->height());
    // A 256x256 tile has 65536 pixels, so one in 16 is read; below 8192 pixels each one is.
    const size_t stride = std::max<size_t>(1, count / 4096);
    const uint8_t* p = image->data();
    size_t total = 0, covered = 0;
    uint64_t luma_sum = 0;
    for (size_t i = 0; i < count; i += stride) {
        ++total;
        const uint8_t* px = p + i * 4;
        if (px[3] > 128) {
            ++covered;
            luma_sum += (2u * px[0] + 5u * px[1] + px[2]) / 8u;
        }
    }
    if (covered == 0)
        return 0.0;
    const double coverage = double(covered) / double(total);
    const double mean_luma = (double(luma_sum) / double(covered)) / 255.0;
    const double luma_score = (mean_luma < 0.08 || mean_luma > 0.92) ? 0.2 : 1.0;
    // A well-lit tile scores above 0.3 with any sampled coverage, while a very dark or bright one
    // needs about 27% coverage to reach 0.25.
    return 0.7 * coverage + 0.3 * luma_score;
}

std::string FaceArchive::format_utc_iso(double unix_seconds)
{
    // Rounding down keeps the fraction positive before 1970: -0.5 becomes second -1 plus 5000000
    // ticks, printed as 1969-12-31T23:59:59.5000000Z.
    double whole_d = std::floor(unix_seconds);
    int64_t fraction = int64_t(std::llround((unix_seconds - whole_d) * 10000000.0));
    int64_t whole = int64_t(whole_d);
    // Rounding to seven digits can reach a full second, which must carry over or the fraction
    // would print eight digits.
    if (fraction >= 10000000) {
        fraction = 0;
        whole += 1;
    }
    int64_t days = whole / 86400;
    int64_t rest = whole % 86400;
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    int64_t year = 0;
    int month = 0, day = 0;
    civil_from_days(days, year, month, day);
    return strf("%04lld-%02d-%02dT%02d:%02d:%02d.%07lldZ", static_cast<long long>(year), month, day, int(rest / 3600),
        int(rest / 60 % 60), int(rest % 60), static_cast<long long>(fraction));
}

std::string FaceArchive::utc_now_iso()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return format_utc_iso(std::chrono::duration<double>(now).count());
}

} // namespace tlw
