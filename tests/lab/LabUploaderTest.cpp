/*
 * Checks the upload queue from both ends. The drain tests use an UploadRig with three bases that
 * log each request, so the order of attempts can be compared as a trail of base and file name. The
 * sweep tests use a SweepRig, where raw recordings are packed and moved from the recordings folder
 * into the outbox. The last test sends the queue to a real operations server in the same process.
 * A file leaves the outbox only once it is stored or found to be empty, so what remains there is
 * checked as closely as the counts.
 */
#include "lab/LabUploader.h"

#include "runtime/Log.h"
#include "tests/lab/LabOpsServer.h"
#include "tests/lab/LabRig.h"
#include "tests/lab/UploadRig.h"
#include "tests/support/NamesIn.h"

#include <gtest/gtest.h>

#include <map>

using namespace tlw;
using namespace tlw::test;

namespace fs = std::filesystem;

TEST(LabUploader, SecureBasesComeFirstAndOnlyASecureLastGoodBaseMovesForward)
{
    UploadRig rig;
    for (const char* name : { "a.csv.lzma", "b.csv.lzma", "c.csv.lzma", "d.csv.lzma" })
        rig.queue(name);
    // B stores only the second file and the local base only the fourth. A file is offered to one
    // base after another until one stores it, so the first and third fail everywhere and stay
    // queued.
    rig.b.answer([](const std::string& name) { return name == "b.csv.lzma" ? 200 : 500; });
    rig.local.answer([](const std::string& name) { return name == "d.csv.lzma" ? 200 : 500; });
    auto result = rig.drain();
    // B's success puts it first from the third file on. The order is worked out afresh for each
    // file, not once for the drain.
    EXPECT_EQ(rig.log.trail(),
        (std::vector<std::string> { "A:a.csv.lzma", "B:a.csv.lzma", "local:a.csv.lzma", // nothing stored yet
            "A:b.csv.lzma", "B:b.csv.lzma", // B stores
            "B:c.csv.lzma", "A:c.csv.lzma", "local:c.csv.lzma", // B first now
            "B:d.csv.lzma", "A:d.csv.lzma", "local:d.csv.lzma" })); // the local base stores
    EXPECT_EQ(result.sent, 2);
    EXPECT_EQ(result.left, 2);
    // The local base was the last to store something and is reported as such, although it does not
    // move forward in the order.
    EXPECT_EQ(result.base, rig.local.base());
    EXPECT_EQ(names_in(rig.outbox()), (std::vector<std::string> { "a.csv.lzma", "c.csv.lzma" }));

    // A local last good base keeps its place behind every secure one.
    rig.log.clear();
    EXPECT_EQ(rig.uploader->base_order(), (std::vector<std::string> { rig.a.base(), rig.b.base(), rig.local.base() }));
    result = rig.drain();
    EXPECT_EQ(rig.log.trail(),
        (std::vector<std::string> { "A:a.csv.lzma", "B:a.csv.lzma", "local:a.csv.lzma", "A:c.csv.lzma",
            "B:c.csv.lzma", "local:c.csv.lzma" }));
    EXPECT_EQ(result.base, rig.local.base()) << "the last good base lasts with the instance";
}

TEST(LabUploader, PresetSecureBaseIsTriedFirstAndAListedBaseOnlyOnce)
{
    UploadRig rig;
    // B is listed twice and a local base stands between the secure ones. The order must name B
    // once and put the local base last.
    rig.set_candidates({ rig.b.base(), rig.local.base(), rig.a.base(), rig.b.base() });
    rig.uploader->_good_base = rig.a.base();
    EXPECT_EQ(rig.uploader->base_order(), (std::vector<std::string> { rig.a.base(), rig.b.base(), rig.local.base() }));
    // This base is neither secure nor in the list, so it is not tried at all. The secure
    // candidates then keep the order of the list, B before A.
    rig.uploader->_good_base = "http://10.0.0.9:8080";
    EXPECT_EQ(rig.uploader->base_order(), (std::vector<std::string> { rig.b.base(), rig.a.base(), rig.local.base() }))
        << "a local preset is no candidate of its own";
}

TEST(LabUploader, OnlyStatus200Stores)
{
    // 201 and 204 are successes in HTTP but do not count as stored, so the next base is tried. In
    // the last case A answers 200 and the other two are never asked.
    struct Case {
        int a, b, local;
        int sent;
        std::vector<std::string> trail;
    } cases[] = {
        { 201, 204, 200, 1, { "A:r.csv.lzma", "B:r.csv.lzma", "local:r.csv.lzma" } },
        { 201, 204, 404, 0, { "A:r.csv.lzma", "B:r.csv.lzma", "local:r.csv.lzma" } },
        { 200, 500, 500, 1, { "A:r.csv.lzma" } },
    };
    for (const Case& c : cases) {
        UploadRig rig;
        rig.a.answer_all(c.a);
        rig.b.answer_all(c.b);
        rig.local.answer_all(c.local);
        rig.queue("r.csv.lzma", "bytes");
        const auto result = rig.drain();
        EXPECT_EQ(rig.log.trail(), c.trail) << c.a << "/" << c.b << "/" << c.local;
        EXPECT_EQ(result.sent, c.sent);
        // One file is queued, so it is either sent or left.
        EXPECT_EQ(result.left, 1 - c.sent);
        EXPECT_EQ(fs::exists(rig.outbox() / "r.csv.lzma"), c.sent == 0);
        EXPECT_EQ(result.base, c.sent ? (c.a == 200 ? rig.a.base() : rig.local.base()) : "");
    }
}

TEST(LabUploader, EmptyFileLeavesWithoutARequestAndFoldersAreNoFiles)
{
    UploadRig rig;
    rig.a.answer_all(200);
    // An empty file has nothing to upload: it is removed and counted as sent, yet no base is
    // contacted and none is reported.
    rig.queue("act_amy_1_flying.json", "");
    fs::create_directories(rig.outbox() / "sub");
    // One and not two, because the folder is not counted. It also survives the drain.
    EXPECT_EQ(rig.uploader->pending_count(), 1);
    const auto result = rig.drain();
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(result.left, 0);
    EXPECT_EQ(result.base, "");
    EXPECT_EQ(rig.log.size(), 0u);
    EXPECT_EQ(names_in(rig.outbox()), (std::vector<std::string> { "sub" }));
}

TEST(LabUploader, SendsTheBytesWithTheKeyAndTheCollectorIntactAndNeverLogsTheKey)
{
    // An empty collector arrives as "unknown". The second name holds characters that separate
    // fields in a query string, so it arrives whole only if it was escaped on the way.
    struct Case {
        std::string collector, arrives;
    } cases[] = { { "", "unknown" }, { "a&b=c d", "a&b=c d" }, { "Amy_Tab", "Amy_Tab" } };
    for (const Case& c : cases) {
        UploadRig rig;
        LogCapture captured;
        rig.a.answer_all(200);
        // The length is given because the text contains zero bytes; without it the string would
        // end at the first one, after a single byte.
        const std::string bytes("\x5d\0\0\x80\0binary\xff", 12);
        rig.queue("rec_20260905-061530_flying_p0.csv.lzma", bytes);
        const auto result = rig.drain(c.collector);
        ASSERT_EQ(rig.log.size(), 1u);
        const UploadHit hit = rig.log.hits()[0];
        EXPECT_EQ(hit.collector, c.arrives);
        EXPECT_EQ(hit.name, "rec_20260905-061530_flying_p0.csv.lzma");
        EXPECT_TRUE(hit.has_key);
        EXPECT_EQ(hit.key, UploadRig::KEY);
        EXPECT_EQ(hit.content_type, "application/octet-stream");
        EXPECT_EQ(hit.body, bytes);
        EXPECT_EQ(result.sent, 1);
        EXPECT_TRUE(captured.contains("[lab] 上傳完成 1 檔，剩 0 檔（base=" + rig.a.base() + "）"));
        for (const std::string& line : captured.lines())
            EXPECT_EQ(line.find(UploadRig::KEY), std::string::npos) << line;
    }
}

TEST(LabUploader, WithoutCandidatesOrWithoutAKeyTheFilesStay)
{
    UploadRig rig;
    // With nowhere to send to, the file with content stays while the empty one still leaves.
    rig.set_candidates({});
    rig.queue("a.json", "x");
    rig.queue("b.json", "");
    auto result = rig.drain();
    EXPECT_EQ(result.sent, 1) << "the empty file needs no base";
    EXPECT_EQ(result.left, 1);
    EXPECT_EQ(rig.log.size(), 0u);

    // A server that wants a key refuses a queue without one.
    rig.set_candidates({ rig.a.base() });
    rig.a.answer([&](const std::string&) { return 403; });
    // Written through a separate settings object on the same folder. The next drain already sends
    // the changed key, so the uploader does not hold on to the one it began with.
    LabSettings(rig.private_data()).set_lab_key("");
    result = rig.drain();
    EXPECT_EQ(result.left, 1);
    ASSERT_EQ(rig.log.size(), 1u);
    EXPECT_EQ(rig.log.hits()[0].key, "");
    EXPECT_TRUE(fs::exists(rig.outbox() / "a.json"));
}

TEST(LabUploader, MissingOutboxDrainsNothing)
{
    // Nothing has been queued, so the outbox does not exist. Counting and draining must cope with
    // that and must not create it.
    UploadRig rig;
    EXPECT_EQ(rig.uploader->pending_count(), 0);
    const auto result = rig.drain();
    EXPECT_EQ(result.sent, 0);
    EXPECT_EQ(result.left, 0);
    EXPECT_FALSE(fs::exists(rig.outbox()));
}

TEST(LabUploader, CancelDuringAFileFinishesItAndLeavesTheRest)
{
    UploadRig rig;
    const std::vector<std::string> names { "act_1.json", "rec_2.csv.lzma", "rec_3.csv.lzma", "session_4.json",
        "session_5.json" };
    for (const auto& name : names)
        rig.queue(name);
    rig.a.answer_all(200);
    // The delay keeps the third request open long enough for the callback below to run while it is
    // under way.
    rig.a.slow("rec_3.csv.lzma", 0.4);
    std::vector<int> progress;
    bool cancelled = false;
    // Index and total are packed into one number: 15 is file 1 of 5 and 35 is file 3 of 5.
    auto result = rig.drain(
        "amy", [&](int index, int total, const std::string&) { progress.push_back(index * 10 + total); },
        [&] {
            // While file 3 of 5 is on its way.
            if (!cancelled && rig.log.size() == 3) {
                // Takes effect between files: the third upload is finished and counted, and the
                // fourth is not begun. `cancelled` makes sure the flag is set only once.
                rig.uploader->cancel = true;
                cancelled = true;
            }
        });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(result.sent, 3);
    EXPECT_EQ(result.left, 2);
    EXPECT_EQ(progress, (std::vector<int> { 15, 25, 35 }));
    EXPECT_EQ(names_in(rig.outbox()), (std::vector<std::string> { "session_4.json", "session_5.json" }));

    rig.log.clear();
    progress.clear();
    // The total is counted anew for each drain, so the two files left report 12 and 22, not 45 and
    // 55.
    result = rig.drain("amy", [&](int index, int total, const std::string&) { progress.push_back(index * 10 + total); });
    EXPECT_EQ(rig.log.trail(), (std::vector<std::string> { "A:session_4.json", "A:session_5.json" }))
        << "the flag is cleared and the next drain starts from the first name left";
    EXPECT_EQ(progress, (std::vector<int> { 12, 22 }));
    EXPECT_EQ(result.sent, 2);
    EXPECT_EQ(result.left, 0);
}

// The sweep, with the lab rig's sensing host as the packer.
struct SweepRig : LabRig {
    LabUploader* uploader = nullptr;
    SweepRig()
    {
        // The uploader sits in the same app as the sensing host, which does the packing. The sweep
        // tests never call start_core(), so packing must work without a core having been started
        // that way.
        uploader = &h.screen().add<LabUploader>(LabUploaderSetup { private_data(), {} });
    }
    fs::path recordings() const { return private_data() / LabUploader::MOTION_REC; }
    fs::path outbox() const { return private_data() / LabUploader::OUTBOX; }
};

TEST(LabUploaderSweep, PacksAndMovesEveryRawRecording)
{
    SweepRig rig;
    LogCapture captured;
    const std::vector<std::string> raw { "rec_1_flying_p0.csv", "rec_2_flying_p1.csv", "rec_3_squat_p0.csv" };
    for (const auto& name : raw)
        write_file(rig.recordings() / name, "1,2,3");
    // Neither this file nor the folder below is a recording: one has another extension, the other
    // has the right extension but is no file. Both must stay.
    write_file(rig.recordings() / "notes.txt", "keep");
    fs::create_directories(rig.recordings() / "folder.csv");
    write_file(rig.outbox() / "act_amy_1_flying.json", "{}");
    write_file(rig.outbox() / "session_amy_1.json", "{}");
    // Two, from the files just placed in the outbox, so the three recordings bring it to five.
    const int before = rig.uploader->pending_count();
    EXPECT_EQ(rig.uploader->sweep(), 3);
    EXPECT_EQ(rig.uploader->pending_count(), before + 3);
    EXPECT_EQ(names_in(rig.recordings()), (std::vector<std::string> { "folder.csv", "notes.txt" }));
    EXPECT_EQ(names_in(rig.outbox()),
        (std::vector<std::string> { "act_amy_1_flying.json", "rec_1_flying_p0.csv.lzma", "rec_2_flying_p1.csv.lzma",
            "rec_3_squat_p0.csv.lzma", "session_amy_1.json" }));
    EXPECT_EQ(file_text(rig.outbox() / "rec_1_flying_p0.csv.lzma"), "packed:1,2,3");
    EXPECT_TRUE(captured.contains("[lab] 收進上傳佇列：3 檔"));

    captured.clear();
    // The first sweep emptied the recordings folder of raw files, so repeating it is harmless.
    EXPECT_EQ(rig.uploader->sweep(), 0);
    EXPECT_FALSE(captured.contains("[lab] 收進上傳佇列")) << "nothing moved, nothing logged";
}

TEST(LabUploaderSweep, WithoutPackingTheRawRecordingIsQueued)
{
    // Two ways for packing to be unavailable: the core does not offer the method, or it offers it
    // and returns an empty path. Either way the recording is queued under its raw name with its
    // bytes unchanged.
    for (bool host_packs : { false, true }) {
        SweepRig rig;
        if (host_packs)
            rig.lab.packs = false; // the core offers packing but it fails
        else
            rig.core.missing.insert("compress_skeleton_file");
        write_file(rig.recordings() / "rec_1_flying_p0.csv", "1,2,3");
        EXPECT_EQ(rig.uploader->sweep(), 1);
        EXPECT_EQ(names_in(rig.outbox()), (std::vector<std::string> { "rec_1_flying_p0.csv" }));
        EXPECT_EQ(file_text(rig.outbox() / "rec_1_flying_p0.csv"), "1,2,3");
        EXPECT_TRUE(names_in(rig.recordings()).empty());
    }
}

TEST(LabUploaderSweep, APackedNameAlreadyQueuedDeletesTheRawFileAndTheStrayCopy)
{
    SweepRig rig;
    // The contents differ so that the check can tell which copy won. The queued one is kept, the
    // raw file is deleted, and the sweep reports 0 because nothing joined the queue.
    write_file(rig.recordings() / "rec_1_flying_p0.csv", "new");
    write_file(rig.outbox() / "rec_1_flying_p0.csv.lzma", "queued before");
    EXPECT_EQ(rig.uploader->sweep(), 0);
    EXPECT_TRUE(names_in(rig.recordings()).empty());
    EXPECT_EQ(file_text(rig.outbox() / "rec_1_flying_p0.csv.lzma"), "queued before");

    // Unpacked, a raw name already queued waits for a later sweep.
    rig.core.missing.insert("compress_skeleton_file");
    // Without packing both files have the same name and different bytes. Neither is deleted or
    // overwritten, so the recording is still there for a sweep after the queue has drained.
    write_file(rig.recordings() / "rec_2_flying_p0.csv", "raw");
    write_file(rig.outbox() / "rec_2_flying_p0.csv", "queued raw");
    EXPECT_EQ(rig.uploader->sweep(), 0);
    EXPECT_EQ(names_in(rig.recordings()), (std::vector<std::string> { "rec_2_flying_p0.csv" }));
    EXPECT_EQ(file_text(rig.outbox() / "rec_2_flying_p0.csv"), "queued raw");
}

TEST(LabUploaderSweep, AFailedMoveKeepsTheRawRecordingForTheNextSweep)
{
    SweepRig rig;
    write_file(rig.recordings() / "rec_1_flying_p0.csv", "1,2,3");
    // A folder with something in it takes the packed file's name, and a file cannot be moved over
    // that. This makes the move fail without touching permissions.
    fs::create_directories(rig.outbox() / "rec_1_flying_p0.csv.lzma" / "inside");
    EXPECT_EQ(rig.uploader->sweep(), 0);
    EXPECT_EQ(names_in(rig.recordings()), (std::vector<std::string> { "rec_1_flying_p0.csv" }))
        << "the raw recording stays and no packed copy is left beside it";
    EXPECT_EQ(file_text(rig.recordings() / "rec_1_flying_p0.csv"), "1,2,3");

    // With the obstacle gone the same recording is packed again from its raw file, which is why
    // that file must outlive a failed move.
    fs::remove_all(rig.outbox() / "rec_1_flying_p0.csv.lzma");
    EXPECT_EQ(rig.uploader->sweep(), 1);
    EXPECT_EQ(file_text(rig.outbox() / "rec_1_flying_p0.csv.lzma"), "packed:1,2,3");
    EXPECT_TRUE(names_in(rig.recordings()).empty());
}

TEST(LabUploaderSweep, NoRecordingsFolderCreatesNothing)
{
    SweepRig rig;
    // A sweep with nothing to do leaves no empty outbox behind.
    EXPECT_EQ(rig.uploader->sweep(), 0);
    EXPECT_FALSE(fs::exists(rig.outbox()));
}

TEST(LabUploader, TheOperationsServerStoresWhatTheQueueSendsWithTheRightKeyOnly)
{
    UploadRig rig;
    const fs::path data = rig.dir / "ops";
    LabOpsServer server(data, UploadRig::KEY);
    // Opening can fail, for instance when no port can be bound; the server's own message then
    // explains the failed test.
    ASSERT_TRUE(server.is_open()) << server.error();
    rig.set_candidates({ server.address() });
    // Contains zero bytes, hence the explicit length of 12, and shows that a binary body is stored
    // unaltered.
    const std::string bytes("\x5d\0\0\x80\0 packed", 12);
    rig.queue("rec_20260905-061530_flying_p0.csv.lzma", bytes);
    rig.queue("act_kim_20260905-061530_flying.json", "{\"a\":1}");

    // The server holds another key and refuses both files. They stay queued, and the server does
    // not even create a folder for the collector.
    LabSettings(rig.private_data()).set_lab_key("WRONG_0123456789abcdef01234567");
    auto result = rig.drain("kim");
    EXPECT_EQ(result.sent, 0) << "a key the server does not hold is refused";
    EXPECT_EQ(result.left, 2);
    EXPECT_FALSE(fs::exists(data / "lab_uploads" / "kim"));

    // Nothing is queued again: the same two files are sent with the right key, as the refused
    // drain left them in place.
    LabSettings(rig.private_data()).set_lab_key(UploadRig::KEY);
    result = rig.drain("kim");
    // Joins the serving thread before the stored files are read, so no request is still writing.
    // The server object remains, and its address can still be asked for below.
    server.stop();
    EXPECT_EQ(result.sent, 2);
    EXPECT_EQ(result.left, 0);
    EXPECT_EQ(result.base, server.address());
    EXPECT_EQ(rig.uploader->pending_count(), 0);
    // Keyed by file name alone, so the comparison depends neither on the order of the walk nor on
    // subfolders the server may use under the collector's name.
    std::map<std::string, std::string> stored;
    for (const auto& entry : fs::recursive_directory_iterator(data / "lab_uploads" / "kim"))
        if (entry.is_regular_file())
            stored[entry.path().filename().string()] = file_text(entry.path());
    EXPECT_EQ(stored, (std::map<std::string, std::string> { { "rec_20260905-061530_flying_p0.csv.lzma", bytes },
                          { "act_kim_20260905-061530_flying.json", "{\"a\":1}" } }));
}
