// The in-process core through the real library: replay folders played into
// the zyt channel, colour plane modes, recordings, restarts.
#include "tests/support/FileText.h"
#include "tests/zysb/ReplayFixture.h"

#include <lzma.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace tlw::test {
namespace {

using namespace zysb;

// The bytes an LZMA-alone file holds, through liblzma's own decoder; nothing
// when it is not such a file.
std::optional<std::string> lzma_alone_decode(const std::string& packed)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    // UINT64_MAX lifts the decoder's memory limit, so a large dictionary cannot make the decoding
    // fail.
    if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
        return std::nullopt;
    std::string out;
    uint8_t buffer[4096];
    stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    lzma_ret result = LZMA_OK;
    // All input is handed over at the start, so each turn only drains up to 4096 bytes of output.
    // Input that is cut short does not loop forever: liblzma reports an error once it can make no
    // more progress.
    while (result == LZMA_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = lzma_code(&stream, LZMA_FINISH);
        out.append(reinterpret_cast<char*>(buffer), sizeof buffer - stream.avail_out);
    }
    lzma_end(&stream);
    // Only a stream that reached its end counts; output gathered from a damaged or shortened file
    // is dropped.
    if (result != LZMA_STREAM_END)
        return std::nullopt;
    return out;
}

// Pairs a core playing a folder with a reader of the channel it writes. The core publishes while
// the test runs on, so checks wait with a time limit and do not expect a result at once.
// open_reader belongs after a successful start, since a core that failed to start writes no
// channel.
class SensorCoreTest : public ReplayFixture {
protected:
    ObjectPtr<ZysbZytSensor> open_reader()
    {
        auto reader = make<ZysbZytSensor>("ZysbZytSensor", false);
        // Opening is retried for up to 5 s. If it never succeeds the test is marked failed, yet
        // the reader is still returned.
        EXPECT_TRUE(eventually([&] { return reader->open(""); }, 5.0));
        return reader;
    }

    // Polls until a frame satisfies `check`.
    static bool frame_where(ZysbZytSensor& reader, const std::function<bool()>& check, double seconds = 5.0)
    {
        // The check runs only after a poll that returned true, so it is not applied to a reader
        // that has taken nothing in. Running out of time gives false.
        return eventually([&] { return reader.poll() && check(); }, seconds);
    }
};

TEST_F(SensorCoreTest, StartWithoutReplayFolderFailsForWantOfAPoseModel)
{
    auto core = make_core("");
    ASSERT_TRUE(core);
    EXPECT_FALSE(core->start(1, 640, 480, 30, true, "mediapipe"));
    EXPECT_NE(core->last_error().find("live camera tracking needs a pose model this build does not include"),
        std::string::npos)
        << core->last_error();
    auto reader = make<ZysbZytSensor>("ZysbZytSensor", false);
    EXPECT_FALSE(reader->open("")) << "a core that failed writes no channel";
}

// Each folder must be refused by start, and last_error must contain the words given for it, so a
// refusal for some other reason fails the test too.
TEST_F(SensorCoreTest, UnplayableFoldersFailWithTheReason)
{
    struct Case {
        const char* manifest; // nullptr: no manifest at all
        const char* reason;
    };
    // Values such as 1e30 do not fit an int, and converting them is undefined in C++, so the
    // limits have to be applied before any conversion. The last rows concern paths: those leading
    // out of the folder, and a file it does not hold.
    const Case cases[] = {
        { nullptr, "no manifest.json" },
        { "{ not json", "not a JSON object" },
        { R"({"width": 64, "height": 48, "fps": 30})", "needs width, height, fps and frames" },
        { R"({"width": 64, "height": 48, "fps": 0, "frames": 3})", "fps must lie" },
        { R"({"width": 4000, "height": 48, "fps": 30, "frames": 3})", "frame size" },
        // Numbers far beyond an int, or a rate no camera gives.
        { R"({"width": 1e30, "height": 48, "fps": 30, "frames": 3})", "frame size" },
        { R"({"width": 64, "height": -1e30, "fps": 30, "frames": 3})", "frame size" },
        { R"({"width": 64, "height": 48, "fps": 30, "frames": 1e12})", "frames in 1 to 1000000" },
        { R"({"width": 64, "height": 48, "fps": 1e-300, "frames": 3})", "fps must lie in 1 to 240" },
        { R"({"width": 64, "height": 48, "fps": 0.5, "frames": 3})", "fps must lie" },
        { R"({"width": 64, "height": 48, "fps": 1e300, "frames": 3})", "fps must lie" },
        { R"({"width": 64, "height": 48, "fps": 30, "frames": 3, "people": "../people.csv"})", "outside its folder" },
        { R"({"width": 64, "height": 48, "fps": 30, "frames": 3, "color": "/tmp"})", "outside its folder" },
        { R"({"width": 64, "height": 48, "fps": 30, "frames": 3, "people": "missing.csv"})", "has no missing.csv" },
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder of its own for each case, bad0 to bad13, keeps one case's manifest from being
        // read by the next.
        std::string folder = (m_temp / ("bad" + std::to_string(n++))).string();
        std::filesystem::create_directories(folder);
        if (c.manifest)
            std::ofstream(folder + "/manifest.json") << c.manifest;
        auto core = make_core(folder);
        EXPECT_FALSE(core->start(1, 640, 480, 30, true, "mediapipe"));
        EXPECT_NE(core->last_error().find(c.reason), std::string::npos) << core->last_error();
    }
}

TEST_F(SensorCoreTest, PlaysTheFolderIntoTheZytChannel)
{
    std::string folder = write_replay("two", ReplayPlan { .people = 2 });
    auto core = make_core(folder);
    ASSERT_TRUE(core->start(2, 640, 480, 30, true, "mediapipe")) << core->last_error();
    EXPECT_EQ(core->last_error(), "");
    auto reader = open_reader();
    EXPECT_EQ(reader->max_users(), 2);
    EXPECT_TRUE(eventually([&] { return reader->is_live(); }));
    // Both people must be there before the lines below read slots 0 and 1, hence the ASSERT.
    ASSERT_TRUE(frame_where(*reader, [&] { return reader->user_count() == 2; }));
    EXPECT_EQ(reader->get_person_id(0), 100);
    EXPECT_EQ(reader->get_person_id(1), 101);
    // Slot 2 lies beyond the two players, and is answered with -1.
    EXPECT_EQ(reader->get_person_id(2), -1);
    EXPECT_EQ(reader->sensor_type(), SENSOR_TYPE_CAMERA_REPLAY);
    // Slot 1 stands at 0.3 + 0.3 = 0.6. Frame 0 serves for whichever frame was read, because the
    // screen joints do not change between frames.
    auto expected = replay_person(1, 0, 0.6f);
    auto screen = reader->get_screen(1);
    ASSERT_EQ(screen.size(), size_t(JOINT_COUNT));
    EXPECT_NEAR(screen[5].x, expected.screen[5].x, 1e-4);
    EXPECT_NEAR(reader->get_head_viewport(1).y, expected.screen[3].y, 1e-4);
    EXPECT_GT(reader->get_crop_rect(1).w, 0.0f);
    EXPECT_EQ(reader->get_world(1).size(), size_t(JOINT_COUNT));

    Record stats = core->stats();
    for (const char* key : { "frames_captured", "frames_published", "events_emitted", "fps_range_lo", "fps_range_hi",
             "matting_active", "matte_failures", "inference_empty", "user_in", "user_out", "teleports",
             "capture_to_publish_ms", "cap_w", "cap_h", "camera_id", "hfov_deg", "pose_ms", "pose_n", "matte_ms",
             "matte_n", "loop_ms", "loop_n", "det_hist", "mq_limb", "mq_leak", "mq_soft", "mq_flicker",
             "mq_samples" })
        EXPECT_TRUE(stats.contains(key)) << key;
    EXPECT_GT(stats["frames_captured"].get<int>(), 0);
    EXPECT_EQ(stats["camera_id"], "replay:" + folder);
    // The capture size is the folder's own width of 64, not the 640 passed to start.
    EXPECT_EQ(stats["cap_w"], 64);
    EXPECT_EQ(stats["fps_range_hi"], 30);
    // The folder loops after 20 frames, about 0.67 s, and a new round must not count the same two
    // people as entering again.
    EXPECT_EQ(stats["user_in"], 2);
    // Two people are in every frame, so the entry at index 2 must have been counted up at least
    // once.
    EXPECT_GE(stats["det_hist"][2].get<int>(), 1);
    Record framing = core->framing();
    for (const char* key : { "target_cx", "target_foot_y", "target_height", "zone_name", "prompt_name", "prompt_seq" })
        EXPECT_TRUE(framing.contains(key)) << key;
}

TEST_F(SensorCoreTest, PeopleBeyondThePlayerCountAreLeftOut)
{
    auto core = make_core(write_replay("three", ReplayPlan { .people = 3 }));
    ASSERT_TRUE(core->start(1, 640, 480, 30, true, "mediapipe"));
    auto reader = open_reader();
    EXPECT_EQ(reader->max_users(), 1);
    // Waiting for more than zero, not for exactly one, lets a core that publishes too many people
    // fail on the next line with the wrong number, not by running out of time.
    ASSERT_TRUE(frame_where(*reader, [&] { return reader->user_count() > 0; }));
    EXPECT_EQ(reader->user_count(), 1);
    EXPECT_EQ(reader->get_person_id(1), -1);
}

TEST_F(SensorCoreTest, ReplayThatDoesNotLoopEndsYetKeepsBothHeartbeatsYoung)
{
    // Five frames at 60 fps are over in less than a tenth of a second, so the end is reached
    // quickly.
    auto core = make_core(write_replay("once", ReplayPlan { .frames = 5, .fps = 60.0, .loop = false }));
    ASSERT_TRUE(core->start(1, 640, 480, 30, true, "mediapipe"));
    auto events = make<ZyibReader>("ZyibReader", false);
    ASSERT_TRUE(events->open(""));
    ASSERT_TRUE(eventually([&] { return core->replay_finished(); }));
    EXPECT_EQ(core->stats()["frames_captured"], 5);
    auto reader = open_reader();
    // At 60 fps this pause has room for 36 more frames, so a replay that went on would show in the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(core->stats()["frames_captured"], 5) << "an ended replay captures nothing more";
    EXPECT_TRUE(reader->is_live());
    EXPECT_LT(reader->heartbeat_age_sec(), 1.0);
    EXPECT_LT(events->heartbeat_age(), 1.0);
}

TEST_F(SensorCoreTest, ColourPlaneModesDecideColourAndMatte)
{
    auto core = make_core(write_replay("colour", ReplayPlan { .colour = true, .matte = true }));
    ASSERT_TRUE(core->start(1, 640, 480, 30, true, "mediapipe"));
    auto reader = open_reader();
    reader->set_copy_color(true);
    // Alpha is every fourth byte, starting at index 3. A missing image or one of another size
    // gives false, which makes frame_where keep polling while a changed mode has not yet reached
    // the reader.
    auto alpha_everywhere = [&](uint8_t value) {
        const Image* image = reader->get_color_image();
        if (!image || image->width != 64 || image->height != 48)
            return false;
        for (size_t i = 3; i < image->rgba.size(); i += 4)
            if (image->rgba[i] != value)
                return false;
        return true;
    };

    // The folder does hold a matte, yet in this mode the colour must arrive opaque and without
    // one.
    core->set_colour_plane_mode(1);
    EXPECT_TRUE(frame_where(*reader, [&] { return alpha_everywhere(255) && !reader->matte_present(); }));

    // The alpha of 200 is the value write_replay stored for every pixel, which shows that the
    // matte was taken from the folder.
    core->set_colour_plane_mode(2);
    core->set_matte_mode(2);
    EXPECT_TRUE(frame_where(*reader, [&] { return reader->matte_present() && alpha_everywhere(200); }));
    EXPECT_TRUE(core->stats()["matting_active"].get<bool>());

    core->set_matte_mode(3);
    EXPECT_TRUE(frame_where(*reader, [&] {
        const Image* image = reader->get_color_image();
        if (!image || !reader->matte_present())
            return false;
        // Both extremes must occur in the same image: an alpha of 255 everywhere or 0 everywhere
        // would mean that the mask does not tell the body from the background.
        bool opaque = false, clear = false;
        for (size_t i = 3; i < image->rgba.size(); i += 4) {
            opaque |= image->rgba[i] == 255;
            clear |= image->rgba[i] == 0;
        }
        return opaque && clear;
    })) << "the pose mask covers the body and nothing else";

    reader->set_copy_crops(true);
    EXPECT_EQ(reader->user_image_size().width, 128);
    EXPECT_TRUE(frame_where(*reader, [&] { return reader->get_crop_image(0) != nullptr; }));

    // The earlier steps have shown a colour image arriving, so its absence now comes from this
    // mode.
    core->set_colour_plane_mode(0);
    EXPECT_TRUE(frame_where(*reader, [&] { return reader->get_color_image() == nullptr; }));
    // Read last, so that it covers every mode switched through above.
    EXPECT_EQ(core->stats()["matte_failures"], 0);
}

TEST_F(SensorCoreTest, SwitchesKeepTheCoreCapturing)
{
    auto core = make_core(write_replay("switch", ReplayPlan { .colour = true }));
    ASSERT_TRUE(core->start(1, 640, 480, 30, true, "mediapipe"));
    auto captured = [&] { return core->stats()["frames_captured"].get<int64_t>(); };
    // Order matters here: hands and the lite pose are switched on together and then off one by
    // one, so each flip acts on the state the flips before it left behind.
    std::vector<std::function<void()>> switches = {
        [&] { core->set_colour_plane_mode(1); },
        [&] { core->set_colour_plane_mode(2); },
        [&] { core->set_hands_enabled(true); },
        [&] { core->set_pose_lite(true); },
        [&] { core->set_hands_enabled(false); },
        [&] { core->set_pose_lite(false); },
        [&] { core->set_pose_enabled(true); },
    };
    for (auto& flip : switches) {
        flip();
        // The count is read after the flip and must grow by at least two. A single new frame could
        // be one already under way when the switch came.
        int64_t before = captured();
        EXPECT_TRUE(eventually([&] { return captured() > before + 1; }, 5.0));
    }
}

TEST_F(SensorCoreTest, PoseOffPublishesFramesWithoutPeople)
{
    auto core = make_core(write_replay("pose", ReplayPlan {}));
    ASSERT_TRUE(core->start(1, 640, 480, 30, true, "mediapipe"));
    auto reader = open_reader();
    // Seeing the person first proves that the empty frames below come from the switch and not from
    // a core that has yet to find anyone.
    ASSERT_TRUE(frame_where(*reader, [&] { return reader->user_count() == 1; }));
    core->set_pose_enabled(false);
    EXPECT_TRUE(frame_where(*reader, [&] { return reader->user_count() == 0; }));
}

TEST_F(SensorCoreTest, SkeletonRecordingStaysInItsFolderAndCompresses)
{
    auto core = make_core(write_replay("record", ReplayPlan { .people = 2 }));
    ASSERT_TRUE(core->start(2, 640, 480, 30, true, "mediapipe"));
    std::string folder = (m_temp / "raw_skeleton").string();
    // The key tries to climb out of the folder. In the file name the leading dot, both slashes and
    // the space become underscores while the second dot stays, which gives _._x_evil_key.
    core->start_skeleton_recording(folder, "../x/evil key");
    int64_t start = core->stats()["frames_captured"].get<int64_t>();
    // At least six more frames of two people make about twelve rows, which leaves some slack over
    // the ten asked for below.
    ASSERT_TRUE(eventually([&] { return core->stats()["frames_captured"].get<int64_t>() > start + 5; }));
    std::string path = core->stop_skeleton_recording();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(folder));
    EXPECT_EQ(std::filesystem::path(path).filename(), "_._x_evil_key.csv");
    EXPECT_EQ(core->stop_skeleton_recording(), "") << "nothing is recording any more";

    std::istringstream lines(file_text(path));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("time,slot,person_id,j0_x,j0_y,j0_z,", 0), 0u);
    int rows = 0;
    std::set<std::string> slots;
    while (std::getline(lines, line)) {
        ++rows;
        // A row holds time, slot and person id and then three coordinates for each of 25 joints: 3
        // + 75 = 78 fields, so 77 commas.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 77) << line;
        // The slot is the single character after the first comma, which is enough for the slots 0
        // and 1.
        slots.insert(line.substr(line.find(',') + 1, 1));
    }
    EXPECT_GE(rows, 10);
    EXPECT_EQ(slots, (std::set<std::string> { "0", "1" }));

    std::string packed = core->compress_skeleton_file(path);
    ASSERT_EQ(packed, path + ".lzma");
    EXPECT_TRUE(std::filesystem::exists(path)) << "the source stays";
    std::string compressed = file_text(packed);
    std::string original = file_text(path);
    // Compared with the source as read back from disk, so the check does not depend on what the
    // core meant to write.
    EXPECT_EQ(lzma_alone_decode(compressed), original) << "the LZMA-alone format, whole";
    EXPECT_EQ(core->compress_skeleton_file((m_temp / "missing.csv").string()), "");
}

TEST_F(SensorCoreTest, RecordingAgainUnderOneKeyKeepsEveryRecording)
{
    auto core = make_core(write_replay("again", ReplayPlan {}));
    ASSERT_TRUE(core->start(1, 640, 480, 30, true, "mediapipe"));
    std::string folder = (m_temp / "raw_skeleton").string();
    std::vector<std::string> paths;
    std::vector<std::string> contents;
    for (int i = 0; i < 3; ++i) {
        core->start_skeleton_recording(folder, "arm_curl");
        int64_t start = core->stats()["frames_captured"].get<int64_t>();
        // Each round waits a little longer, for at least 3, 4 and then 5 frames.
        ASSERT_TRUE(eventually([&] { return core->stats()["frames_captured"].get<int64_t>() > start + 2 + i; }));
        paths.push_back(core->stop_skeleton_recording());
        ASSERT_FALSE(paths.back().empty());
        // Read directly after the stop, so the file must be complete by the time its path is
        // returned. The copy is what the last loop compares with, to notice a later recording
        // writing over an earlier one.
        contents.push_back(file_text(paths.back()));
    }
    EXPECT_EQ(std::filesystem::path(paths[0]).filename(), "arm_curl.csv");
    EXPECT_EQ(std::filesystem::path(paths[1]).filename(), "arm_curl-2.csv");
    EXPECT_EQ(std::filesystem::path(paths[2]).filename(), "arm_curl-3.csv");
    int files = 0;
    // Counting the folder's entries also catches a leftover file that none of the returned paths
    // names.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3);
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(file_text(paths[i]), contents[i]) << "no recording was replaced: " << paths[i];
}

TEST_F(SensorCoreTest, CompressedRecordingOfManyChunksRestoresByteForByte)
{
    // Larger than the compressor's chunks, and not very compressible.
    std::string path = (m_temp / "big.csv").string();
    std::string original;
    uint32_t x = 12345;
    for (int i = 0; i < 300000; ++i) {
        // A fixed seed and unsigned wraparound give the same text on every run. The digit is taken
        // from the top byte because the low bits of such a generator repeat after a short period.
        x = x * 1103515245u + 12345u;
        original += char('0' + (x >> 24) % 10);
        // A line break after every 60 digits adds 5000 bytes to the 300000.
        if (i % 60 == 59)
            original += '\n';
    }
    std::ofstream(path, std::ios::binary) << original;
    // This core is never started: packing a file needs no running replay.
    auto core = make_core(write_replay("pack", ReplayPlan {}));
    std::string packed = core->compress_skeleton_file(path);
    ASSERT_EQ(packed, path + ".lzma");
    EXPECT_EQ(lzma_alone_decode(file_text(packed)), original);
    EXPECT_FALSE(std::filesystem::exists(packed + ".tmp"));
    // Emptying the source and packing again also checks that the earlier big.csv.lzma is replaced,
    // as the old content would not decode to nothing.
    std::ofstream(path, std::ios::binary | std::ios::trunc).flush();
    packed = core->compress_skeleton_file(path);
    ASSERT_EQ(packed, path + ".lzma");
    EXPECT_EQ(lzma_alone_decode(file_text(packed)), std::string()) << "an empty recording packs to an empty stream";
}

TEST_F(SensorCoreTest, SecondCoreFindsTheChannelTaken)
{
    std::string folder = write_replay("taken", ReplayPlan {});
    auto first = make_core(folder);
    // The first core stays in scope and running to the end of the test, so the channel is held
    // while the second one tries to start.
    ASSERT_TRUE(first->start(1, 640, 480, 30, true, "mediapipe"));
    auto second = make_core(folder);
    EXPECT_FALSE(second->start(1, 640, 480, 30, true, "mediapipe"));
    EXPECT_NE(second->last_error().find("already has a writer"), std::string::npos) << second->last_error();
}

TEST_F(SensorCoreTest, StoppedCoreLeavesTheChannelToItsReaders)
{
    auto core = make_core(write_replay("stop", ReplayPlan {}));
    ASSERT_TRUE(core->start(1, 640, 480, 30, true, "mediapipe"));
    auto reader = open_reader();
    // A writer must be seen before the stop, or the zero below would prove nothing. The same
    // reader is kept open throughout.
    EXPECT_NE(reader->live_writer_pid(), 0);
    core->stop();
    EXPECT_EQ(reader->live_writer_pid(), 0);
    EXPECT_FALSE(reader->is_live());
}

TEST_F(SensorCoreTest, RestartsWithChangingPlayerCounts)
{
    std::string folder = write_replay("bench", ReplayPlan { .people = 3, .colour = true });
    // The sequence goes up, down and, at 3 followed by 3, stays level, so a count left over from
    // the previous run would show. None exceeds the three people in the folder, so each can be
    // reached.
    const int players[] = { 1, 3, 2, 3, 1, 2, 3, 3, 1, 2, 1, 3 };
    int run = 0;
    for (int count : players) {
        auto core = make_core(folder);
        ASSERT_TRUE(core->has_operation("set_replay_pacing"));
        core->set_replay_pacing(false, true);
        ASSERT_TRUE(core->start(count, 640, 480, 30, true, "mediapipe")) << core->last_error();
        core->set_colour_plane_mode(2);
        // Even runs use matte mode 0 and odd runs mode 1, so consecutive runs differ in this as
        // well.
        core->set_matte_mode(run++ % 2 == 0 ? 0 : 1);
        auto reader = open_reader();
        EXPECT_EQ(reader->max_users(), count);
        EXPECT_TRUE(frame_where(*reader, [&] { return reader->user_count() == count; }, 3.0)) << count;
        // Gives up the channel while the reader is still attached. The next round's core has to
        // become its writer, and a start is refused while another writer holds it.
        core->stop();
    }
}

TEST_F(SensorCoreTest, SubscribedJudgesPublishTheirEventsOnTheEventChannel)
{
    // The demo person curls the arms and squats; played as fast as the core
    // can, the judges it subscribes complete repetitions.
    auto core = make_core(std::string(std::getenv("TLW_SOURCE_DIR")) + "/content/camera_replays/one_person");
    core->set_replay_pacing(false, true);
    ASSERT_TRUE(core->start(1, 640, 480, 30, true, "mediapipe")) << core->last_error();
    auto judges = core->available_actions();
    ASSERT_FALSE(judges.empty());
    // Every judge on offer is subscribed, although only two of them have to complete below.
    for (const std::string& judge : judges)
        core->subscribe(judge);
    auto events = make<ZyibReader>("ZyibReader", false);
    ASSERT_TRUE(events->open(""));
    // Kept outside the lambda so that it gathers over many polls: the curl and the squat need not
    // complete in the same one.
    std::set<std::string> completed;
    EXPECT_TRUE(eventually(
        [&] {
            for (const ActionEvent& event : events->poll())
                if (event.stage == STAGE_COMPLETE)
                    completed.insert(event.name);
            return completed.count("arm_curl") && completed.count("squat");
        },
        20.0));
    EXPECT_GT(core->stats()["events_emitted"].get<int64_t>(), 0);
}

TEST_F(SensorCoreTest, AFieldThatIsNotANumberCostsItsFrameNotTheCount)
{
    // The demo person's curls, played once as fast as the core can: a "nan"
    // in a wrist of one frame, an "inf" in another, must neither change the
    // repetitions counted nor reach the judges' measurements.
    const std::string demo = std::string(std::getenv("TLW_SOURCE_DIR")) + "/content/camera_replays/one_person";
    std::vector<std::string> lines;
    {
        std::ifstream in(demo + "/people.csv");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    // The rows changed below have indices 11 and 120, so the file must be longer than that.
    ASSERT_GT(lines.size(), 200u);
    // Works on a copy of the row, so the caller's line stays as it was. Index 0 is the text before
    // the first comma; for the last field no comma follows, and replace then runs to the end of
    // the row.
    auto replace_field = [](std::string line, size_t index, const std::string& value) {
        size_t start = 0;
        for (size_t i = 0; i < index; ++i)
            start = line.find(',', start) + 1;
        size_t end = line.find(',', start);
        return line.replace(start, end - start, value);
    };
    // Four leading fields, two screen values for each of 25 joints, then three world values per
    // joint: joint 10 starts at 4 + 50 + 30 = 84, and its z is field 86.
    constexpr size_t RIGHT_WRIST_WORLD_Z = 4 + 2 * 25 + 3 * 10 + 2;
    // The screen values come right after the four leading fields, so joint 10 has its x in field
    // 24.
    constexpr size_t RIGHT_WRIST_SCREEN_X = 4 + 2 * 10;
    struct Run {
        int reps = -1;
        bool probe_finite = false;
    };
    // Plays the given rows as a folder of their own and returns the result. It checks with EXPECT,
    // since ASSERT returns without a value and cannot be used in a lambda that returns a Run.
    auto play = [&](const std::string& name, const std::vector<std::string>& rows) {
        Run run;
        std::filesystem::path folder = m_temp.path() / name;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(demo + "/manifest.json", folder / "manifest.json");
        std::ofstream out(folder / "people.csv");
        for (const std::string& row : rows)
            out << row << "\n";
        // Closed by hand because the stream is still in scope when the core reads the file, and
        // buffered rows might not be on disk yet.
        out.close();
        auto core = make_core(folder.string());
        // The second argument is false here, unlike in the tests above, so the replay ends after
        // one pass and the repetitions can be compared.
        core->set_replay_pacing(false, false);
        // Subscribed before the start, so that the judge sees the replay from its first frame and
        // both runs count over the same frames.
        core->subscribe("arm_curl_v3");
        EXPECT_TRUE(core->start(1, 640, 480, 30, true, "mediapipe")) << core->last_error();
        EXPECT_TRUE(eventually([&] { return core->replay_finished(); }, 30.0));
        run.reps = core->rep_stats("arm_curl_v3")["reps"].get<int>();
        Record probe = core->lab_probe("arm_curl_v3");
        // An empty probe counts as a failure, so a judge that reports no measurements does not
        // pass.
        run.probe_finite = !probe.empty();
        for (const Record& metric : probe["metrics"])
            run.probe_finite = run.probe_finite && metric["value"].is_number();
        core->stop();
        return run;
    };
    Run clean = play("clean", lines);
    // Without this, two runs that both counted nothing would pass as equal.
    ASSERT_GT(clean.reps, 0);
    EXPECT_TRUE(clean.probe_finite);

    std::vector<std::string> poisoned = lines;
    // Index 0 is the header row, so with one person index 11 is frame 10. A world value is spoilt
    // here and a screen value in a later row, so both kinds are tried.
    poisoned[11] = replace_field(poisoned[11], RIGHT_WRIST_WORLD_Z, "nan"); // frame 10
    poisoned[120] = replace_field(poisoned[120], RIGHT_WRIST_SCREEN_X, "inf");
    Run broken = play("poisoned", poisoned);
    EXPECT_EQ(broken.reps, clean.reps);
    EXPECT_TRUE(broken.probe_finite);
}

TEST_F(SensorCoreTest, OffersEveryOperationTheHostTestsFor)
{
    // Neither a folder nor a start is needed to ask which operations exist.
    auto core = make_core("");
    for (const char* op : { "set_hands_model_path", "set_lite_model_path", "set_camera_pick", "framing",
             "action_info", "judgement_id", "rep_stats", "reset_rep_stats", "action_params", "set_action_param",
             "reset_action_params", "set_hands_enabled", "set_pose_lite", "set_pose_enabled", "set_colour_plane_mode",
             "start_skeleton_recording", "stop_skeleton_recording", "compress_skeleton_file", "set_replay_pacing",
             "set_pose_confidence", "set_pose_masks", "set_matte_mode", "set_matting_engine", "set_pose_delegate" })
        EXPECT_TRUE(core->has_operation(op)) << op;
    // An answer of true to any name would pass the loop above, so an unknown one has to be
    // refused.
    EXPECT_FALSE(core->has_operation("no_such_operation"));
}

} // namespace
} // namespace tlw::test
