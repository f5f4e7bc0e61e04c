/*
 * Checks how a running recording gathers tracked frames and seals them into numbered CSV parts.
 * The tests drive it through a rig with a hand-moved clock: start names the action, run feeds
 * frames, and a part is sealed either by its age or by a call to seal. Files are then read back
 * from the temporary folder, so time limits are tested without waiting.
 */
#include "lab/RunningRecording.h"

#include "lab/MotionRecording.h"
#include "platform/Files.h"
#include "runtime/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr std::int64_t FRAME_MS = 16;

// rec comes last because its initializer uses dir, and its clock reads ms and local through this.
// The rig must therefore stay where it was built.
struct RecordingRig {
    TempDir dir;
    std::int64_t ms = 5000;
    LocalDateTime local { 2026, 9, 5, 6, 10, 15, 30, 480, false };
    RunningRecording rec { dir.path(), LabClock { [this] { return ms; }, [this] { return local; } } };

    // Frames of FRAME_MS each for `seconds`; each second of ms also moves the local clock.
    void run(double seconds, bool tracked = true)
    {
        // The division is cut to whole frames: 0.2 s is 200 / 16 = 12.5 and gives 12.
        const auto frames = static_cast<int>(seconds * 1000 / FRAME_MS);
        for (int i = 0; i < frames; ++i) {
            ms += FRAME_MS;
            // Since ms moves by 16, exactly one frame per second has a remainder below 16, so the
            // local clock moves once for each full second passed.
            if (ms % 1000 < FRAME_MS)
                local = MotionRecording::add_seconds(local, 1);
            rec.frame(tracked, WorldJoints {}, {});
        }
    }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        if (auto listed = Files::list(rec.folder()))
            for (const auto& entry : *listed)
                names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    size_t lines_of(const std::string& name) const
    {
        auto frames = MotionRecording::read(rec.folder() / name);
        return frames ? frames->size() : 0;
    }
};

} // namespace

TEST(RunningRecording, SixtyFiveSecondsGiveTwoPartsWithFiveSecondsLeftInMemory)
{
    RecordingRig rig;
    rig.rec.start("flying");
    const std::int64_t t0 = rig.ms;
    rig.run(65);
    auto files = rig.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(MotionRecording::action_of(files[0]), "flying");
    EXPECT_NE(files[0].find("_p0.csv"), std::string::npos);
    EXPECT_NE(files[1].find("_p1.csv"), std::string::npos);
    // Sealed at the first frame after 30 s: the part holds every line up to it.
    auto part0 = MotionRecording::read(rig.rec.folder() / files[0]);
    ASSERT_TRUE(part0);
    // The frame at exactly 30000 ms does not seal; the one at 30016 does and is still part of the
    // file.
    EXPECT_GT(part0->back().ms - t0, 30000);
    EXPECT_LE(part0->back().ms - t0, 30000 + FRAME_MS);
    EXPECT_EQ(rig.rec.part(), 2);
    // The tolerance takes up the few milliseconds by which each part overruns its 30 s.
    EXPECT_NEAR(static_cast<double>(rig.rec.line_count()) * FRAME_MS, 5000, 200);
    EXPECT_EQ(rig.rec.take_sealed().size(), 2u);
    EXPECT_TRUE(rig.rec.take_sealed().empty());
}

TEST(RunningRecording, ABodyLostForFortySecondsSealsAtTheFirstTrackedFrameAfterIt)
{
    RecordingRig rig;
    rig.rec.start("arm_curl");
    rig.run(10);
    const size_t before = rig.rec.line_count();
    rig.run(40, false);
    EXPECT_EQ(rig.rec.line_count(), before) << "nothing is gathered while nobody is tracked";
    EXPECT_TRUE(rig.files().empty());
    EXPECT_NE(rig.rec.status_line(false).find("（未偵測到人，暫停累積）"), std::string::npos);
    // Time ran on while no frames were gathered, so this single frame comes about 50 s into the
    // part. It is added first and then triggers the seal, hence before + 1 lines.
    rig.run(FRAME_MS / 1000.0);
    auto files = rig.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(rig.lines_of(files[0]), before + 1);
    EXPECT_EQ(rig.rec.part(), 1);
}

TEST(RunningRecording, AnOutsideSealKeepsThePartSoTheNextFileIsAgainPartZero)
{
    RecordingRig rig;
    rig.rec.start("push_out");
    rig.run(3);
    // Unlike a seal by age, this call does not raise the part number. The three seconds between
    // the seals keep the two names apart.
    EXPECT_TRUE(rig.rec.seal());
    rig.run(3);
    EXPECT_TRUE(rig.rec.seal());
    auto files = rig.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0], files[1]);
    for (const auto& name : files)
        EXPECT_NE(name.find("_push_out_p0.csv"), std::string::npos) << name;
    EXPECT_EQ(rig.rec.last_path(), (rig.rec.folder() / files[1]).string());
}

TEST(RunningRecording, NoTrackedFrameBetweenTwoChoicesWritesNothing)
{
    RecordingRig rig;
    rig.rec.start("flying");
    rig.run(2, false);
    EXPECT_FALSE(rig.rec.seal());
    rig.rec.start("clam");
    EXPECT_FALSE(rig.rec.seal());
    EXPECT_TRUE(rig.files().empty());
    EXPECT_TRUE(rig.rec.take_sealed().empty());
    RunningRecording idle(rig.dir.path(), LabClock::system());
    EXPECT_EQ(idle.status_line(true), "");
}

TEST(RunningRecording, TwoSealsWithinOneSecondKeepBothFiles)
{
    LogCapture log;
    RecordingRig rig;
    rig.rec.start("flying");
    rig.run(0.2);
    ASSERT_TRUE(rig.rec.seal());
    rig.rec.frame(true, WorldJoints {}, {});
    ASSERT_TRUE(rig.rec.seal());
    auto files = rig.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "rec_20260905T101530_flying_p0.csv");
    // The local clock did not move in 0.2 s, so the name for second 30 is taken and the next free
    // second, 31, is used. Later 32 is held by the outbox copy, which leads to 33.
    EXPECT_EQ(files[1], "rec_20260905T101531_flying_p0.csv");
    EXPECT_EQ(rig.lines_of(files[1]), 1u);
    // A packed copy waiting in the outbox holds its name too.
    ASSERT_TRUE(Files::make_folders(rig.dir / "lab_outbox"));
    ASSERT_TRUE(Files::write_text(rig.dir / "lab_outbox" / "rec_20260905T101532_flying_p0.csv.lzma", "x"));
    rig.rec.frame(true, WorldJoints {}, {});
    ASSERT_TRUE(rig.rec.seal());
    EXPECT_EQ(rig.files().back(), "rec_20260905T101533_flying_p0.csv");
    EXPECT_EQ(log.count("[VazudiZiv] 錄製封檔："), 3u);
    EXPECT_TRUE(log.contains("rec_20260905T101531_flying_p0.csv（1 幀）"));
}

TEST(RunningRecording, AFailedSealIsNotRememberedAndWarns)
{
    LogCapture log;
    RecordingRig rig;
    // A file where the folder should be: nothing can be written.
    ASSERT_TRUE(Files::write_text(rig.dir / "motion_rec", "in the way"));
    rig.rec.start("flying");
    rig.run(1);
    // The lines are dropped even though nothing was written, so the count below is 0 and a later
    // seal does not try them again.
    EXPECT_FALSE(rig.rec.seal());
    EXPECT_EQ(rig.rec.last_path(), "");
    EXPECT_TRUE(rig.rec.sealed().empty());
    EXPECT_EQ(rig.rec.line_count(), 0u);
    EXPECT_TRUE(log.contains("錄製封檔失敗"));
}

TEST(RunningRecording, TheStatusLineBlinksAndCountsThePart)
{
    RecordingRig rig;
    rig.ms = 1200; // 1200 / 600 = 2: even, the full dot
    rig.rec.start("arm_curl");
    rig.ms = 3800; // 6: even, 2.6 s into the part
    // 2.6 s is shown rounded as 3s, and part 0 is shown as file 1.
    EXPECT_EQ(rig.rec.status_line(true), "● 錄製中 抬手彎舉\u30003s\u3000第 1 檔\u30000 幀");
    rig.ms = 4300; // 7: odd
    // The dot takes three bytes in UTF-8, so substr(0, 3) cuts out just that character.
    EXPECT_EQ(rig.rec.status_line(true).substr(0, 3), "○");
}
