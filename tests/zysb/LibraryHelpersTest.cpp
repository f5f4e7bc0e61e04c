// Library helpers best checked on their own: file names from
// activity keys, framing zones, the statistics counters, malformed replay
// rows and the loader.
#include "tests/zysb/ReplayFixture.h"
#include "zysb/CoreStats.h"
#include "zysb/FramingTracker.h"
#include "zysb/SafeFileName.h"
#include "zysb/SkeletonCsv.h"
#include "zysb/ZysbLog.h"

#include <fstream>

namespace tlw::test {
namespace {

using namespace zysb;

TEST(SafeFileNameTest, KeysBecomeNamesThatStayInTheirFolder)
{
    struct Case {
        std::string key;
        std::string name;
    };
    const Case cases[] = {
        { "dev123456_03Lantern_20250101T101500", "dev123456_03Lantern_20250101T101500" },
        { "../../etc/passwd", "_._.__etc_passwd" },
        { "a/b\\c:d", "a_b_c_d" },
        { "..", "_." },
        { ".hidden", "_hidden" },
        { "x..y", "x._y" },
        { "", "recording" },
        { "練習 1", "_______1" },
        { std::string(300, 'k'), std::string(120, 'k') },
    };
    for (const Case& c : cases) {
        std::string name = SafeFileName::from_key(c.key);
        EXPECT_EQ(name, c.name) << c.key;
        EXPECT_EQ(name.find(".."), std::string::npos);
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
}

// A standing person whose body centre is at cx, feet at foot_y and head at
// head_y (normalised, y up).
std::array<Vec2, JOINT_COUNT> person_at(float cx, float foot_y, float head_y)
{
    std::array<Vec2, JOINT_COUNT> screen;
    for (int j = 0; j < JOINT_COUNT; ++j)
        screen[size_t(j)] = Vec2 { cx, (foot_y + head_y) * 0.5f };
    for (int j : { 14, 15, 18, 19 })
        screen[size_t(j)].y = foot_y;
    screen[3].y = head_y;
    return screen;
}

TEST(FramingTrackerTest, ZonesFollowWhereThePersonStands)
{
    struct Case {
        float cx, foot_y, head_y;
        const char* zone;
    };
    const Case cases[] = {
        { 0.5f, 0.1f, 0.82f, "ok" },
        { 0.25f, 0.1f, 0.82f, "left" },
        { 0.75f, 0.1f, 0.82f, "right" },
        { 0.5f, 0.05f, 1.0f, "too_close" },
        { 0.5f, -0.1f, 0.8f, "too_close" },
        { 0.5f, 0.3f, 0.6f, "too_far" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramingTracker::zone_of(person_at(c.cx, c.foot_y, c.head_y)), c.zone) << c.zone;
}

TEST(FramingTrackerTest, PromptFollowsAZoneOnlyAfterItHeldHalfASecond)
{
    FramingTracker framing;
    auto left = person_at(0.2f, 0.1f, 0.82f);
    auto ok = person_at(0.5f, 0.1f, 0.82f);
    EXPECT_EQ(framing.record()["zone_name"], "none");
    for (int i = 0; i < 10; ++i)
        framing.update(&left, 0.1);
    EXPECT_EQ(framing.record()["zone_name"], "left");
    EXPECT_EQ(framing.record()["prompt_name"], "left");
    int seq = framing.record()["prompt_seq"];
    framing.update(&ok, 0.1);
    framing.update(&ok, 0.1);
    EXPECT_EQ(framing.record()["prompt_name"], "left") << "a passing zone does not prompt";
    for (int i = 0; i < 6; ++i)
        framing.update(&ok, 0.1);
    EXPECT_EQ(framing.record()["prompt_name"], "ok");
    EXPECT_EQ(framing.record()["prompt_seq"], seq + 1);
    framing.update(nullptr, 0.1);
    EXPECT_EQ(framing.record()["zone_name"], "none");
    EXPECT_DOUBLE_EQ(framing.record()["target_height"].get<double>(), 0.72);
}

TEST(CoreStatsTest, CountsPeopleEnteringLeavingAndJumping)
{
    CoreStats stats;
    stats.track_people({ { 1, Vec2 { 0.5f, 0.5f } } }, true);
    stats.track_people({ { 1, Vec2 { 0.52f, 0.5f } }, { 2, Vec2 { 0.2f, 0.5f } } }, true);
    stats.track_people({ { 1, Vec2 { 0.9f, 0.5f } } }, true);  // 1 jumps, 2 leaves
    stats.track_people({ { 1, Vec2 { 0.1f, 0.5f } } }, false); // the replay wrapped
    stats.track_people({}, true);
    Record r = stats.to_record(CaptureFacts {});
    EXPECT_EQ(r["user_in"], 2);
    EXPECT_EQ(r["user_out"], 2);
    EXPECT_EQ(r["teleports"], 1);
    EXPECT_EQ(r["inference_empty"], 1);
    EXPECT_EQ(r["det_hist"], (std::vector<int> { 1, 3, 1 }));
    EXPECT_EQ(r["capture_to_publish_ms"], -1.0) << "not measured yet";
    EXPECT_TRUE(stats.is_new(7));
}

class ReplayRowsTest : public ReplayFixture { };

std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST_F(ReplayRowsTest, MalformedRowsAreSkippedCountedAndNoted)
{
    std::string folder = write_replay("rows", ReplayPlan { .frames = 4 });
    {
        std::ofstream people(folder + "/people.csv", std::ios::app);
        people << "3,0,5,2,0.5\n";                            // truncated
        people << "99" << repeat(",0", 153) << "\n";      // frame beyond the replay
        people << "1,9" << repeat(",0", 152) << "\n";     // slot beyond 8
        people << "1,1,x" << repeat(",0", 151) << "\n";   // not a number
        people << "\n   \r\n";                                 // blank lines are no rows
        people << "2,1,7,2" << repeat(",0.5", 150) << "\r\n"; // a good row ending in CR
    }
    std::string error;
    auto replay = ReplayFolder::load(folder, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->malformed_rows(), 4);
    EXPECT_EQ(replay->people(2).size(), 2u);
    EXPECT_EQ(replay->people(2)[1].person_id, 7);
    EXPECT_TRUE(replay->people(-1).empty());
    EXPECT_TRUE(replay->people(4).empty());

    auto core = make_core(folder);
    ASSERT_TRUE(core->start(2, 640, 480, 30, true, "mediapipe"));
    EXPECT_NE(core->last_error().find("4 malformed rows skipped"), std::string::npos) << core->last_error();
}

TEST_F(ReplayRowsTest, AFieldThatIsNotFiniteMakesTheRowUnusable)
{
    for (const char* word : { "nan", "inf", "-inf", "NaN", "infinity", "1e999", "1e300" }) {
        SCOPED_TRACE(word);
        std::string folder = write_replay(std::string("finite_") + (word[0] == '-' ? "minus" : word), ReplayPlan { .frames = 4 });
        {
            std::ofstream people(folder + "/people.csv", std::ios::app);
            people << "2,1,7,2," << word << repeat(",0.5", 149) << "\n";   // a screen joint
            people << "2,2,8,2" << repeat(",0.5", 149) << "," << word << "\n"; // the last confidence
        }
        std::string error;
        auto replay = ReplayFolder::load(folder, error);
        ASSERT_TRUE(replay) << error;
        EXPECT_EQ(replay->malformed_rows(), 2);
        EXPECT_EQ(replay->people(2).size(), 1u) << "only the row the folder wrote";
    }
}

TEST_F(ReplayRowsTest, MissingOrWrongSizedFramesAreNoColour)
{
    ReplayPlan plan { .frames = 3, .colour = true };
    std::string folder = write_replay("frames", plan);
    std::filesystem::remove(folder + "/color/000001.png");
    std::ofstream(folder + "/color/000002.png") << "not a picture";
    std::string error;
    auto replay = ReplayFolder::load(folder, error);
    ASSERT_TRUE(replay) << error;
    Image image;
    EXPECT_TRUE(replay->load_color(0, image, error)) << error;
    EXPECT_EQ(image.width, 64);
    EXPECT_FALSE(replay->load_color(1, image, error));
    EXPECT_FALSE(replay->load_color(2, image, error));
    EXPECT_NE(error.find("cannot decode"), std::string::npos) << error;
}

TEST_F(ReplayRowsTest, JpegColourFramesReadBackOpaqueAndClose)
{
    std::string folder = write_replay("jpeg", ReplayPlan { .frames = 2 });
    ReplayManifest manifest;
    manifest.color = "color";
    Image flat { 32, 16, std::vector<uint8_t>(32 * 16 * 4) };
    for (size_t i = 0; i < flat.rgba.size(); i += 4) {
        flat.rgba[i] = 200, flat.rgba[i + 1] = 100, flat.rgba[i + 2] = 40, flat.rgba[i + 3] = 0;
    }
    std::string error;
    ASSERT_TRUE(ReplayFolderWriter::write_color_jpeg(folder, manifest, 1, flat, 90, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder + "/color/000001.jpg.tmp"));
    EXPECT_FALSE(ReplayFolderWriter::write_color_jpeg(folder, manifest, 0, Image {}, 90, error));
    // The reader finds the JPEG once the manifest names the colour folder.
    std::vector<std::vector<ReplayPerson>> people(2);
    manifest.width = 32;
    manifest.height = 16;
    manifest.fps = 30;
    ASSERT_TRUE(ReplayFolderWriter::write(folder, manifest, people, error)) << error;
    auto replay = ReplayFolder::load(folder, error);
    ASSERT_TRUE(replay) << error;
    Image image;
    ASSERT_TRUE(replay->load_color(1, image, error)) << error;
    ASSERT_EQ(image.width, 32);
    EXPECT_NEAR(image.rgba[0], 200, 4);
    EXPECT_NEAR(image.rgba[1], 100, 4);
    EXPECT_NEAR(image.rgba[2], 40, 4);
    EXPECT_EQ(image.rgba[3], 255) << "a JPEG carries no alpha";
}

TEST(SkeletonCsvTest, LinesWithAFieldThatIsNotAFiniteNumberAreSkipped)
{
    TempDir folder;
    const std::string path = (folder.path() / "rec.csv").string();
    SkeletonFrame frame;
    frame.world[3] = { 0.1f, 1.6f, 2.0f };
    std::string bad_nan = SkeletonCsv::row(frame);
    bad_nan.replace(bad_nan.find("1.600"), 5, "nan");
    std::string bad_inf = SkeletonCsv::row(frame);
    bad_inf.replace(bad_inf.find("1.600"), 5, "inf");
    frame.time = 0.5;
    std::ofstream(path) << SkeletonCsv::header_line() << "\n"
                        << bad_nan << "\n"
                        << SkeletonCsv::row(frame) << "\n"
                        << bad_inf << "\n";
    std::string error;
    auto frames = SkeletonCsv::read(path, error);
    ASSERT_TRUE(frames.has_value()) << error;
    ASSERT_EQ(frames->size(), 1u);
    EXPECT_DOUBLE_EQ(frames->front().time, 0.5);
    EXPECT_FLOAT_EQ(frames->front().world[3].y, 1.6f);
}

TEST(SkeletonCsvTest, ALineOfTooFewFieldsIsSkippedWhateverItsLineBreak)
{
    // 75 fields and a trailing comma: the next line's time must not be
    // taken as the last z.
    SkeletonFrame frame;
    frame.time = 0.25;
    std::string full = SkeletonCsv::row(frame);
    std::string short_row = full.substr(0, full.rfind(',') + 1);
    for (const char* line_break : { "\n", "\r\n" }) {
        SCOPED_TRACE(line_break[0] == '\r' ? "CRLF" : "LF");
        TempDir folder;
        const std::string path = (folder.path() / "rec.csv").string();
        std::ofstream(path, std::ios::binary) << SkeletonCsv::header_line() << line_break << short_row << line_break
                                              << full << line_break << short_row << line_break;
        std::string error;
        auto frames = SkeletonCsv::read(path, error);
        ASSERT_TRUE(frames.has_value()) << error;
        ASSERT_EQ(frames->size(), 1u);
        EXPECT_DOUBLE_EQ(frames->front().time, 0.25);
    }
}

TEST(ZysbLogTest, LinesBeginWithTheirTagAndAWarningSaysSoAtTheEnd)
{
    ZysbLog::set_quiet(false);
    testing::internal::CaptureStderr();
    ZysbLog::info("[ZytSensorCore] started %d", 30);
    ZysbLog::warn("[ZytSensorCore] %s", "no replay folder");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ZytSensorCore] started 30\n[ZytSensorCore] no replay folder (warning)\n");
}

TEST(LoaderTest, NoLibraryMeansNoFactory)
{
    TempDir empty;
    std::string error;
    EXPECT_FALSE(zysb::ZysbLoader::load(empty.path().string(), &error));
    EXPECT_NE(error.find("no sensing library"), std::string::npos) << error;
    std::ofstream(empty / zysb::ZysbLoader::library_file_name()) << "not a library";
    EXPECT_FALSE(zysb::ZysbLoader::load(empty.path().string(), &error));
    EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
}

TEST(LoaderTest, TheLibraryMakesEveryClassByName)
{
    auto factory = zysb::ZysbLoader::load(executable_folder());
    ASSERT_TRUE(factory);
    for (const char* name : { "ZytSensorCore", "ZysbZytSensor", "ZysbCanonicalSensor", "ZysbSensor", "ZyibReader",
             "ZytReplay", "ZysbZytWriter", "ZysbCanonicalWriter", "ZysbSensorWriter", "ZyibWriter" }) {
        auto object = factory->make<zysb::ZysbObject>(name);
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(object->class_name(), name);
    }
    EXPECT_FALSE(factory->has_class("NoSuchClass"));
    EXPECT_FALSE(factory->make<zysb::ZyibReader>("ZysbZytSensor")) << "a class of another interface";
}

} // namespace
} // namespace tlw::test
