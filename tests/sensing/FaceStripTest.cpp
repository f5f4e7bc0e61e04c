#include "sensing/FaceStrip.h"

#include "runtime/Log.h"
#include "sensing/FaceArchive.h"
#include "sensing/FaceStripReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace tlw;
using namespace tlw::test;
namespace fs = std::filesystem;

namespace {

constexpr Color TOP[3] = { { 200, 40, 40, 255 }, { 40, 200, 40, 255 }, { 40, 40, 200, 255 } };
constexpr Color BOTTOM[3] = { { 120, 20, 20, 255 }, { 20, 120, 20, 255 }, { 20, 20, 120, 255 } };
constexpr int CLEAR_ROWS[3] = { 36, 0, 76 };

// Tile i: its top half TOP[i], its bottom half BOTTOM[i], its lowest CLEAR_ROWS[i] rows transparent.
Image tile(int i)
{
    Image image(256, 256, TOP[i]);
    for (int y = 128; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.set_pixel(x, y, y >= 256 - CLEAR_ROWS[i] ? Color { 0, 0, 0, 0 } : BOTTOM[i]);
    return image;
}

// Any object with a best face and frames serves the writer.
class FixedFaces : public FaceStripSource {
public:
    int slot = 3;
    std::optional<Image> best;
    std::vector<std::shared_ptr<const StripFrame>> frames;

    bool has_best(int s) const override { return s == slot && best.has_value(); }
    const Image* get_best(int s) const override { return has_best(s) ? &*best : nullptr; }
    std::vector<std::shared_ptr<const StripFrame>> get_frames(int s) const override
    {
        return s == slot ? frames : std::vector<std::shared_ptr<const StripFrame>> {};
    }
};

FixedFaces three_frames()
{
    FixedFaces faces;
    const double quality[3] = { 0.9016, 1.0, 0.79219 };
    for (int i = 0; i < 3; ++i)
        faces.frames.push_back(std::make_shared<StripFrame>(
            StripFrame { tile(i), quality[i], "2026-08-11T06:12:3" + std::to_string(i) + ".0000000Z", 2.0 * i }));
    faces.best = tile(1);
    return faces;
}

nlohmann::json read_json(const fs::path& path)
{
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

} // namespace

TEST(FaceStrip, WritesBestFaceAtlasAndManifest)
{
    TempDir root;
    const FixedFaces faces = three_frames();
    const FaceSaveResult r = FaceStrip::save(3, "TESTSESSION_3", &faces, root.path().string(), 7);
    const fs::path profile = root / "UserProfile";
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.frame_count, 3);
    EXPECT_EQ(r.best_path, (profile / "3.png").string());
    EXPECT_EQ(r.strip_path, (profile / "TESTSESSION_3" / "faces_v1.png").string());
    EXPECT_EQ(r.manifest_path, (profile / "TESTSESSION_3" / "faces_v1.json").string());

    auto atlas = Image::load(r.strip_path);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->width(), 256);
    ASSERT_EQ(atlas->height(), 768);
    EXPECT_EQ(atlas->pixel(10, 767), TOP[0]);
    EXPECT_EQ(atlas->pixel(10, 520).a, 0);
    EXPECT_EQ(atlas->pixel(10, 511), TOP[1]);
    EXPECT_EQ(atlas->pixel(10, 256), BOTTOM[1]);
    EXPECT_EQ(atlas->pixel(10, 255), TOP[2]);
    EXPECT_EQ(atlas->pixel(10, 0).a, 0);
    EXPECT_EQ(atlas->cropped(0, 256, 256, 256).flipped(FlipAxis::VERTICAL), tile(1));

    auto best = Image::load(r.best_path);
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, tile(1).flipped(FlipAxis::VERTICAL));

    const nlohmann::json manifest = read_json(r.manifest_path);
    EXPECT_EQ(manifest["version"], "facestrip-2");
    EXPECT_EQ(manifest["activityId"], "TESTSESSION_3");
    EXPECT_EQ(manifest["userIndex"], 3);
    EXPECT_EQ(manifest["tileWidth"], 256);
    EXPECT_EQ(manifest["tileHeight"], 256);
    EXPECT_EQ(manifest["frameCount"], 3);
    EXPECT_EQ(manifest["pixelOrigin"], "bottom-left");
    EXPECT_EQ(manifest["trackId"], 7);
    EXPECT_FALSE(manifest.contains("faceKey"));
    ASSERT_EQ(manifest["frames"].size(), 3u);
    const double quality[3] = { 0.9016, 1.0, 0.79219 };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(manifest["frames"][i]["sessionTimeSec"].get<double>(), 2.0 * double(i));
        EXPECT_DOUBLE_EQ(manifest["frames"][i]["quality"].get<double>(), quality[i]);
        EXPECT_EQ(manifest["frames"][i]["timestampUtc"].get<std::string>().back(), 'Z');
    }
}

TEST(FaceStrip, ManifestIsTwoSpaceIndentedWithSortedKeysAndOptionalTrackId)
{
    const FixedFaces faces = three_frames();
    const std::string text = FaceStrip::build_manifest(0, "E2E_0", faces.frames);
    EXPECT_EQ(text.rfind("{\n  \"activityId\": \"E2E_0\",\n  \"frameCount\": 3,\n  \"frames\": [\n    {\n", 0), 0u) << text;
    EXPECT_EQ(text.find("trackId"), std::string::npos);
    EXPECT_LT(text.find("\"pixelOrigin\""), text.find("\"tileHeight\""));
    EXPECT_NE(FaceStrip::build_manifest(0, "E2E_0", faces.frames, 0).find("\"trackId\": 0"), std::string::npos);
}

TEST(FaceStrip, WritesNothingWithoutABestFaceOrWithAnUnsafeActivityId)
{
    TempDir root;
    const FixedFaces faces = three_frames();
    EXPECT_FALSE(FaceStrip::save(5, "EMPTY_5", &faces, root.path().string()).ok);
    EXPECT_FALSE(FaceStrip::save(3, "x", nullptr, root.path().string()).ok);
    LogCapture log;
    for (const char* id : { "../escape", "", "..", "a/b", "a\\b" }) {
        const FaceSaveResult r = FaceStrip::save(3, id, &faces, root.path().string());
        EXPECT_FALSE(r.ok) << id;
        EXPECT_TRUE(r.best_path.empty()) << id;
    }
    EXPECT_EQ(log.count("[FaceStrip] unsafe activity id rejected"), 5u);
    EXPECT_TRUE(fs::is_empty(root.path())) << "nothing may be written";
}

TEST(FaceStrip, FailedStepsLogAndTellHowFarTheSaveCame)
{
    const FixedFaces faces = three_frames();
    struct Case {
        const char* name;
        const char* blocker; // made under the root before the save
        bool folder_blocker;
        bool ok;
        bool strip;
        const char* warning;
    };
    const Case cases[] = {
        { "profile folder", "UserProfile", false, false, false, "[FaceStrip] cannot create " },
        { "best face file", "UserProfile/3.png", true, false, false, "[FaceStrip] cannot write " },
        { "strip folder", "UserProfile/S_3", false, true, false, "[FaceStrip] cannot create " },
        { "strip image", "UserProfile/S_3/faces_v1.png", true, true, false, "[FaceStrip] cannot write " },
        { "manifest", "UserProfile/S_3/faces_v1.json", true, true, true, "[FaceStrip] cannot write " },
    };
    for (const Case& c : cases) {
        TempDir root;
        const fs::path blocker = root / c.blocker;
        fs::create_directories(blocker.parent_path());
        if (c.folder_blocker)
            fs::create_directories(blocker);
        else
            std::ofstream(blocker) << "in the way";
        LogCapture log;
        const FaceSaveResult r = FaceStrip::save(3, "S_3", &faces, root.path().string());
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_EQ(!r.best_path.empty(), c.ok) << c.name;
        EXPECT_EQ(!r.strip_path.empty(), c.strip) << c.name;
        EXPECT_TRUE(r.manifest_path.empty()) << c.name;
        EXPECT_EQ(r.frame_count, 0) << c.name;
        EXPECT_TRUE(log.contains(std::string(c.warning) + blocker.string())) << c.name;
    }
}

TEST(FaceStrip, OverwritesAnEarlierSaveOfTheSameActivity)
{
    TempDir root;
    FixedFaces faces = three_frames();
    ASSERT_EQ(FaceStrip::save(3, "S_3", &faces, root.path().string()).frame_count, 3);
    faces.frames.resize(1);
    const FaceSaveResult r = FaceStrip::save(3, "S_3", &faces, root.path().string());
    EXPECT_EQ(r.frame_count, 1);
    EXPECT_EQ(read_json(r.manifest_path)["frameCount"], 1);
    EXPECT_EQ(Image::load(r.strip_path)->height(), 256);
    for (const auto& entry : fs::directory_iterator(root / "UserProfile" / "S_3"))
        EXPECT_EQ(entry.path().extension() == ".png" || entry.path().extension() == ".json", true) << entry.path();
}

TEST(FaceStrip, ClearBestFacesRemovesOnlyTheSlotFiles)
{
    TempDir root;
    const fs::path profile = root / "UserProfile";
    fs::create_directories(profile / "keep_0");
    for (const char* name : { "0.png", "3.png", "5.png", "6.png", "keep_0/faces_v1.png", "notes.txt" })
        std::ofstream(profile / name) << "x";
    FaceStrip::clear_best_faces(root.path().string());
    EXPECT_FALSE(fs::exists(profile / "0.png"));
    EXPECT_FALSE(fs::exists(profile / "3.png"));
    EXPECT_FALSE(fs::exists(profile / "5.png"));
    EXPECT_TRUE(fs::exists(profile / "6.png"));
    EXPECT_TRUE(fs::exists(profile / "keep_0/faces_v1.png"));
    EXPECT_TRUE(fs::exists(profile / "notes.txt"));
    FaceStrip::clear_best_faces((root / "missing").string()); // nothing to do, nothing reported
}

TEST(FaceStrip, NormalisesTheRootFolder)
{
    for (const char* root : { "X:/custom/root/_DataBase", "X:/custom/root/_DataBase/", "X:\\custom\\root\\_DataBase",
             "X:\\custom\\root\\_DataBase\\\\", "X:/custom/root/_DataBase//" })
        EXPECT_EQ(FaceStrip::user_profile_dir(root), "X:/custom/root/_DataBase/UserProfile") << root;

    TempDir temp;
    std::string backslashed = temp.path().string() + "\\";
    const FixedFaces faces = three_frames();
    const FaceSaveResult r = FaceStrip::save(3, "abc_0", &faces, backslashed);
    EXPECT_EQ(r.strip_path, temp.path().string() + "/UserProfile/abc_0/faces_v1.png");
}

TEST(FaceStrip, SavesAFaceArchive)
{
    TempDir root;
    FaceArchive archive(6, 60);
    const Image qualities[3] = { tile(0), tile(1), tile(2) };
    for (int i = 0; i < 3; ++i)
        archive.add_sample(0, &qualities[i], 2.0 * i);
    const FaceSaveResult r = FaceStrip::save(0, "E2E_0", &archive, root.path().string());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.frame_count, 3);
    const nlohmann::json manifest = read_json(r.manifest_path);
    EXPECT_FALSE(manifest.contains("trackId"));
    EXPECT_DOUBLE_EQ(manifest["frames"][2]["sessionTimeSec"].get<double>(), 4.0);
}
