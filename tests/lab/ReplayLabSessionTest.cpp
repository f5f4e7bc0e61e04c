/*
 * Checks how a replay session turns a recorded CSV into timed frames, picks the judges that fit
 * the action in the file name, and gathers what they report. Most tests script a FakeReplay, write
 * a made-up recording into a temporary folder and call load_file, which parses the file,
 * subscribes the lanes and runs one judging pass. The fake therefore has to be filled in before
 * the load. Events, visible lanes, title and stat line are then compared with exact values.
 */
#include "lab/ReplayLabSession.h"

#include "lab/MotionRecording.h"
#include "tests/lab/FakeReplay.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace tlw;
using namespace tlw::test;

namespace {

using zysb::Record;

// Only x depends on base, so telling frames apart takes an x value, while y and z tell joints
// apart. With base 1, joint 3 is { 1.03, 0.94, 2.503 }.
WorldJoints joints_at(float base)
{
    WorldJoints joints {};
    for (int j = 0; j < JOINT_COUNT; ++j)
        joints[j] = { base + j * 0.01f, 1.0f - j * 0.02f, 2.5f + j * 0.001f };
    return joints;
}

// A recording of `frames` lines 33 ms apart from clock 5000.
std::string recording_text(int frames)
{
    std::string text;
    for (int i = 0; i < frames; ++i) {
        if (i)
            text += "\n";
        text += MotionRecording::line(5000 + 33 * i, joints_at(0.1f * i), { 0.5f, 0.25f });
    }
    return text;
}

std::filesystem::path write(const TempDir& dir, const std::string& name, const std::string& text)
{
    const auto path = dir / name;
    // Binary mode keeps the \r and \n bytes as given on platforms that translate line ends. The
    // unnamed stream closes at the semicolon, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A zero comp_over or an empty key leaves its field out, which is how tests cover events that lack
// them. Action and stage are set after extra is copied, so they win over the same keys in it.
Record complete(const std::string& lane, double comp_over = 0, std::string key = "", Record extra = Record::object())
{
    Record r = extra;
    r["action"] = lane;
    r["stage"] = "complete";
    if (comp_over != 0)
        r["comp_over"] = comp_over;
    if (!key.empty())
        r["comp_key"] = key;
    return r;
}

Record cancel(const std::string& lane, int reason = -1)
{
    Record r { { "action", lane }, { "stage", "cancel" } };
    if (reason >= 0)
        r["cancel_reason"] = reason;
    return r;
}

const char* ARM_CURL = "rec_20260905T101530_arm_curl_p0.csv";

} // namespace

TEST(ReplayLabSession, TheClockStartsAtTheFirstKeptLineAndBadFieldsReadZero)
{
    // The blank line and the two-field line are dropped, so the next clock, 5000, becomes time 0
    // and 5033 becomes 0.033.
    std::string text = "\n  short,line\n" + MotionRecording::line(5000, joints_at(0), { 1, 1 }) + "\r\n\n"
        + MotionRecording::line(5033, joints_at(1), { 0, 0 }) + "\n";
    // A field that is no number, and a line without grips.
    std::vector<std::string> fields;
    std::stringstream odd(MotionRecording::line(5100, joints_at(2), { 0, 0 }));
    for (std::string field; std::getline(odd, field, ',');)
        fields.push_back(field);
    // Field 0 is the clock, so field 1 is joint 0's x. Keeping 76 fields leaves the clock and 25
    // joints of three values, 1 + 25 * 3, and cuts off the grips.
    fields[1] = "oops";
    fields.resize(76);
    for (std::size_t i = 0; i < fields.size(); ++i)
        text += (i ? "," : "") + fields[i];
    text += "\n";
    text += "7000,1,2,3"; // a cut last line

    const auto frames = ReplayLabSession::parse(text);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].t, 0.0);
    EXPECT_DOUBLE_EQ(frames[1].t, 0.033);
    EXPECT_DOUBLE_EQ(frames[2].t, 0.1);
    EXPECT_FLOAT_EQ(frames[1].j[3].y, joints_at(1)[3].y);
    EXPECT_FLOAT_EQ(frames[1].j[24].z, joints_at(1)[24].z);
    EXPECT_EQ(frames[2].j[0].x, 0.0f) << "no number reads 0";
    EXPECT_FLOAT_EQ(frames[2].j[0].y, joints_at(2)[0].y);
}

TEST(ReplayLabSession, TheActionComesFromTheFileName)
{
    // The expected values follow from splitting the name at underscores and dropping the first two
    // pieces and the last: arm and curl are joined again, a name of three pieces leaves nothing,
    // and a_b_c_d leaves c.
    struct Case {
        const char* name;
        const char* action;
    } cases[] = {
        { "rec_20260905T101530_arm_curl_p0.csv", "arm_curl" },
        { "rec_20260905T101530_squat_p3.csv", "squat" },
        { "rec_20260905T101530_p0.csv", "" },
        { "rec_x.csv", "" },
        { "a_b_c_d.csv.csv", "c" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayLabSession::action_of(c.name), c.action) << c.name;
}

TEST(ReplayLabSession, LanesAreTheActionsThreeJudgesAndOnlyTheNewestShows)
{
    TempDir dir;
    FakeReplay fake;
    // The order here differs from that of the expected lanes, which run bare name, _v2, _v3.
    // arm_curl_2d shares the prefix but has no version suffix, so it is no lane.
    fake.names = { "flying", "arm_curl_v3", "arm_curl", "arm_curl_v2", "arm_curl_2d" };
    ReplayLabSession session(&fake);
    ASSERT_TRUE(session.load_file(write(dir, ARM_CURL, recording_text(4)).string()));
    EXPECT_EQ(session.action(), "arm_curl");
    EXPECT_EQ(session.lanes(), (std::vector<std::string> { "arm_curl", "arm_curl_v2", "arm_curl_v3" }));
    EXPECT_EQ(session.visible_lanes(), (std::vector<std::string> { "arm_curl_v3" }));
    session.set_show_all_lanes(true);
    EXPECT_EQ(session.visible_lanes(), session.lanes());

    struct Case {
        std::vector<std::string> catalogue;
        // A judge that is in the catalogue but refused does not show, so arm_curl takes the place
        // of arm_curl_v3.
        std::set<std::string> refused;
        std::vector<std::string> visible;
    } cases[] = {
        { { "arm_curl", "arm_curl_v2" }, {}, { "arm_curl_v2" } },
        { { "arm_curl" }, {}, { "arm_curl" } },
        { { "arm_curl", "arm_curl_v3" }, { "arm_curl_v3" }, { "arm_curl" } },
        { { "flying" }, {}, {} },
    };
    for (const Case& c : cases) {
        fake.names = c.catalogue;
        fake.refused = c.refused;
        ReplayLabSession other(&fake);
        ASSERT_TRUE(other.load_file((dir / ARM_CURL).string()));
        EXPECT_EQ(other.visible_lanes(), c.visible) << c.catalogue.size();
        EXPECT_EQ(fake.subscribed, other.lanes()) << "every load subscribes afresh";
    }
}

TEST(ReplayLabSession, ThePassFeedsEveryFrameAndKeepsEventsOfLanesOnly)
{
    TempDir dir;
    FakeReplay fake;
    fake.names = { "arm_curl", "arm_curl_v3" };
    // Script keys are frame indexes, which come back as the first member of each event. The twist
    // is a string here, so it reads as -1 just like a missing angle, while cancel_reason 0 is kept
    // as 0.
    fake.script[1] = { complete("arm_curl_v3", 3.5, "elbow_comp",
                           { { "trunk", 12.0 }, { "yaw", 30 }, { "twist", "x" }, { "cancel_reason", 0 } }),
        complete("flying_v3") };
    fake.script[2] = { cancel("arm_curl", 1), Record { { "action", "arm_curl" }, { "stage", "progress" } } };
    ReplayLabSession session(&fake);
    ASSERT_TRUE(session.load_file(write(dir, ARM_CURL, recording_text(3)).string()));

    EXPECT_EQ(fake.fed_times, (std::vector<double> { 0.0, 0.033, 0.066 }));
    EXPECT_FLOAT_EQ(fake.fed_joints[2][7].x, joints_at(0.2f)[7].x);
    EXPECT_EQ(session.events().size(), 2u) << "no list for an event of no lane";
    ASSERT_EQ(session.events_of("arm_curl_v3").size(), 1u);
    const JudgedEvent& e = session.events_of("arm_curl_v3")[0];
    EXPECT_EQ(e, (JudgedEvent { 1, "complete", "elbow_comp", 3.5, 12.0, 30.0, -1.0, 0 }));
    ASSERT_EQ(session.events_of("arm_curl").size(), 2u);
    EXPECT_EQ(session.events_of("arm_curl")[0], (JudgedEvent { 2, "cancel", "", 0.0, -1.0, -1.0, -1.0, 1 }));
    EXPECT_EQ(session.count("arm_curl", "progress"), 1);
    EXPECT_EQ(session.count("nolane", "complete"), 0);
    // The last frame is at 0.066 s, which shows as 0.1 with one decimal.
    EXPECT_EQ(session.title(), std::string(ARM_CURL) + "\u3000·\u3000" + "3 幀 / 0.1 秒");

    // A second pass starts the judges afresh and gives the same events.
    const auto first = session.events();
    // Loading already ran the first pass, so resets stands at 2 after this one.
    session.rejudge();
    EXPECT_EQ(fake.resets, 2);
    EXPECT_EQ(session.events(), first);
}

TEST(ReplayLabSession, TheStatLineTable)
{
    const std::string SEP = "\u3000｜\u3000";
    const std::string LANE = "arm_curl_v3";
    // Excess is rounded, 12.6 to 13°. The last complete names the kind, so odd_comp gives the
    // general word 代償 although the counted 2° came with shoulder_comp. A trunk of 20.0 is not over
    // its line, 20.1 is. Ten completes against four marks give 250%, and marks 20 and 40 count
    // although the recording has 12 frames. With a trunk line of 10, 15 counts, and yaw, which
    // comp_lines leaves out, keeps its default.
    struct Case {
        const char* what;
        std::vector<Record> events;
        std::vector<int> marks;
        Record lines; // comp_lines, or null when not offered
        std::string stat;
    } cases[] = {
        { "shoulder compensation", { complete(LANE, 7.4, "shoulder_comp"), complete(LANE, 12.6, "shoulder_comp") }, {},
            nullptr, LANE + "：完成 2 ／取消 0" + SEP + "其中 抬肩 2 下（最多超過 13°）" },
        { "an unknown key and the last complete's kind",
            { complete(LANE, 2.0, "shoulder_comp"), complete(LANE, 0, "odd_comp") }, {}, nullptr,
            LANE + "：完成 2 ／取消 0" + SEP + "其中 代償 1 下（最多超過 2°）" },
        { "trunk at and over its line",
            { complete(LANE, 0, "", { { "trunk", 20.0 } }), complete(LANE, 0, "", { { "trunk", 20.1 } }) }, {},
            nullptr, LANE + "：完成 2 ／取消 0" + SEP + "其中 軀幹傾斜 1" },
        { "yaw and twist over, -1 never",
            { complete(LANE, 0, "", { { "yaw", 25.5 }, { "twist", 20.5 } }),
                complete(LANE, 0, "", { { "yaw", -1.0 }, { "twist", -1.0 } }) },
            {}, nullptr, LANE + "：完成 2 ／取消 0" + SEP + "其中 側身 1、轉身 1" },
        { "cancel reasons 0 and 1", { cancel(LANE, 0), cancel(LANE, 1), cancel(LANE) }, {}, nullptr,
            LANE + "：完成 0 ／取消 3" + SEP + "其中 姿勢作廢 1" },
        { "hit rate against the marks", std::vector<Record>(10, complete(LANE)), { 3, 9, 20, 40 }, nullptr,
            LANE + "：完成 10 ／取消 0" + SEP + "我標了 4 次" + SEP + LANE + " 觸發率 250%" },
        { "comp_lines replace the defaults",
            { complete(LANE, 0, "", { { "trunk", 15.0 }, { "yaw", 26.0 } }) }, {}, Record { { "trunk", 10.0 } },
            LANE + "：完成 1 ／取消 0" + SEP + "其中 軀幹傾斜 1、側身 1" },
    };
    for (const Case& c : cases) {
        TempDir dir;
        FakeReplay fake;
        fake.names = { LANE };
        // One event goes to each frame. The longest row has ten, which fits into the twelve frames
        // recorded below; an event scripted past the last frame would not be reported.
        for (std::size_t i = 0; i < c.events.size(); ++i)
            fake.script[int(i)] = { c.events[i] };
        if (!c.lines.is_null()) {
            fake.offers_comp_lines = true;
            fake.lines = c.lines;
        }
        ReplayLabSession session(&fake);
        ASSERT_TRUE(session.load_file(write(dir, ARM_CURL, recording_text(12)).string()));
        session.set_truth(c.marks);
        // The pass inside load_file ran before the marks were set, so the line is built again to
        // take them in.
        session.refresh_stat();
        EXPECT_EQ(session.stat(), c.stat) << c.what;
    }
}

TEST(ReplayLabSession, WithoutJudgesRecordingsStillLoadAndTheStatLineStays)
{
    TempDir dir;
    ReplayLabSession session(nullptr);
    ASSERT_TRUE(session.load_file(write(dir, ARM_CURL, recording_text(1)).string()));
    EXPECT_EQ(session.frames().size(), 1u);
    EXPECT_TRUE(session.lanes().empty());
    EXPECT_TRUE(session.events().empty());
    EXPECT_EQ(session.stat(), "");
    EXPECT_EQ(session.title(), std::string(ARM_CURL) + "\u3000·\u3000" + "1 幀 / 0.0 秒");
}

TEST(ReplayLabSession, AFileThatCannotBeOpenedSaysSoAndEmptiesTheFrames)
{
    TempDir dir;
    FakeReplay fake;
    fake.names = { "arm_curl_v3" };
    fake.script[0] = { complete("arm_curl_v3") };
    ReplayLabSession session(&fake);
    ASSERT_TRUE(session.load_file(write(dir, ARM_CURL, recording_text(3)).string()));
    // The failed load must leave this line alone, while file, title, frames and duration all
    // change.
    const std::string stat = session.stat();
    const std::string missing = (dir / "gone.csv").string();
    EXPECT_FALSE(session.load_file(missing));
    EXPECT_EQ(session.title(), "開不了：" + missing);
    EXPECT_EQ(session.file(), missing);
    EXPECT_TRUE(session.frames().empty());
    EXPECT_EQ(session.stat(), stat);
    EXPECT_DOUBLE_EQ(session.dur(), 0.0);
}
