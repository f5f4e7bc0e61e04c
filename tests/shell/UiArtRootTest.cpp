/*
 * Checks the order in which the UI art folder is chosen: the skin's root if it exists, else a
 * cleaned-up TLW_DATA, else the data folder beside the executable. Each test sets the variable
 * before it builds the app.
 */
#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "shell/UiArtRoot.h"
#include "shell/UiSkin.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(UiArtRoot, TheSkinsRootWinsWhenItExists)
{
    TempDir dir;
    ASSERT_TRUE(Files::make_folders(dir / "extracted_ui"));
    EnvGuard data { "TLW_DATA", dir.path().string() };
    AppHarness h;
    EXPECT_EQ(UiArtRoot::resolve(h.app()), UiSkin::root_dir(h.app()));
    EXPECT_EQ(UiArtRoot::resolve(h.app()), (dir / "extracted_ui").string());
}

TEST(UiArtRoot, TlwDataIsNormalisedWhenTheSkinsRootIsMissing)
{
    EnvGuard data { "TLW_DATA", "/no/such\\folder//" };
    AppHarness h;
    EXPECT_EQ(UiArtRoot::resolve(h.app()), "/no/such/folder/extracted_ui");
}

TEST(UiArtRoot, OtherwiseTheExecutablesDataFolder)
{
    EnvGuard data { "TLW_DATA", std::nullopt };
    AppHarness h;
    std::string skin = UiSkin::root_dir(h.app());
    // resolve prefers a skin root that exists, so the last rule shows only where that root is
    // absent.
    if (Files::is_folder(skin))
        GTEST_SKIP() << "the skin's root exists here: " << skin;
    EXPECT_EQ(UiArtRoot::resolve(h.app()), AppFolders::executable_folder().generic_string() + "/data/extracted_ui");
}

} // namespace tlw::test
