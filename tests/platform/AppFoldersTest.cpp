/*
 * Checks where the program looks for its private data, the user's documents and its own resources.
 * The fixture points HOME into a temporary folder and clears the variables that could override it,
 * so the results do not depend on the machine. Each test then sets variables or writes files step
 * by step and asks again, which also shows that the answers are worked out anew on each call.
 */
#include "platform/AppFolders.h"

#include "platform/Files.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tlw::test {

namespace fs = std::filesystem;

// Every folder variable points into a temporary home.
class AppFoldersTest : public ::testing::Test {
protected:
    AppFoldersTest()
    {
        m_env.set("HOME", m_home.path().string());
        m_env.unset("XDG_DATA_HOME");
        m_env.unset("XDG_CONFIG_HOME");
        m_env.unset("TLW_PRIVATE_DATA");
    }

    // Declared before m_env, so the temporary home still exists when the environment object is
    // destroyed.
    TempDir m_home;
    ScopedEnvironment m_env;
};

TEST_F(AppFoldersTest, PrivateDataFollowsTheVariablesInOrderAndIsMadeOwnerOnly)
{
    fs::path expected = m_home / ".local/share/trillowen";
    // Asking for the folder also creates it, which is why the stat below can succeed.
    EXPECT_EQ(AppFolders::private_data(), expected);
    EXPECT_EQ(AppFolders::os_data(), m_home / ".local/share");
    struct stat info {};
    ASSERT_EQ(::stat(expected.c_str(), &info), 0);
    // The mask strips the file type bits from st_mode and leaves the permissions: full access for
    // the owner and none for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    m_env.set("XDG_DATA_HOME", (m_home / "xdg").string());
    EXPECT_EQ(AppFolders::private_data(), m_home / "xdg/trillowen");
    // A relative XDG path is ignored, and the default below HOME applies again.
    m_env.set("XDG_DATA_HOME", "relative/is/ignored");
    EXPECT_EQ(AppFolders::os_data(), m_home / ".local/share");

    // This variable names the folder itself, so no "trillowen" is appended as it is below
    // XDG_DATA_HOME.
    m_env.set("TLW_PRIVATE_DATA", (m_home / "named").string());
    EXPECT_EQ(AppFolders::private_data(), m_home / "named");
    EXPECT_TRUE(Files::is_folder(m_home / "named"));
}

TEST_F(AppFoldersTest, DocumentsComeFromTheUserDirsFile)
{
    // Without a user-dirs file the answer is Documents in the home folder.
    EXPECT_EQ(AppFolders::documents(), m_home / "Documents");
    ASSERT_TRUE(Files::make_folders(m_home / ".config"));
    // The comment and the desktop line come first, so the reader has to find the right key, and it
    // must expand $HOME within the quotes.
    ASSERT_TRUE(Files::write_text(m_home / ".config/user-dirs.dirs",
        "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));
    EXPECT_EQ(AppFolders::documents(), m_home / "Papers");

    // The older file in ~/.config is still there, so /srv/docs can only come from the folder the
    // variable names.
    m_env.set("XDG_CONFIG_HOME", (m_home / "cfg").string());
    ASSERT_TRUE(Files::make_folders(m_home / "cfg"));
    ASSERT_TRUE(Files::write_text(m_home / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"));
    EXPECT_EQ(AppFolders::documents(), fs::path("/srv/docs"));
}

TEST_F(AppFoldersTest, ResourcesBesideTheExecutableOrInTheInstallPrefix)
{
    fs::path build_bin = m_home / "build/bin";
    ASSERT_TRUE(Files::make_folders(build_bin));
    // There is no share/trillowen next to this bin folder, so the resources are taken from the
    // folder of the executable.
    EXPECT_EQ(AppFolders::resources_for(build_bin), build_bin);

    fs::path prefix = m_home / "usr";
    ASSERT_TRUE(Files::make_folders(prefix / "bin"));
    ASSERT_TRUE(Files::make_folders(prefix / "share/trillowen"));
    EXPECT_EQ(AppFolders::resources_for(prefix / "bin"), prefix / "share/trillowen");

    // The test itself runs from the build tree's bin folder.
    EXPECT_EQ(AppFolders::executable_folder().filename(), "bin");
    EXPECT_EQ(AppFolders::resources(), AppFolders::executable_folder());
    AppFolders::set_resources_folder(m_home / "res");
    EXPECT_EQ(AppFolders::resources(), m_home / "res");
    // The override holds for the whole process. An empty path clears it, which also keeps it from
    // reaching later tests.
    AppFolders::set_resources_folder({});
    EXPECT_EQ(AppFolders::resources(), AppFolders::executable_folder());
}

} // namespace tlw::test
