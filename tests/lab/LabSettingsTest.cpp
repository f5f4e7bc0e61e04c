/*
 * Checks the lab's settings file through its effects on disk: the defaults without a file, the
 * values read from one, and what a write keeps and which permissions it leaves. The tests write
 * lab.cfg by hand, set its mode, and then build a LabSettings on the same folder.
 */
#include "lab/LabSettings.h"

#include "platform/Files.h"
#include "runtime/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tlw;
using namespace tlw::test;

namespace {

// Keeps only the permission bits, without the file type. A file that cannot be examined gives 0,
// so it can never pass for 0600.
unsigned mode_of(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

} // namespace

TEST(LabSettings, DefaultsWithoutAFile)
{
    TempDir dir;
    LabSettings settings(dir.path());
    EXPECT_EQ(settings.collector(), "");
    EXPECT_EQ(settings.lab_key(), "");
    EXPECT_TRUE(settings.rec_dirs().empty());
    EXPECT_EQ(settings.confirmed_dir(), dir / "confirmed_thresholds");
    EXPECT_EQ(settings.pull_shell(), "bash") << "from the search path";
}

TEST(LabSettings, ThePullShellIsASetting)
{
    TempDir dir;
    ASSERT_TRUE(Files::write_text(dir / "lab.cfg", "[lab]\npull_shell=\"/opt/my shell/bash\"\n"));
    ::chmod((dir / "lab.cfg").c_str(), 0600);
    // The space must survive and the quotes must not be part of the value.
    EXPECT_EQ(LabSettings(dir.path()).pull_shell(), "/opt/my shell/bash");
}

TEST(LabSettings, WritesKeepOtherKeysAndTheFileOwnerOnly)
{
    TempDir dir;
    // Of the three folders listed, the relative one is dropped. The comment line and the other
    // section are there to see whether a write preserves them.
    ASSERT_TRUE(Files::write_text(dir / "lab.cfg",
        "; the lab\n[lab]\nrec_dirs=\"/data/a;relative;/data/b\"\nconfirmed_dir=\"/data/confirmed\"\n[other]\nx=1\n"));
    ::chmod((dir / "lab.cfg").c_str(), 0644);
    // Set up before the settings, so a warning given while they load is caught too.
    LogCapture log;
    LabSettings settings(dir.path());
    EXPECT_EQ(settings.rec_dirs(), (std::vector<std::filesystem::path> { "/data/a", "/data/b" }));
    EXPECT_EQ(settings.confirmed_dir(), "/data/confirmed");
    EXPECT_EQ(log.count("readable by others"), 1u) << "warned once";
    ASSERT_TRUE(settings.set_lab_key("s3cret-key"));
    ASSERT_TRUE(settings.set_collector("Amy_Lin"));
    // The file began as 0644; writing the key has to tighten it.
    EXPECT_EQ(mode_of(dir / "lab.cfg"), 0600u);
    EXPECT_EQ(settings.lab_key(), "s3cret-key");
    EXPECT_EQ(settings.collector(), "Amy_Lin");
    auto text = Files::read_text(dir / "lab.cfg");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("; the lab"), std::string::npos);
    EXPECT_NE(text->find("x=1"), std::string::npos);
    EXPECT_EQ(log.count("readable by others"), 1u);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << "the key is never logged";
}

TEST(LabSettings, ANewFileIsOwnerOnlyFromTheStart)
{
    TempDir dir;
    // This folder does not exist yet, so the write must create it along with the file.
    LabSettings settings(dir / "fresh");
    ASSERT_TRUE(settings.set_collector("bob"));
    EXPECT_EQ(mode_of(settings.path()), 0600u);
    EXPECT_EQ(LabSettings(dir / "fresh").collector(), "bob");
}
