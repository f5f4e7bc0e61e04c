#include "platform/JsonFile.h"
#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"

#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr std::int64_t NOON_UTC = 1798718400; // 2026-12-31 12:00:00 UTC

struct QueueRig {
    TempDir folder;
    ScopedEnvironment env;
    std::filesystem::path data;
    QueueRig()
        : data(folder / "private")
    {
        env.set("TLW_PRIVATE_DATA", data.string());
        std::filesystem::create_directories(data);
    }
    void touch(const std::string& name)
    {
        std::filesystem::create_directories(data / "raw_skeleton");
        std::ofstream(data / "raw_skeleton" / name) << "x";
    }
};

} // namespace

TEST(PrescriptionStore, BuildActivityLeavesOutEmptyKeysAndDatesAnEmptyStartNow)
{
    QueueRig rig;
    ActivityFields fields;
    fields.key = "act1";
    fields.content_key = "03Lantern";
    fields.score = 0;
    fields.duration = 90;
    fields.joint_id = 1;
    const auto record = PrescriptionStore::build_activity(fields, Clock::fixed(NOON_UTC, 480));
    EXPECT_EQ(record["startTime"], "2026-12-31 20:00:00");
    EXPECT_EQ(record["score"], 0) << "a score of 0 is sent, not left out";
    EXPECT_EQ(record["productType"], 1000);
    EXPECT_EQ(record["uploadStatus"], 0);
    EXPECT_EQ(record["note"], "");
    EXPECT_EQ(record["displayName"], "03Lantern");
    EXPECT_FALSE(record.contains("userKey"));
    EXPECT_FALSE(record.contains("managerKey"));
    EXPECT_FALSE(record.contains("settingKey"));

    fields.user_key = "u1";
    fields.manager_key = "m1";
    fields.setting_key = "s1";
    fields.start_time = "2026-12-31T09:00:00+08:00";
    const auto full = PrescriptionStore::build_activity(fields, Clock::fixed(NOON_UTC));
    EXPECT_EQ(full["startTime"], "2026-12-31T09:00:00+08:00");
    EXPECT_EQ(full["userKey"], "u1");
    EXPECT_EQ(full["managerKey"], "m1");
    EXPECT_EQ(full["settingKey"], "s1");
}

TEST(PrescriptionStore, QueuedActivitiesCarryTheirBookkeepingAndAreNotDeduplicated)
{
    QueueRig rig;
    const auto record = nlohmann::json { { "key", "k" }, { "score", 3 } };
    PrescriptionStore::queue_activity(record, Clock::fixed(NOON_UTC));
    PrescriptionStore::queue_activity(record, Clock::fixed(NOON_UTC + 5));
    const auto queue = PrescriptionStore::load_pending();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]["_queued_at"], NOON_UTC);
    EXPECT_EQ(queue[1]["_queued_at"], NOON_UTC + 5);
    EXPECT_EQ(queue[0]["_attempts"], 0);
    EXPECT_EQ(queue[0]["key"], "k");
    std::ifstream in(rig.data / "pending_activities.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find('\n'), std::string::npos) << "the queue file is compact";
}

TEST(PrescriptionStore, ABrokenQueueFileReadsAsEmptyAndIsRewrittenWhole)
{
    QueueRig rig;
    std::ofstream(rig.data / "pending_activities.json") << "[{\"key\": ";
    LogCapture log;
    EXPECT_TRUE(PrescriptionStore::load_pending().empty());
    PrescriptionStore::queue_activity({ { "key", "k" } }, Clock::fixed(NOON_UTC));
    EXPECT_EQ(PrescriptionStore::load_pending().size(), 1u);
}

TEST(PrescriptionStore, RequeuingASkeletonKeepsItsFirstTimeAndTakesTheNewPath)
{
    QueueRig rig;
    PrescriptionStore::queue_skeleton("a", "/x/a.csv", Clock::fixed(NOON_UTC));
    PrescriptionStore::queue_skeleton("b", "/x/b.csv", Clock::fixed(NOON_UTC + 1));
    PrescriptionStore::queue_skeleton("a", "/x/a.csv.lzma", Clock::fixed(NOON_UTC + 60));
    const auto queue = PrescriptionStore::load_pending_skeletons();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]["key"], "b");
    EXPECT_EQ(queue[1]["key"], "a");
    EXPECT_EQ(queue[1]["path"], "/x/a.csv.lzma");
    EXPECT_EQ(queue[1]["_queued_at"], NOON_UTC);
}

TEST(PrescriptionStore, TheSweepQueuesEachUnqueuedRecordingOnceAndPrefersTheCompressedTwin)
{
    QueueRig rig;
    rig.touch("K.csv.lzma");
    rig.touch("K.csv");
    rig.touch("L.csv");
    rig.touch("notes.txt");
    std::filesystem::create_directories(rig.data / "raw_skeleton" / "M.csv");
    PrescriptionStore::queue_skeleton("L", "/elsewhere/L.csv", Clock::fixed(NOON_UTC));

    EXPECT_EQ(PrescriptionStore::sweep_orphan_skeletons(Clock::fixed(NOON_UTC)), 1);
    EXPECT_EQ(PrescriptionStore::sweep_orphan_skeletons(Clock::fixed(NOON_UTC)), 0);
    const auto queue = PrescriptionStore::load_pending_skeletons();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[1]["key"], "K");
    EXPECT_EQ(queue[1]["path"], std::filesystem::absolute(rig.data / "raw_skeleton" / "K.csv.lzma").string());
    EXPECT_TRUE(std::filesystem::exists(rig.data / "raw_skeleton" / "K.csv")) << "the raw file stays beside it";
}

TEST(PrescriptionStore, TheSweepOfAMissingFolderFindsNothing)
{
    QueueRig rig;
    EXPECT_EQ(PrescriptionStore::sweep_orphan_skeletons(Clock::fixed(NOON_UTC)), 0);
    EXPECT_TRUE(PrescriptionStore::load_pending_skeletons().empty());
}

TEST(OpsBeacon, TheStartSweepLogsWhatItQueued)
{
    QueueRig rig;
    rig.touch("K.csv.lzma");
    LogCapture log;
    OpsBeacon beacon({}, Clock::fixed(NOON_UTC));
    EXPECT_EQ(beacon.sweep_at_start(), 1);
    EXPECT_TRUE(log.contains("[OpsBeacon] 撈回 1 個沒入佇列的骨架檔"));
    EXPECT_EQ(beacon.sweep_at_start(), 0);
}

TEST(OpsBeacon, ANewDayRestartsTheDayCountersWhileTheTotalGoesOn)
{
    QueueRig rig;
    std::int64_t now = NOON_UTC;
    OpsBeacon beacon({}, Clock::from([&now] { return now; }, 0));
    beacon.note_game_finished("03Lantern", 30.2);
    beacon.note_game_finished("03Lantern", 15.0);
    auto usage = JsonFile::read(rig.data / "usage.json", nlohmann::json::object());
    EXPECT_EQ(usage["day"], "2026-12-31");
    EXPECT_EQ(usage["games_today"], 2);
    EXPECT_EQ(usage["seconds_today"], 45);

    now += 24 * 3600;
    beacon.note_game_finished("05Grab", 90.7);
    usage = JsonFile::read(rig.data / "usage.json", nlohmann::json::object());
    EXPECT_EQ(usage["day"], "2027-01-01");
    EXPECT_EQ(usage["games_today"], 1);
    EXPECT_EQ(usage["seconds_today"], 90);
    EXPECT_EQ(usage["games_total"], 3);
    EXPECT_EQ(usage["last_game"], "05Grab");
    EXPECT_EQ(usage["last_game_at"], "2027-01-01 12:00:00");
}

TEST(OpsBeacon, ADrainAskedForIsOnlyNoted)
{
    QueueRig rig;
    OpsBeacon beacon({}, Clock::fixed(NOON_UTC));
    EXPECT_FALSE(beacon.drain_wanted());
    beacon.request_drain();
    EXPECT_TRUE(beacon.drain_wanted());
}
