/*
 * Exercises Files on real folders: whole-file reads and writes, replacement through a temporary
 * file, permissions, writer locks, listing and removal of trees. Each test works in its own
 * TempDir. A replacement writes a hidden file beside the target, named after the target and the
 * writer's process id, and renames it over the target at the end. Much of the code here checks
 * that rule from outside, by killing child processes in mid-write, making the rename fail or
 * looking into the folder while the temporary file exists.
 */
#include "platform/Files.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tlw::test {

namespace fs = std::filesystem;

TEST(Files, TextAndBytesRoundTripWhole)
{
    TempDir dir;
    std::string text = "first line\nsecond\0line\n";
    // The explicit length of 3 is needed, since the piece begins with a NUL byte.
    text += std::string("\0\xff\x01", 3);
    ASSERT_TRUE(Files::write_text(dir / "a.txt", text));
    EXPECT_EQ(Files::read_text(dir / "a.txt").value(), text);

    // Large enough that a read or write may take several system calls; the pattern runs through
    // all 256 byte values.
    std::vector<std::uint8_t> bytes(300000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(Files::write_bytes(dir / "b.bin", bytes));
    EXPECT_EQ(Files::read_bytes(dir / "b.bin").value(), bytes);

    // The new text is shorter than the old one, so any rest of the old contents would show.
    ASSERT_TRUE(Files::write_text(dir / "a.txt", "short"));
    EXPECT_EQ(Files::read_text(dir / "a.txt").value(), "short");
}

TEST(Files, FailuresAreErrorsNamingThePath)
{
    TempDir dir;
    auto missing = Files::read_text(dir / "nope.txt");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("nope.txt"), std::string::npos);
    // A folder can be opened for reading on Linux, yet reading it as a file has to come back as an
    // error.
    EXPECT_FALSE(Files::read_bytes(dir.path()));

    auto into_missing_folder = Files::write_text(dir / "no" / "such" / "x.txt", "x");
    ASSERT_FALSE(into_missing_folder);
    // The failed write must not have created part of the missing path on its way.
    EXPECT_FALSE(Files::exists(dir / "no"));
    // Removing a file that is not there is an error, unlike remove_tree(), which accepts a missing
    // path.
    EXPECT_FALSE(Files::remove_file(dir / "nope.txt"));
    EXPECT_FALSE(Files::list(dir / "nope"));
    EXPECT_FALSE(Files::modified_time(dir / "nope"));
}

TEST(Files, ReplaceLeavesNoTemporaryFileAndKeepsPermissions)
{
    TempDir dir;
    ASSERT_TRUE(Files::write_text(dir / "secret", "v1"));
    ::chmod((dir / "secret").c_str(), 0600);
    // The rename puts a new file in place of the old one, so mode 0600 survives only because it is
    // carried over to the temporary file.
    ASSERT_TRUE(Files::write_text(dir / "secret", "v2"));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "secret").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto entries = Files::list(dir.path()).value();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "secret");
}

TEST(Files, OwnerOnlyWritesArePrivateFromTheTemporaryFileOn)
{
    TempDir dir;
    // With a mask of 0 nothing is taken away from the requested mode, so a private file is the
    // work of OWNER_ONLY and not of the environment. The mask belongs to the whole process and is
    // put back below.
    const mode_t old_mask = ::umask(0);
    ASSERT_TRUE(Files::write_text(dir / "open", "v1"));
    ASSERT_TRUE(Files::write_text(dir / "open", "v2", FileMode::OWNER_ONLY)); // a readable file turns private
    ASSERT_TRUE(Files::write_text(dir / "new", "v1", FileMode::OWNER_ONLY));
    // Stays 0 if the callback finds no matching temporary file, and then the check for 0600 fails
    // as well.
    mode_t temporary_mode = 0;
    auto temporary = Files::write_temporary(dir / "chunked", [&](const Files::ChunkWriter& write) -> Result<void> {
        // Runs before the first chunk is written, so the mode seen is the one the file was created
        // with, not one set afterwards.
        for (auto& entry : fs::directory_iterator(dir.path())) {
            struct stat info {};
            if (entry.path().filename().string().starts_with(".chunked.tmp-") && ::stat(entry.path().c_str(), &info) == 0)
                temporary_mode = info.st_mode & 0777;
        }
        (void)write("secret");
        return {};
    }, FileMode::OWNER_ONLY);
    ::umask(old_mask);
    ASSERT_TRUE(temporary) << temporary.error();
    EXPECT_EQ(temporary_mode, 0600u) << "the temporary file is private before a byte goes in";
    for (const char* name : { "open", "new" }) {
        struct stat info {};
        ASSERT_EQ(::stat((dir / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    ASSERT_TRUE(Files::write_text(dir / "open", "v3")); // a later plain write keeps it private
    struct stat info {};
    ASSERT_EQ(::stat((dir / "open").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The rename at the end fails (a folder holds the name): the temporary file
// written before it goes, and the folder stays as it was.
TEST(Files, AFailedReplaceRemovesItsTemporaryFile)
{
    // The inner folder gives "taken" some contents, so the last check can tell that the folder was
    // left alone and not emptied or made anew.
    TempDir dir;
    ASSERT_TRUE(Files::make_folders(dir / "taken" / "inner"));
    auto over_folder = Files::write_text(dir / "taken", std::string(100000, 'x'));
    ASSERT_FALSE(over_folder);
    EXPECT_NE(over_folder.error().find("taken"), std::string::npos) << over_folder.error();
    auto entries = Files::list(dir.path()).value();
    ASSERT_EQ(entries.size(), 1u) << entries.back().name;
    EXPECT_EQ(entries[0].name, "taken");
    EXPECT_TRUE(Files::is_folder(dir / "taken" / "inner"));
}

// A child process rewrites the file with two large versions in turn and is
// killed at a random moment; whatever the moment, the file holds one complete
// version.
TEST(Files, AWriterKilledAtAnyMomentLeavesAWholeVersion)
{
    TempDir dir;
    fs::path target = dir / "store.json";
    const std::string initial(1000, 'i');
    // Both versions are 400000 bytes long, so a mixture of the two could have the right size; only
    // comparing the contents reveals it.
    const std::string version_a(400000, 'a');
    const std::string version_b = std::string(399999, 'b') + "\n";
    ASSERT_TRUE(Files::write_text(target, initial));

    // The fixed seed repeats the same delays on each run, though the scheduler still decides where
    // a kill lands.
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> delay_us(0, 6000);
    int changed = 0;
    const int rounds = 120;
    for (int round = 0; round < rounds; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot return into the test framework and
            // run the remaining tests a second time.
            for (unsigned i = 0;; ++i)
                (void)Files::write_text(target, i % 2 ? version_b : version_a);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        // Waiting reaps the child and makes sure that it is gone, so nothing can replace the file
        // during the read below.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        // The target carries over between rounds: a child killed before its first rename leaves
        // the version of an earlier round, or the initial text.
        std::string now = Files::read_text(target).value();
        ASSERT_TRUE(now == initial || now == version_a || now == version_b)
            << "round " << round << ": a partial file of " << now.size() << " bytes";
        changed += now != initial;
    }
    // The child did get to write, so the kills landed among real writes.
    EXPECT_GT(changed, rounds / 4);
}

TEST(Files, TheNextReplaceRemovesTemporaryFilesOfKilledWriters)
{
    TempDir dir;
    fs::path target = dir / "store.json";
    // A child that has ended and been reaped supplies a process id that no longer runs. Before
    // waitpid() it would be a zombie, and its id would still count as taken.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    int status = 0;
    ::waitpid(gone, &status, 0);
    const std::string dead = ".store.json.tmp-" + std::to_string(gone) + "-3-abc";
    // The parent of the test process is alive during the test and is not the writer itself, so its
    // file stands for another running writer.
    const std::string running = ".store.json.tmp-" + std::to_string(::getppid()) + "-1-def";
    // The same dead process but another target: cleaning up for store.json must match the target's
    // name as well as the process.
    const std::string other_file = ".other.json.tmp-" + std::to_string(gone) + "-0-123";
    for (const std::string& name : { dead, running, other_file })
        ASSERT_TRUE(Files::write_text(dir / name, "left over"));

    ASSERT_TRUE(Files::write_text(target, "new"));
    EXPECT_FALSE(fs::exists(dir / dead)) << "its writer is gone";
    EXPECT_TRUE(fs::exists(dir / running)) << "its writer still runs";
    EXPECT_TRUE(fs::exists(dir / other_file)) << "another file's";
    EXPECT_EQ(Files::read_text(target).value(), "new");
}

TEST(Files, AWriterLockIsSeenOnlyWhileItsHolderKeepsTheFileOpen)
{
    TempDir dir;
    const fs::path file = dir / "rec.csv.part";
    ASSERT_TRUE(Files::write_text(file, "rows"));
    EXPECT_FALSE(Files::is_writer_locked(file)) << "no writer";
    EXPECT_FALSE(Files::is_writer_locked(dir / "missing")) << "no file";

    int writer = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // An flock lock belongs to the open file description, so a second open of the file conflicts
    // with it even within one process. Closing this descriptor, the only one for that description,
    // releases the lock.
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(Files::is_writer_locked(file)) << "a writer of this very process counts too";
    // Asked twice because the check could disturb what it tests: the holder must still have its
    // lock after the first call.
    EXPECT_TRUE(Files::is_writer_locked(file)) << "the check itself leaves the lock alone";
    ::close(writer);
    EXPECT_FALSE(Files::is_writer_locked(file));
}

TEST(Files, AFileWrittenInChunksIsWholeBeforeItIsRenamed)
{
    TempDir dir;
    fs::path target = dir / "big.bin";
    // The callback hands over 100 chunks of 1000 bytes. write_temporary() returns the path of the
    // finished file, and the target appears only with the caller's own rename.
    auto temporary = Files::write_temporary(target, [](const Files::ChunkWriter& write) -> Result<void> {
        for (int i = 0; i < 100; ++i)
            if (!write(std::string(1000, static_cast<char>('a' + i % 26))))
                return make_error("refused");
        return {};
    });
    ASSERT_TRUE(temporary) << temporary.error();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(fs::file_size(temporary.value()), 100000u);
    ASSERT_TRUE(Files::rename(temporary.value(), target));

    // One chunk has already been written when the callback fails, so there is a file to clean up;
    // the callback's error comes back unchanged.
    auto failed = Files::write_temporary(dir / "never.bin", [](const Files::ChunkWriter& write) -> Result<void> {
        (void)write("part");
        return make_error("the source broke");
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "the source broke");
    int files = 0;
    // Iterates the folder directly, so names that begin with a dot are counted too. The one left
    // is big.bin.
    for (auto& entry : fs::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1) << "nothing of the failed file stays";
}

TEST(Files, FoldersListRenameDeleteAndStamps)
{
    TempDir dir;
    ASSERT_TRUE(Files::make_folders(dir / "x" / "y" / "z"));
    // Making folders that already exist succeeds, while a file holding the name, as below, is an
    // error.
    ASSERT_TRUE(Files::make_folders(dir / "x" / "y" / "z"));
    ASSERT_TRUE(Files::write_text(dir / "x" / "b.txt", "b"));
    ASSERT_TRUE(Files::write_text(dir / "x" / "a.txt", "a"));
    EXPECT_FALSE(Files::make_folders(dir / "x" / "a.txt"));

    auto entries = Files::list(dir / "x").value();
    // The list is sorted by name and goes one level deep: a.txt, b.txt and y, but not y/z.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_FALSE(entries[0].is_folder);
    EXPECT_EQ(entries[2].name, "y");
    EXPECT_TRUE(entries[2].is_folder);

    // The target exists and is replaced without an error, so b.txt then reads "a".
    ASSERT_TRUE(Files::rename(dir / "x" / "a.txt", dir / "x" / "b.txt"));
    EXPECT_EQ(Files::read_text(dir / "x" / "b.txt").value(), "a");
    EXPECT_FALSE(Files::exists(dir / "x" / "a.txt"));
    ASSERT_TRUE(Files::remove_file(dir / "x" / "b.txt"));
    EXPECT_FALSE(Files::exists(dir / "x" / "b.txt"));

    auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    ASSERT_TRUE(Files::write_text(dir / "stamp", "s"));
    // Stamps are in seconds since the Unix epoch; the 5 seconds allow for rounding and a slow
    // machine.
    EXPECT_NEAR(static_cast<double>(Files::modified_time(dir / "stamp").value()), static_cast<double>(now), 5.0);
    EXPECT_GT(Files::free_space(dir.path()).value(), 0u);
}

TEST(Files, RemoveTreeNeverFollowsLinksOutOfTheTree)
{
    TempDir dir;
    fs::path outside = dir / "outside";
    ASSERT_TRUE(Files::make_folders(outside / "deep"));
    ASSERT_TRUE(Files::write_text(outside / "keep.txt", "keep"));
    ASSERT_TRUE(Files::write_text(outside / "deep" / "keep2.txt", "keep"));

    fs::path tree = dir / "tree";
    ASSERT_TRUE(Files::make_folders(tree / "a" / "b"));
    ASSERT_TRUE(Files::write_text(tree / "a" / "b" / "f.txt", "f"));
    // Three links, each a different trap: one to a folder that a recursive walk could enter, one
    // to a file, and one whose target is missing and so looks absent to a check that follows
    // links.
    fs::create_directory_symlink(outside, tree / "a" / "to_folder");
    fs::create_symlink(outside / "keep.txt", tree / "a" / "b" / "to_file");
    fs::create_symlink(dir / "missing", tree / "dangling");

    ASSERT_TRUE(Files::remove_tree(tree));
    // symlink_status() looks at the path itself, so a link left behind would be noticed even if
    // its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(Files::read_text(outside / "keep.txt").value(), "keep");
    EXPECT_EQ(Files::read_text(outside / "deep" / "keep2.txt").value(), "keep");

    // A link given as the tree itself goes alone.
    fs::create_directory_symlink(outside, dir / "link");
    ASSERT_TRUE(Files::remove_tree(dir / "link"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "link")));
    EXPECT_TRUE(Files::exists(outside / "keep.txt"));

    EXPECT_TRUE(Files::remove_tree(dir / "never_was"));
}

} // namespace tlw::test
