/*
 * Checks the queues of activities and skeleton recordings that wait for upload, along with the
 * error list, the usage counters and the sweep that finds recordings nobody queued. The store's
 * functions share no object; what links one call to the next is the set of JSON files under
 * TLW_PRIVATE_DATA. The tests therefore also write damaged files there and look at what the next
 * call makes of them. Times come from fixed or hand-moved clocks, since queue ages, error stamps
 * and file names depend on them.
 */
#include "platform/JsonFile.h"
#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"

#include "zysb/SkeletonRecorder.h"

#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr std::int64_t NOON_UTC = 1798718400; // 2026-12-31 12:00:00 UTC

struct QueueRig {
    TempDir folder;
    ScopedEnvironment env;
    std::filesystem::path data;
    // The data path is built from the temporary folder, so folder has to stay declared before it.
    // The private folder is made at once because write() does not create it.
    QueueRig()
        : data(folder / "private")
    {
        env.set("TLW_PRIVATE_DATA", data.string());
        std::filesystem::create_directories(data);
    }
    // Creates raw_skeleton on first use, so a rig that never calls this has no such folder. The
    // single "x" lets a test recognise a file that was not overwritten.
    void touch(const std::string& name)
    {
        std::filesystem::create_directories(data / "raw_skeleton");
        std::ofstream(data / "raw_skeleton" / name) << "x";
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(data / name, std::ios::binary) << text; }
    // A file that does not exist reads as empty text too.
    std::string read(const std::string& name) const
    {
        std::ifstream in(data / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Replaces the whole config, so no other setting survives the switch.
    void set_demo(bool on) { write("rehab.cfg", on ? "[cloud]\ndemo=true\n" : "[cloud]\ndemo=false\n"); }
};

// Keeps order and duplicates, so one comparison checks both. Each entry has to be an object with a
// key.
nlohmann::json keys_of(const nlohmann::json& queue)
{
    auto keys = nlohmann::json::array();
    for (const auto& entry : queue)
        keys.push_back(entry["key"]);
    return keys;
}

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
    // Noon UTC with an offset of 480 minutes gives the local start time 20:00.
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
    // A start time that is given goes through as it stands, without being brought into the other
    // format.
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
    // The same record is queued again five seconds later and becomes a second entry with its own
    // time.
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
    // This load already moves the broken file aside, so the queue call below starts from a file
    // that is not there and writes a complete new list.
    EXPECT_TRUE(PrescriptionStore::load_pending().empty());
    PrescriptionStore::queue_activity({ { "key", "k" } }, Clock::fixed(NOON_UTC));
    EXPECT_EQ(PrescriptionStore::load_pending().size(), 1u);
}

TEST(PrescriptionStore, RequeuingASkeletonKeepsItsFirstTimeAndTakesTheNewPath)
{
    QueueRig rig;
    PrescriptionStore::queue_skeleton("a", "/x/a.csv", Clock::fixed(NOON_UTC));
    PrescriptionStore::queue_skeleton("b", "/x/b.csv", Clock::fixed(NOON_UTC + 1));
    // The new entry goes to the end of the list but keeps the time of the first queueing. With a
    // fresh time, a recording that is queued again and again would never look old.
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
    // A folder with a recording's name must not be taken for one.
    std::filesystem::create_directories(rig.data / "raw_skeleton" / "M.csv");
    // The sweep compares keys, not paths, so L counts as queued although this entry points
    // elsewhere.
    PrescriptionStore::queue_skeleton("L", "/elsewhere/L.csv", Clock::fixed(NOON_UTC));

    // Just K is new: its two files share one key and give one entry. The second sweep finds that
    // key in the queue and adds nothing.
    EXPECT_EQ(PrescriptionStore::sweep_orphan_skeletons(Clock::fixed(NOON_UTC)), 1);
    EXPECT_EQ(PrescriptionStore::sweep_orphan_skeletons(Clock::fixed(NOON_UTC)), 0);
    const auto queue = PrescriptionStore::load_pending_skeletons();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[1]["key"], "K");
    // The path is stored as absolute, so it stays valid if a later run starts in another working
    // directory.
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
    // The empty path means there is no build record; the sweep works without one.
    OpsBeacon beacon({}, Clock::fixed(NOON_UTC));
    EXPECT_EQ(beacon.sweep_at_start(), 1);
    EXPECT_TRUE(log.contains("[OpsBeacon] 撈回 1 個沒入佇列的骨架檔"));
    EXPECT_EQ(beacon.sweep_at_start(), 0);
}

TEST(OpsBeacon, ANewDayRestartsTheDayCountersWhileTheTotalGoesOn)
{
    QueueRig rig;
    // The clock reads this variable through a reference, so changing it moves the beacon's time.
    // It must outlive the beacon.
    std::int64_t now = NOON_UTC;
    OpsBeacon beacon({}, Clock::from([&now] { return now; }, 0));
    beacon.note_game_finished("03Lantern", 30.2);
    beacon.note_game_finished("03Lantern", 15.0);
    auto usage = JsonFile::read(rig.data / "usage.json", nlohmann::json::object());
    EXPECT_EQ(usage["day"], "2026-12-31");
    EXPECT_EQ(usage["games_today"], 2);
    EXPECT_EQ(usage["seconds_today"], 45);

    // One day later the date changes, so the day's values restart at 1 game and 90 seconds, while
    // the total goes on from 2 to 3. The 90.7 seconds are cut, not rounded to 91.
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

TEST(PrescriptionStore, TheWirePayloadHoldsNoBookkeepingKey)
{
    QueueRig rig;
    // Demo mode is on so that the queued entry also carries the _demo mark, one more key that the
    // payload must lose.
    rig.set_demo(true);
    ActivityFields fields;
    fields.key = "s1_act_20261231-200000";
    fields.content_key = "03Lantern";
    fields.score = 0;
    fields.setting_key = "s1";
    const auto record = PrescriptionStore::build_activity(fields, Clock::fixed(NOON_UTC));
    PrescriptionStore::queue_activity(record, Clock::fixed(NOON_UTC));
    auto queued = PrescriptionStore::load_pending().at(0);
    // These two names show that the leading underscore decides, not a fixed list of names; even a
    // bare "_" is left out.
    queued["_last_error"] = "x";
    queued["_"] = 1;

    const auto payload = PrescriptionStore::wire_payload(queued);
    EXPECT_EQ(payload, record) << "the payload is the record as built, nothing more";
    for (const auto& [name, value] : payload.items())
        EXPECT_NE(name.front(), '_') << name;
    EXPECT_EQ(payload["score"], 0);
    // Something that is not an object gives an empty object.
    EXPECT_EQ(PrescriptionStore::wire_payload(nlohmann::json::array({ 1 })), nlohmann::json::object());
    EXPECT_EQ(PrescriptionStore::pending_oldest_age_min(Clock::fixed(NOON_UTC)), 0);
}

TEST(PrescriptionStore, AnActivityIsDroppedAtItsThirdFailure)
{
    QueueRig rig;
    for (const char* key : { "k", "other", "k" })
        PrescriptionStore::queue_activity({ { "key", key } }, Clock::fixed(NOON_UTC));

    // The first "k" goes to 1, then 2, and the third failure removes it, which is what the true
    // reports. The second "k" moves up behind "other" with its count still at 0.
    EXPECT_FALSE(PrescriptionStore::note_activity_failure("k"));
    EXPECT_EQ(PrescriptionStore::load_pending()[0]["_attempts"], 1);
    EXPECT_FALSE(PrescriptionStore::note_activity_failure("k"));
    EXPECT_EQ(PrescriptionStore::load_pending()[0]["_attempts"], 2);
    EXPECT_TRUE(PrescriptionStore::note_activity_failure("k"));

    const auto queue = PrescriptionStore::load_pending();
    EXPECT_EQ(keys_of(queue), nlohmann::json({ "other", "k" })) << "only the first entry of the key counts";
    EXPECT_EQ(queue[1]["_attempts"], 0);
    // False means that nothing was dropped, so a key that is not queued gives the same answer and
    // leaves the file's entries alone.
    EXPECT_FALSE(PrescriptionStore::note_activity_failure("unknown"));
    EXPECT_EQ(PrescriptionStore::load_pending(), queue);
}

TEST(PrescriptionStore, RemovingAKeyRemovesEveryEntryOfItAndNothingElse)
{
    QueueRig rig;
    for (const char* key : { "a", "b", "a" })
        PrescriptionStore::queue_activity({ { "key", key } }, Clock::fixed(NOON_UTC));
    // Both queues hold the keys a and b, so a removal that reached into the wrong queue would
    // show.
    PrescriptionStore::queue_skeleton("a", "/x/a.csv", Clock::fixed(NOON_UTC));
    PrescriptionStore::queue_skeleton("b", "/x/b.csv", Clock::fixed(NOON_UTC));

    PrescriptionStore::remove_pending("a");
    PrescriptionStore::remove_pending_skeleton("b");
    EXPECT_EQ(keys_of(PrescriptionStore::load_pending()), nlohmann::json({ "b" }));
    EXPECT_EQ(keys_of(PrescriptionStore::load_pending_skeletons()), nlohmann::json({ "a" }));

    PrescriptionStore::remove_pending("missing");
    PrescriptionStore::remove_pending_skeleton("missing");
    EXPECT_EQ(keys_of(PrescriptionStore::load_pending()), nlohmann::json({ "b" }));
    EXPECT_EQ(keys_of(PrescriptionStore::load_pending_skeletons()), nlohmann::json({ "a" }));
}

TEST(PrescriptionStore, ASkeletonFailureCountsKeepsItsReasonAndIsListed)
{
    QueueRig rig;
    const auto clock = Clock::fixed(NOON_UTC, 480); // 12/31 20:00 local
    PrescriptionStore::queue_skeleton("a", "/x/a.csv", clock);
    // The result is the entry's new number of failures. For a key that is not queued it is 0, yet
    // the reason still goes into the error list.
    EXPECT_EQ(PrescriptionStore::note_skeleton_failure("a", "offline (7)", clock), 1);
    EXPECT_EQ(PrescriptionStore::note_skeleton_failure("a", "upload 500", clock), 2);
    EXPECT_EQ(PrescriptionStore::note_skeleton_failure("gone", "file missing", clock), 0);

    const auto entry = PrescriptionStore::load_pending_skeletons().at(0);
    EXPECT_EQ(entry["_attempts"], 2);
    // The entry keeps the latest reason only; the error list keeps both.
    EXPECT_EQ(entry["_last_error"], "upload 500");
    EXPECT_EQ(PrescriptionStore::upload_errors(),
        (std::vector<std::string> { "12/31 20:00 a: offline (7)", "12/31 20:00 a: upload 500",
            "12/31 20:00 gone: file missing" }));

    // Queueing the key again swaps in a new file, so the failures of the old one no longer count.
    PrescriptionStore::queue_skeleton("a", "/x/a.csv.lzma", clock);
    const auto fresh = PrescriptionStore::load_pending_skeletons().at(0);
    EXPECT_FALSE(fresh.contains("_attempts")) << "a replaced entry starts over";
    EXPECT_FALSE(fresh.contains("_last_error"));
}

TEST(PrescriptionStore, TheUploadErrorListKeepsFiveShortStampedLines)
{
    QueueRig rig;
    std::int64_t now = 1785571200; // 2026-08-01 08:00:00 UTC
    // The offset of -210 minutes turns 08:00 UTC into 04:30 local time, so a zone that is not a
    // whole number of hours is covered.
    const auto clock = Clock::from([&now] { return now; }, -210);
    // Steps of 61 seconds put each error in a minute of its own: the first at 04:30, the second at
    // 04:31, the sixth at 04:35. After the loop the clock stands at 04:36.
    for (int i = 1; i <= 6; ++i) {
        PrescriptionStore::record_upload_error("error " + std::to_string(i), clock);
        now += 61;
    }
    const auto lines = PrescriptionStore::upload_errors();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front(), "08/01 04:31 error 2") << "the sixth line pushes the first out";
    EXPECT_EQ(lines.back(), "08/01 04:35 error 6");

    struct Case {
        std::string message;
        std::string stored;
    };
    // The limit of 160 counts characters, not bytes: 158 letters leave room for two of these,
    // though they take three bytes each in UTF-8. A cut in the middle of a character would leave
    // bytes that JSON text cannot hold.
    const std::string chinese = "上傳失敗";
    const Case cases[] = {
        { std::string(200, 'x'), std::string(160, 'x') },
        { std::string(160, 'y'), std::string(160, 'y') },
        { "", "" },
        { std::string(158, 'z') + chinese, std::string(158, 'z') + "上傳" },
    };
    for (const auto& c : cases) {
        PrescriptionStore::record_upload_error(c.message, clock);
        // The time stamp comes on top of the 160 characters.
        EXPECT_EQ(PrescriptionStore::upload_errors().back(), "08/01 04:36 " + c.stored) << c.message;
    }
    EXPECT_TRUE(JsonFile::parse(rig.read("upload_errors.json")).has_value());
    EXPECT_EQ(rig.read("upload_errors.json").find('\n'), std::string::npos) << "the list is compact";

    PrescriptionStore::clear_upload_errors();
    // Clearing removes the file instead of writing an empty list.
    EXPECT_FALSE(std::filesystem::exists(rig.data / "upload_errors.json"));
    EXPECT_TRUE(PrescriptionStore::upload_errors().empty());
    // Items that are not text are passed over when the list is read.
    rig.write("upload_errors.json", R"(["ok", 3, {"x": 1}])");
    EXPECT_EQ(PrescriptionStore::upload_errors(), std::vector<std::string> { "ok" });
}

TEST(PrescriptionStore, TheOldestWaitSpansBothQueuesInWholeMinutes)
{
    QueueRig rig;
    const auto at = Clock::fixed(NOON_UTC);
    EXPECT_EQ(PrescriptionStore::pending_oldest_age_min(at), 0) << "nothing waits";

    PrescriptionStore::queue_activity({ { "key", "a" } }, Clock::fixed(NOON_UTC - 300));
    EXPECT_EQ(PrescriptionStore::pending_oldest_age_min(at), 5);
    // The longer wait of the two queues counts: 3599 seconds are 59 whole minutes, against 5 for
    // the activity.
    PrescriptionStore::queue_skeleton("s", "/x/s.csv", Clock::fixed(NOON_UTC - 3599));
    EXPECT_EQ(PrescriptionStore::pending_oldest_age_min(at), 59) << "rounded down";

    // Entries without a time, or with 0, do not count.
    rig.write("pending_activities.json",
        R"([{"key": "old", "_queued_at": 0}, {"key": "odd", "_queued_at": "yesterday"}, {"key": "x"}, 7])");
    rig.write("pending_skeletons.json", R"([{"key": "s", "_queued_at": )" + std::to_string(NOON_UTC - 7200) + "}]");
    // The skeleton entry alone has a usable time, 7200 seconds ago. If the 0 counted as a time,
    // the wait would reach back to 1970.
    EXPECT_EQ(PrescriptionStore::pending_oldest_age_min(at), 120);
    rig.write("pending_skeletons.json", "[]");
    EXPECT_EQ(PrescriptionStore::pending_oldest_age_min(at), 0);
}

TEST(PrescriptionStore, EntriesQueuedInDemoModeCarryTheDemoMark)
{
    QueueRig rig;
    const auto clock = Clock::fixed(NOON_UTC);
    // The mark is set at the moment of queueing, so the mode has to be switched before these
    // calls.
    rig.set_demo(true);
    PrescriptionStore::queue_activity({ { "key", "d" } }, clock);
    PrescriptionStore::queue_skeleton("d", "/x/d.csv", clock);
    rig.touch("orphan.csv");
    EXPECT_EQ(PrescriptionStore::sweep_orphan_skeletons(clock), 1);

    rig.set_demo(false);
    PrescriptionStore::queue_activity({ { "key", "real" } }, clock);
    PrescriptionStore::queue_skeleton("real", "/x/real.csv", clock);
    // Demo mode is off by now, but this key was first queued in it.
    PrescriptionStore::queue_skeleton("d", "/x/d.csv.lzma", clock);

    const auto activities = PrescriptionStore::load_pending();
    EXPECT_EQ(activities[0].value("_demo", false), true);
    EXPECT_FALSE(activities[1].contains("_demo"));
    const auto skeletons = PrescriptionStore::load_pending_skeletons();
    // The order was d, orphan, real; queueing d again took it out and put it at the end.
    ASSERT_EQ(keys_of(skeletons), nlohmann::json({ "orphan", "real", "d" }));
    EXPECT_FALSE(skeletons[0].contains("_demo")) << "the sweep cannot tell whose recording it found";
    EXPECT_FALSE(skeletons[1].contains("_demo"));
    EXPECT_EQ(skeletons[2].value("_demo", false), true) << "a replaced entry keeps its mark";
    EXPECT_EQ(skeletons[2]["path"], "/x/d.csv.lzma");
    EXPECT_FALSE(PrescriptionStore::wire_payload(activities[0]).contains("_demo"));
}

TEST(PrescriptionStore, AQueueFileThatDoesNotParseIsMovedAsideBeforeAnythingRewritesIt)
{
    struct Case {
        const char* file;
        const char* text;
    };
    // The second text is valid JSON but an object rather than a list, so the shape matters as well
    // as the syntax. An empty file is no queue either.
    const Case cases[] = {
        { "pending_activities.json", R"([{"key": "a", "_queued_at": 17)" },
        { "pending_activities.json", R"({"key": "hand-edited"})" },
        { "pending_skeletons.json", R"([{"key": "s", "path": "/x/s.c)" },
        { "pending_skeletons.json", "" },
    };
    const auto clock = Clock::fixed(NOON_UTC, 480);
    for (const auto& c : cases) {
        QueueRig rig;
        rig.write(c.file, c.text);
        LogCapture log;
        const bool activities = std::string(c.file) == "pending_activities.json";
        if (activities)
            PrescriptionStore::queue_activity({ { "key", "new" } }, clock);
        else
            PrescriptionStore::queue_skeleton("new", "/x/new.csv", clock);

        // The suffix is the clock's local time: noon UTC plus 480 minutes is 20:00:00.
        const std::string aside = std::string(c.file) + ".broken-20261231-200000";
        EXPECT_EQ(rig.read(aside), c.text) << c.file << " " << c.text;
        EXPECT_TRUE(log.contains(std::string("[PrescriptionStore] ") + c.file + " is not a queue; moved aside as " + aside))
            << c.text;
        // Loading takes a clock as well, because a load can itself move a broken file aside and
        // needs the time for its name.
        const auto queue = activities ? PrescriptionStore::load_pending(clock) : PrescriptionStore::load_pending_skeletons(clock);
        EXPECT_EQ(keys_of(queue), nlohmann::json({ "new" })) << c.text;

        // A second broken file in the same second never takes the first one's place.
        rig.write(c.file, "[");
        EXPECT_TRUE((activities ? PrescriptionStore::load_pending(clock) : PrescriptionStore::load_pending_skeletons(clock))
                        .empty());
        EXPECT_EQ(rig.read(aside), c.text);
        EXPECT_EQ(rig.read(aside + "-2"), "[");
    }

    // One that cannot even be read goes aside the same way.
    QueueRig rig;
    // A folder stands where the file should be, and it is not empty, so it could not simply be
    // removed like a file. It is moved as a whole, with its content.
    std::filesystem::create_directories(rig.data / "pending_skeletons.json" / "inside");
    PrescriptionStore::queue_skeleton("new", "/x/new.csv", clock);
    EXPECT_TRUE(std::filesystem::is_directory(rig.data / "pending_skeletons.json.broken-20261231-200000" / "inside"));
    EXPECT_EQ(keys_of(PrescriptionStore::load_pending_skeletons(clock)), nlohmann::json({ "new" }));
}

TEST(OpsBeacon, ARecordingLeftByAKilledGameIsQueuedAtTheNextStart)
{
    QueueRig rig;
    const auto folder = rig.data / "raw_skeleton";
    const std::string part = "s1_act_20261231-200000.csv.part";
    // Through this pipe the child reports that its frames have been handed over, so the parent
    // need not guess with a delay.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The recorder runs in a process of its own because it must end by SIGKILL, which lets no
    // destructor run and no recording be finished properly.
    pid_t recorder = ::fork();
    ASSERT_GE(recorder, 0);
    if (recorder == 0) {
        // A game recording its player, then stopped dead in the middle.
        ::close(ready[0]);
        zysb::SkeletonRecorder recording;
        std::string error;
        // The result travels through the pipe, so the parent can tell a failed start from a
        // running recording.
        char ok = recording.start(folder.string(), "s1_act_20261231-200000", error) ? 1 : 0;
        std::array<zysb::Vec3, zysb::JOINT_COUNT> joints {};
        // 300 frames at 30 per second make ten seconds of recording.
        for (int frame = 0; ok && frame < 300; ++frame)
            recording.add(frame / 30.0, 0, 1, joints);
        (void)!::write(ready[1], &ok, 1);
        // The child stays here with its recording open until it is killed. It must not return, or
        // it would go on running the remaining tests as a second copy.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    // The parent has closed its own writing end above. If the child dies early, the read returns 0
    // and the test fails instead of waiting forever.
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, 1);

    // The first sweep runs while the child is still alive, so the .part file must neither be
    // queued nor renamed.
    OpsBeacon running({}, Clock::fixed(NOON_UTC));
    EXPECT_EQ(running.sweep_at_start(), 0) << "a recording still being written is left to its writer";
    EXPECT_TRUE(std::filesystem::exists(folder / part));

    ::kill(recorder, SIGKILL);
    // Waiting for the child makes sure it is really gone before the next sweep; kill() itself
    // returns without waiting for that.
    int status = 0;
    ::waitpid(recorder, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // A second beacon plays the program's next start. With the writer gone, the .part file becomes
    // a .csv file and is queued under its name without the ending.
    OpsBeacon next_start({}, Clock::fixed(NOON_UTC + 60));
    EXPECT_EQ(next_start.sweep_at_start(), 1);
    const auto queue = PrescriptionStore::load_pending_skeletons();
    ASSERT_EQ(queue.size(), 1u);
    const auto recording = std::filesystem::absolute(folder / "s1_act_20261231-200000.csv");
    EXPECT_EQ(queue[0]["key"], "s1_act_20261231-200000");
    EXPECT_EQ(queue[0]["path"], recording.string());
    EXPECT_FALSE(std::filesystem::exists(folder / part));
    EXPECT_GT(std::filesystem::file_size(recording), 0u) << "what reached the disk is kept";
    EXPECT_EQ(next_start.sweep_at_start(), 0);
}

TEST(PrescriptionStore, AnAbandonedRecordingNeverReplacesAFinishedOne)
{
    QueueRig rig;
    rig.touch("K.csv");
    rig.touch("K-2.csv.lzma");
    std::ofstream(rig.data / "raw_skeleton" / "K.csv.part") << "left";
    // The three are K, K-2 and the rescued part file. The names K and K-2 are taken, the latter by
    // a compressed file alone, so the part file becomes K-3.csv.
    EXPECT_EQ(PrescriptionStore::sweep_orphan_skeletons(Clock::fixed(NOON_UTC)), 3);
    EXPECT_EQ(rig.read("raw_skeleton/K.csv"), "x");
    EXPECT_EQ(rig.read("raw_skeleton/K-3.csv"), "left");
    // The entries follow the order of the file names, where "-" sorts before ".", so K comes last.
    EXPECT_EQ(keys_of(PrescriptionStore::load_pending_skeletons()), nlohmann::json({ "K-2", "K-3", "K" }));
}

TEST(PrescriptionStore, EntriesOfAnotherShapeAreKeptAndNeverStopAQueueChange)
{
    QueueRig rig;
    // A numeric key, a bare text, and an entry for "a" whose time, demo mark and count all have
    // the wrong type.
    const std::string odd = R"([{"key": 5, "_demo": "yes"}, "text", {"key": "a", "_queued_at": "soon", "_demo": 1, "_attempts": "x"}])";
    rig.write("pending_skeletons.json", odd);
    rig.write("pending_activities.json", odd);

    PrescriptionStore::queue_skeleton("a", "/x/a.csv", Clock::fixed(NOON_UTC));
    const auto skeletons = PrescriptionStore::load_pending_skeletons();
    ASSERT_EQ(skeletons.size(), 3u);
    EXPECT_EQ(skeletons[0]["key"], 5);
    EXPECT_EQ(skeletons[1], "text");
    // "soon" is no time, so the current one is taken, and a _demo of 1 is not true, so no mark is
    // carried over. The unreadable count goes with the old entry.
    EXPECT_EQ(skeletons[2], nlohmann::json({ { "key", "a" }, { "path", "/x/a.csv" }, { "_queued_at", NOON_UTC } }));
    EXPECT_EQ(PrescriptionStore::note_skeleton_failure("a", "r", Clock::fixed(NOON_UTC)), 1);

    EXPECT_FALSE(PrescriptionStore::note_activity_failure("a"));
    EXPECT_EQ(PrescriptionStore::load_pending()[2]["_attempts"], 1) << "an unreadable count starts over";
    // Just the entry for "a" goes; the two odd ones stay in the file.
    PrescriptionStore::remove_pending("a");
    EXPECT_EQ(PrescriptionStore::load_pending().size(), 2u);
    // The skeleton "a" is the one entry with a real time: 600 seconds make 10 minutes.
    EXPECT_EQ(PrescriptionStore::pending_oldest_age_min(Clock::fixed(NOON_UTC + 600)), 10);
}
