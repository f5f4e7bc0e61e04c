// The replay lab's loading and re-judging over the real offline judges: a
// motion recording written at test time from one recorded elbow flexion
// (../shared/data, read in place) is judged by the lanes of arm_curl; each
// lane counts what the offline judge tool counts over the same frames.
#include "lab/MotionRecording.h"
#include "lab/ReplayLabSession.h"
#include "tests/lab/RealSkeletons.h"
#include "tests/support/SensingLibrary.h"
#include "tests/support/TempDir.h"
#include "zysb/ZysbLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;

// Relative to the folder RealSkeletons gives.
constexpr const char* ELBOW_FLEXION = "irds/p215_g0_elbow_flexion_rightarm_6reps.csv";

// Runs the command through the shell and appends its standard output to out. True means that it
// started and exited with 0; error output is not captured. Reading goes on until nothing is left,
// so the output may be longer than the buffer.
bool run(const std::string& command, std::string& out)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    return ::pclose(pipe) == 0;
}

// Single quotes keep spaces and dollar signs in a path literal for the shell that popen starts.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The session's frames in the judge tool's recording format, exactly.
std::string judge_csv_of(const std::vector<ReplayFrame>& frames)
{
    // The header reads t,j0x,j0y,j0z,j1x and so on, in the order in which the values are written
    // below.
    std::string out = "t";
    for (int j = 0; j < JOINT_COUNT; ++j)
        out += ",j" + std::to_string(j) + "x,j" + std::to_string(j) + "y,j" + std::to_string(j) + "z";
    out += "\n";
    char number[40];
    for (const ReplayFrame& frame : frames) {
        // Seventeen significant digits bring back the same double when parsed. With fewer, a value
        // close to a threshold could fall on its other side in the tool and the counts would
        // differ.
        std::snprintf(number, sizeof number, "%.17g", frame.t);
        out += number;
        for (const Vec3& p : frame.j)
            for (float v : { p.x, p.y, p.z }) {
                std::snprintf(number, sizeof number, ",%.17g", double(v));
                out += number;
            }
        out += "\n";
    }
    return out;
}

} // namespace

// The session judges the recording first; its loaded frames, not the source file, are then handed
// to the tool, so both sides see the same numbers after any rounding in the recording format.
TEST(ReplayLabSession, RealJudgesCountWhatTheJudgeToolCountsAndRepeatThemselves)
{
    ASSERT_NE(std::getenv("TLW_SOURCE_DIR"), nullptr);
    const auto recorded = RealSkeletons::folder() / ELBOW_FLEXION;
    if (!fs::exists(recorded))
        GTEST_SKIP() << "no recorded skeletons beside the checkout: " << recorded;
    std::string why;
    auto factory = test::load_sensing_library(&why);
    ASSERT_TRUE(factory) << why;
    auto replay = factory->make<zysb::ZytReplay>("ZytReplay");
    ASSERT_TRUE(replay);

    TempDir dir;
    // The name is built by the application's own function, and the action in it leads the session
    // to the lanes of arm_curl.
    const auto path = dir / MotionRecording::file_name("20260905T101530", "arm_curl", 0);
    std::ofstream(path, std::ios::binary) << RealSkeletons::motion_recording(recorded, { 0.2f, 0.8f });

    ReplayLabSession session(replay.get());
    ASSERT_TRUE(session.load_file(path.string()));
    ASSERT_GT(session.frames().size(), 100u);
    ASSERT_FALSE(session.lanes().empty());
    EXPECT_EQ(session.lanes().front(), "arm_curl");

    const auto csv = dir / "frames.csv";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool opens it.
    std::ofstream(csv) << judge_csv_of(session.frames());
    std::string command = quoted(TLW_ZYSB_JUDGE) + " " + quoted(csv.string());
    for (const auto& lane : session.lanes())
        command += " " + lane;
    std::string counted;
    ASSERT_TRUE(run(command, counted)) << counted;
    // The tool prints one JSON object keyed by lane, each entry with its complete and cancel
    // counts.
    const auto counts = nlohmann::json::parse(counted);
    int completes = 0;
    for (const auto& lane : session.lanes()) {
        const int complete = counts[lane]["complete"].get<int>();
        const int cancel = counts[lane]["cancel"].get<int>();
        EXPECT_EQ(session.count(lane, "complete"), complete) << lane;
        EXPECT_EQ(session.count(lane, "cancel"), cancel) << lane;
        // With 6 completions and 1 cancel, the lane arm_curl must appear as "arm_curl：完成 6 ／取消 1".
        const std::string piece = lane + "：完成 " + std::to_string(complete) + " ／取消 " + std::to_string(cancel);
        EXPECT_NE(session.stat().find(piece), std::string::npos) << session.stat();
        completes += complete;
    }
    // Without this, two sides that both count nothing would agree and pass.
    EXPECT_GT(completes, 0) << "the elbow flexion is counted";

    // A copy, so the comparison after rejudge() is with the earlier events and not with the list
    // itself.
    const auto first = session.events();
    session.rejudge();
    EXPECT_EQ(session.events(), first);
}
