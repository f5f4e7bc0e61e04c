// zysb-sensord as a separate process, read through the real library: the
// external-writer path of the canonical and the oldest layouts.
#include "tests/support/TempDir.h"
#include "tests/zysb/LibraryFixture.h"
#include "zysb/SkeletonCsv.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tlw::test {
namespace {

using namespace zysb;

// Holds at most one child process. m_pid is 0 while there is none to reap, and launch() overwrites
// it, so a test must stop or wait for one service before launching another.
class SensordTest : public LibraryFixture {
protected:
    void TearDown() override
    {
        // Runs even when an ASSERT left the test early, so a launched service does not outlive its
        // test; if the child is already reaped, stop() returns at once.
        stop();
        LibraryFixture::TearDown();
    }

    bool launch(std::vector<std::string> args)
    {
        std::string program = executable_folder() + "/zysb-sensord";
        args.insert(args.begin(), program);
        // These pointers refer into the strings of args, so args must not change between here and
        // the spawn; the program path therefore goes in beforehand.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // Success only means that the process was created; the reading tests still wait with
        // eventually() until the channel opens and delivers users.
        return posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    }

    // Stops the service and returns its exit code.
    int stop()
    {
        // kill() with pid 0 would signal the test's own process group.
        if (m_pid <= 0)
            return -1;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
        // A child ended by the signal itself gives -1, so a result of 0 shows that the service
        // handled SIGTERM and exited.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_pid = 0;
    TempDir m_temp;
};

TEST_F(SensordTest, PlaysTheDemoFolderIntoTheCanonicalLayout)
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(launch({ std::string(source) + "/content/camera_replays/two_people" }));
    auto reader = make<ZysbCanonicalSensor>("ZysbCanonicalSensor", false);
    ASSERT_TRUE(eventually([&] { return reader->open(""); }, 10.0));
    ASSERT_TRUE(eventually([&] { return reader->poll() && reader->user_count() == 2; }, 10.0));
    EXPECT_LT(reader->heartbeat_age_ms(), 1000.0);
    EXPECT_EQ(reader->get_track_id(0), 1);
    EXPECT_EQ(reader->get_track_id(1), 2);
    EXPECT_EQ(reader->get_track_id(2), -1);
    auto screen = reader->get_screen(0);
    ASSERT_EQ(screen.size(), size_t(JOINT_COUNT));
    EXPECT_LT(screen[3].y, screen[15].y) << "y runs down: the head above the foot";
    EXPECT_NEAR(reader->get_pixel(0)[3].x, screen[3].x * 640.0f, 0.01f);
    EXPECT_GT(reader->get_bounds_px(0).w, 0.0f);
    EXPECT_EQ(reader->sensor_type(), SENSOR_TYPE_CAMERA_REPLAY);

    EXPECT_EQ(stop(), 0) << "an orderly end on SIGTERM";
    auto zyt = make<ZysbZytSensor>("ZysbZytSensor", false);
    EXPECT_FALSE(zyt->open("")) << "the service writes no zyt channel";
}

TEST_F(SensordTest, PlaysARecordedSkeletonIntoTheOldestLayout)
{
    std::vector<SkeletonFrame> frames(10);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].time = double(i) * 0.1;
        // Joint j stands at 0.07 * j: joint 0 at 0, joint 24 at 1.68. With x at 0 throughout,
        // joint 0 is expected at 0.5 across the image.
        for (int j = 0; j < JOINT_COUNT; ++j)
            frames[i].world[size_t(j)] = Vec3 { 0.0f, 0.07f * float(j), 2.8f };
    }
    std::string path = (m_temp / "walk.csv").string();
    std::string error;
    ASSERT_TRUE(SkeletonCsv::write(path, frames, error)) << error;
    ASSERT_TRUE(launch({ "--oldest", path }));
    auto reader = make<ZysbSensor>("ZysbSensor", false);
    ASSERT_TRUE(eventually([&] { return reader->open(); }, 10.0));
    ASSERT_TRUE(eventually([&] { return reader->poll() && reader->user_count() == 1; }, 10.0));
    EXPECT_EQ(reader->get_user_index(0), 1);
    auto joints = reader->get_joints(0);
    ASSERT_EQ(joints.size(), size_t(JOINT_COUNT));
    EXPECT_NEAR(joints[0].x, 0.5f, 1e-4) << "the pelvis straight ahead of the camera";
    EXPECT_GT(joints[24].y, joints[0].y) << "y runs up";
    EXPECT_FLOAT_EQ(reader->get_world(0)[24].y, 0.07f * 24.0f);
    EXPECT_EQ(reader->sensor_type(), SENSOR_TYPE_SKELETON_RECORDING);
}

TEST_F(SensordTest, RefusesASecondServiceOnTheSameChannel)
{
    // This writer must hold the channel before the launch and stay alive until the child has
    // ended.
    auto writer = make<ZysbLiveWriter>("ZysbCanonicalWriter", false);
    ASSERT_TRUE(writer->open("", WriterInfo {}));
    const char* source = std::getenv("TLW_SOURCE_DIR");
    ASSERT_TRUE(launch({ std::string(source) + "/content/camera_replays/one_person" }));
    int status = 0;
    waitpid(m_pid, &status, 0);
    // The child ended without a signal from here and is already reaped; a pid left in place would
    // make TearDown() signal a number the system may have reused.
    m_pid = 0;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
} // namespace tlw::test
