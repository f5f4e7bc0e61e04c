#include "sensing/FaceArchive.h"

#include "sensing/FaceCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;

namespace {

// 256x256: the top `rows` rows opaque at `grey`, the rest transparent.
Image rows_tile(int rows, uint8_t grey, int width = 256, int height = 256)
{
    Image tile(width, height, { grey, grey, grey, 0 });
    for (int y = 0; y < rows && y < height; ++y)
        for (int x = 0; x < width; ++x)
            tile.set_pixel(x, y, { grey, grey, grey, 255 });
    return tile;
}

} // namespace

TEST(FaceArchive, ScoreQualityWeighsCoverageAndLuma)
{
    struct Case {
        int rows;
        uint8_t grey;
        double score;
    };
    const Case cases[] = {
        { 128, 128, 0.65 }, { 256, 128, 1.0 }, { 256, 10, 0.76 }, { 256, 250, 0.76 }, { 0, 128, 0.0 },
        { 110, 128, 0.60078 }, { 219, 128, 0.89883 }, { 91, 128, 0.54883 },
        { 3, 10, 0.06820 }, { 33, 10, 0.15023 }, { 73, 10, 0.25961 },
    };
    for (const Case& c : cases) {
        const Image tile = rows_tile(c.rows, c.grey);
        EXPECT_NEAR(FaceArchive::score_quality(&tile), c.score, 5e-6) << c.rows << " rows at " << int(c.grey);
    }
    EXPECT_EQ(FaceArchive::score_quality(nullptr), 0.0);
    const Image empty;
    EXPECT_EQ(FaceArchive::score_quality(&empty), 0.0);
    // Alpha 128 itself is not covered.
    const Image half(256, 256, { 128, 128, 128, 128 });
    EXPECT_EQ(FaceArchive::score_quality(&half), 0.0);
}

TEST(FaceArchive, SpreadIntervalFollowsTheSessionLength)
{
    EXPECT_DOUBLE_EQ(FaceArchive(6, 60).strip_interval_sec(), 3.0);
    EXPECT_DOUBLE_EQ(FaceArchive(6, 120).strip_interval_sec(), 6.0);
    EXPECT_DOUBLE_EQ(FaceArchive(6, 300).strip_interval_sec(), 15.0);
    EXPECT_EQ(FaceArchive(0, 60).max_users(), 1);
}

TEST(FaceArchive, SixtySecondGameFillsSpreadsThenReplacesTheWeakest)
{
    FaceArchive archive(6, 60);
    const Image usual = rows_tile(110, 128);
    for (int i = 0; i < 120; ++i)
        archive.add_sample(2, &usual, i * 0.5);
    ASSERT_EQ(archive.frame_count(2), 20);
    auto frames = archive.get_frames(2);
    std::vector<double> want;
    for (int i = 0; i < 10; ++i)
        want.push_back(i * 1.5);
    for (int i = 0; i < 10; ++i)
        want.push_back(16.5 + i * 3.0);
    for (size_t i = 0; i < 20; ++i)
        EXPECT_DOUBLE_EQ(frames[i]->session_time_sec, want[i]) << i;

    EXPECT_FALSE(archive.add_sample(2, &usual, 55.0).strip);
    const Image weaker = rows_tile(91, 128);
    EXPECT_FALSE(archive.add_sample(2, &weaker, 60.0).strip);
    const Image better = rows_tile(219, 128);
    const FaceSampleResult result = archive.add_sample(2, &better, 60.5);
    EXPECT_TRUE(result.strip);
    EXPECT_TRUE(result.best);

    frames = archive.get_frames(2);
    ASSERT_EQ(frames.size(), 20u);
    int strong = 0;
    for (const auto& frame : frames) {
        strong += std::fabs(frame->quality - 0.89883) < 1e-4;
        EXPECT_NE(frame->timestamp_utc.find('T'), std::string::npos);
        EXPECT_EQ(frame->timestamp_utc.back(), 'Z');
        EXPECT_NE(frame->session_time_sec, 0.0) << "the 0 s frame was the one replaced";
    }
    EXPECT_EQ(strong, 1);
    EXPECT_DOUBLE_EQ(frames.back()->session_time_sec, 60.5);
    EXPECT_NEAR(archive.get_best_quality(2), 0.89883, 1e-4);
    ASSERT_TRUE(archive.get_best(2));
    EXPECT_EQ(*archive.get_best(2), better);
    EXPECT_EQ(archive.frame_count(0), 0) << "slots are independent";
    EXPECT_FALSE(archive.has_best(0));
}

TEST(FaceArchive, GatesOnOneSlot)
{
    FaceArchive archive(6, 60);
    struct Step {
        double t;
        int rows;
        uint8_t grey;
        bool best;
        bool strip;
    };
    // Scores: 3 rows grey 10 = 0.068, 33 rows = 0.150, 110 rows grey 128 = 0.60, 73 rows grey 10 = 0.260.
    std::vector<Step> steps = { { 0.0, 3, 10, true, false }, { 1.6, 33, 10, true, true }, { 2.0, 110, 128, true, false } };
    for (int i = 0; i < 9; ++i)
        steps.push_back({ 4.0 + 2.0 * i, 110, 128, false, true });
    steps.push_back({ 24.0, 33, 10, false, false });
    steps.push_back({ 27.0, 73, 10, false, true });
    steps.push_back({ 28.0, 110, 128, false, false });
    for (const Step& s : steps) {
        const Image tile = rows_tile(s.rows, s.grey);
        const FaceSampleResult r = archive.add_sample(1, &tile, s.t);
        EXPECT_EQ(r.best, s.best) << "at " << s.t;
        EXPECT_EQ(r.strip, s.strip) << "at " << s.t;
        EXPECT_NEAR(r.quality, FaceArchive::score_quality(&tile), 1e-12);
    }
    EXPECT_EQ(archive.frame_count(1), 11);
    EXPECT_NEAR(archive.get_best_quality(1), 0.60078, 1e-4);
}

TEST(FaceArchive, RefusesBadTilesAndSlots)
{
    FaceArchive archive(6, 60);
    const Image wide = rows_tile(100, 128, 300, 100);
    const Image tiny = rows_tile(10, 128, 10, 10);
    const Image good = rows_tile(256, 128);
    for (const auto& [name, tile, slot] : { std::tuple { "aspect 3.0", &wide, 0 }, std::tuple { "10x10", &tiny, 0 },
             std::tuple { "no tile", static_cast<const Image*>(nullptr), 0 }, std::tuple { "slot 6", &good, 6 },
             std::tuple { "slot -1", &good, -1 } }) {
        const FaceSampleResult r = archive.add_sample(slot, tile, 0.0);
        EXPECT_FALSE(r.best) << name;
        EXPECT_FALSE(r.strip) << name;
        EXPECT_EQ(r.quality, 0.0) << name;
    }
    EXPECT_FALSE(archive.has_best(0));
    EXPECT_EQ(archive.frame_count(0), 0);
    EXPECT_EQ(archive.get_best(6), nullptr);
    EXPECT_EQ(archive.get_best_quality(-1), -1.0);
    EXPECT_TRUE(archive.get_frames(9).empty());
}

TEST(FaceArchive, StoresOtherSizesAsFullTilesAndDisposeForgets)
{
    FaceArchive archive(2, 60);
    const Image small = rows_tile(32, 128, 64, 64);
    const FaceSampleResult r = archive.add_sample(0, &small, 0.0);
    ASSERT_TRUE(r.best);
    ASSERT_TRUE(r.strip);
    EXPECT_EQ(archive.get_best(0)->width(), 256);
    EXPECT_EQ(archive.get_frames(0)[0]->image.height(), 256);
    archive.dispose();
    EXPECT_FALSE(archive.has_best(0));
    EXPECT_EQ(archive.get_best_quality(0), -1.0);
    EXPECT_EQ(archive.frame_count(0), 0);
    EXPECT_EQ(archive.max_users(), 2);
    // After dispose the interval gate starts afresh.
    EXPECT_TRUE(archive.add_sample(0, &small, 0.1).strip);
}

TEST(FaceArchive, FormatsUnixSecondsAsUtcText)
{
    EXPECT_EQ(FaceArchive::format_utc_iso(0.0), "1970-01-01T00:00:00.0000000Z");
    EXPECT_EQ(FaceArchive::format_utc_iso(1786428754.5), "2026-08-11T06:12:34.5000000Z");
    EXPECT_EQ(FaceArchive::format_utc_iso(951782400.25), "2000-02-29T00:00:00.2500000Z");
    // A fraction that rounds to a whole second carries into the next one.
    EXPECT_EQ(FaceArchive::format_utc_iso(59.99999999), "1970-01-01T00:01:00.0000000Z");
    EXPECT_EQ(FaceArchive::format_utc_iso(86399.99999999), "1970-01-02T00:00:00.0000000Z");
    const std::string now = FaceArchive::utc_now_iso();
    EXPECT_EQ(now.size(), 28u);
    EXPECT_EQ(now[10], 'T');
    EXPECT_EQ(now.back(), 'Z');
}

TEST(FaceArchive, AcceptsTilesCutByFaceCapture)
{
    Image frame(640, 480, { 26, 51, 204, 0 });
    for (int y = 150; y <= 250; ++y)
        for (int x = 270; x <= 370; ++x)
            if ((x - 320) * (x - 320) + (y - 200) * (y - 200) <= 2500)
                frame.set_pixel(x, y, { 230, 180, 150, 255 });
    auto tile = FaceCapture::make_tile(&frame, { 320, 200 }, { 320, 260 }, { 250, 120, 140, 360 }, true);
    ASSERT_TRUE(tile);
    const double q = FaceArchive::score_quality(&*tile);
    EXPECT_GT(q, 0.4);
    EXPECT_LT(q, 0.62);
}
