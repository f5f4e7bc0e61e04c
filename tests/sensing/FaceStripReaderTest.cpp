#include "sensing/FaceStripReader.h"

#include "runtime/App.h"
#include "sensing/FaceStrip.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;

namespace {

constexpr Color TOP[3] = { { 200, 40, 40, 255 }, { 40, 200, 40, 255 }, { 40, 40, 200, 255 } };
constexpr Color BOTTOM[3] = { { 120, 20, 20, 255 }, { 20, 120, 20, 255 }, { 20, 20, 120, 255 } };

Image tile(int i, int clear_rows = 0)
{
    Image image(256, 256, TOP[i]);
    for (int y = 128; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.set_pixel(x, y, y >= 256 - clear_rows ? Color { 0, 0, 0, 0 } : BOTTOM[i]);
    return image;
}

class FixedFaces : public FaceStripSource {
public:
    std::optional<Image> best;
    std::vector<std::shared_ptr<const StripFrame>> frames;
    bool has_best(int) const override { return best.has_value(); }
    const Image* get_best(int) const override { return best ? &*best : nullptr; }
    std::vector<std::shared_ptr<const StripFrame>> get_frames(int) const override { return frames; }
};

FixedFaces faces_of(const std::vector<double>& qualities)
{
    FixedFaces faces;
    for (size_t i = 0; i < qualities.size(); ++i)
        faces.frames.push_back(std::make_shared<StripFrame>(StripFrame { tile(int(i % 3), i == 2 ? 76 : i == 0 ? 36 : 0),
            qualities[i], "2026-08-11T06:12:34.5678901Z", 2.0 * double(i) }));
    faces.best = tile(1);
    return faces;
}

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

} // namespace

TEST(FaceStripReader, ReadsAWrittenStripBestFirstAndUpright)
{
    TempDir root;
    const FixedFaces faces = faces_of({ 0.9016, 1.0, 0.79219 });
    ASSERT_EQ(FaceStrip::save(3, "TESTSESSION_3", &faces, root.path().string(), 7).frame_count, 3);
    const std::string folder = (root / "UserProfile" / "TESTSESSION_3").string();

    const auto entries = FaceStripReader::load_faces(folder);
    ASSERT_EQ(entries.size(), 3u);
    const double quality[3] = { 1.0, 0.9016, 0.79219 };
    const int index[3] = { 1, 0, 2 };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(entries[i].quality, quality[i]);
        EXPECT_EQ(entries[i].index, index[i]);
        EXPECT_DOUBLE_EQ(entries[i].session_time_sec, 2.0 * index[i]);
        EXPECT_EQ(entries[i].timestamp_utc, "2026-08-11T06:12:34.5678901Z");
        EXPECT_EQ(entries[i].image, faces.frames[size_t(index[i])]->image) << "upright, transparency kept";
        EXPECT_EQ(entries[i].texture, nullptr) << "no canvas, no texture";
    }
    EXPECT_EQ(entries[2].image.pixel(5, 250).a, 0);

    const auto top = FaceStripReader::top_faces(folder, 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_DOUBLE_EQ(top[0].quality, 1.0);
    EXPECT_DOUBLE_EQ(top[1].quality, 0.9016);
    EXPECT_EQ(FaceStripReader::top_faces(folder, 10).size(), 3u);

    auto best = FaceStripReader::load_best_image((root / "UserProfile").string() + "/", 3);
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, tile(1));
    EXPECT_FALSE(FaceStripReader::load_best_image((root / "UserProfile").string(), 4));
}

TEST(FaceStripReader, MakesTexturesWithACanvas)
{
    AppHarness harness;
    TempDir root;
    const FixedFaces faces = faces_of({ 0.4, 0.9 });
    ASSERT_TRUE(FaceStrip::save(0, "T_0", &faces, root.path().string()).ok);
    const auto top = FaceStripReader::top_faces((root / "UserProfile/T_0").string(), 3, harness.app().canvas());
    ASSERT_EQ(top.size(), 2u);
    ASSERT_NE(top[0].texture, nullptr);
    EXPECT_EQ(top[0].texture->width(), 256);
    auto best = FaceStripReader::load_best((root / "UserProfile").string(), 0, *harness.app().canvas());
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->height(), 256);
    EXPECT_EQ(FaceStripReader::load_best((root / "UserProfile").string(), 1, *harness.app().canvas()), nullptr);
}

TEST(FaceStripReader, ReadsALegacyStripAndIgnoresUnknownKeys)
{
    TempDir dir;
    Image atlas(256, 512);
    const Color rows[4] = { BOTTOM[1], TOP[1], BOTTOM[0], TOP[0] }; // 128-row bands from the top
    for (int band = 0; band < 4; ++band)
        for (int y = band * 128; y < band * 128 + 128; ++y)
            for (int x = 0; x < 256; ++x)
                atlas.set_pixel(x, y, rows[band]);
    ASSERT_TRUE(atlas.save_png((dir / "faces_v1.png").string()));
    write_text(dir / "faces_v1.json", R"({"faceKey": null, "frames": [
        {"quality": 0.4, "sessionTimeSec": 3.0, "timestampUtc": "2026-08-11T06:12:34.5678901Z", "extra": 1},
        {"sessionTimeSec": 6.5, "quality": 0.8, "timestampUtc": "2026-08-11T06:12:38.0000000Z"}],
        "frameCount": 2, "tileHeight": 256, "version": "facestrip-1"})");
    const auto entries = FaceStripReader::load_faces(dir.path().string());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_DOUBLE_EQ(entries[0].quality, 0.8);
    EXPECT_EQ(entries[0].index, 1);
    EXPECT_DOUBLE_EQ(entries[0].session_time_sec, 6.5);
    EXPECT_DOUBLE_EQ(entries[1].session_time_sec, 3.0);
    EXPECT_EQ(entries[1].timestamp_utc, "2026-08-11T06:12:34.5678901Z");
    for (int i = 0; i < 2; ++i) {
        const int frame = entries[size_t(i)].index;
        EXPECT_EQ(entries[size_t(i)].image.pixel(9, 10), TOP[frame]) << "upright";
        EXPECT_EQ(entries[size_t(i)].image.pixel(9, 200), BOTTOM[frame]) << "upright";
    }
}

TEST(FaceStripReader, FallsBackToDefaultsWithoutAUsableManifest)
{
    TempDir root;
    const FixedFaces faces = faces_of({ 0.9016, 1.0, 0.79219 });
    const FaceSaveResult saved = FaceStrip::save(3, "S_3", &faces, root.path().string());
    ASSERT_EQ(saved.frame_count, 3);
    struct Case {
        const char* name;
        const char* manifest; // null: no manifest file
        std::vector<double> quality;
        std::vector<double> times;
    };
    const Case cases[] = {
        { "no manifest", nullptr, { 0.5, 0.5, 0.5 }, { 0, 1, 2 } },
        { "not JSON", "{ truncated", { 0.5, 0.5, 0.5 }, { 0, 1, 2 } },
        { "not an object", "[1, 2]", { 0.5, 0.5, 0.5 }, { 0, 1, 2 } },
        { "frames shorter than the count", R"({"frames": [{"quality": 0.7, "sessionTimeSec": 9}]})", { 0.7, 0.5, 0.5 }, { 9, 1, 2 } },
        { "frame count cuts", R"({"frameCount": 2})", { 0.5, 0.5 }, { 0, 1 } },
        { "frames not objects", R"({"frames": [1, "x", null]})", { 0.5, 0.5, 0.5 }, { 0, 1, 2 } },
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::copy_file(saved.strip_path, dir / "faces_v1.png");
        if (c.manifest)
            write_text(dir / "faces_v1.json", c.manifest);
        const auto entries = FaceStripReader::load_faces(dir.path().string());
        ASSERT_EQ(entries.size(), c.quality.size()) << c.name;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_DOUBLE_EQ(entries[i].quality, c.quality[i]) << c.name;
            EXPECT_DOUBLE_EQ(entries[i].session_time_sec, c.times[i]) << c.name;
            EXPECT_EQ(entries[i].index, int(i)) << c.name << ": equal qualities keep band order";
            EXPECT_EQ(entries[i].timestamp_utc, "") << c.name;
        }
    }
}

TEST(FaceStripReader, MissingOrBrokenStripGivesNothing)
{
    TempDir dir;
    EXPECT_TRUE(FaceStripReader::load_faces((dir / "missing").string()).empty());
    write_text(dir / "faces_v1.png", "not a png");
    EXPECT_TRUE(FaceStripReader::load_faces(dir.path().string()).empty());
    EXPECT_TRUE(FaceStripReader::load_manifest(dir.path().string()).empty());
    write_text(dir / "0.png", "not a png");
    EXPECT_FALSE(FaceStripReader::load_best_image(dir.path().string(), 0));
}

TEST(FaceStripReader, ArchiveOrderIsKeptAndQualitySortsTheEntries)
{
    TempDir root;
    const FixedFaces faces = faces_of({ 0.4, 0.9, 0.6 });
    ASSERT_TRUE(FaceStrip::save(1, "Q_1", &faces, root.path().string()).ok);
    const auto entries = FaceStripReader::load_faces((root / "UserProfile/Q_1").string());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_DOUBLE_EQ(entries[0].quality, 0.9);
    EXPECT_EQ(entries[0].index, 1);
    EXPECT_DOUBLE_EQ(entries[2].quality, 0.4);
}
