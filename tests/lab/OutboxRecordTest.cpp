/*
 * Exercises writing a JSON record into the outbox folder below a private folder: the record is
 * staged in the private folder and then moved. The tests look at both places afterwards, after a
 * success and after a failed move.
 */
#include "lab/OutboxRecord.h"

#include "lab/LabUploader.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tlw;
using namespace tlw::test;

namespace fs = std::filesystem;

TEST(OutboxRecord, WritesSortedTwoSpaceJsonIntoAFreshOutbox)
{
    TempDir dir;
    // The keys are given out of order on purpose; nlohmann::json keeps object keys sorted, at both
    // levels here.
    const nlohmann::json value = { { "zeta", 1 }, { "alpha", { { "b", 2 }, { "a", 1 } } } };
    ASSERT_TRUE(OutboxRecord::write(dir.path(), "act_x.json", value));
    const fs::path written = dir / std::string(LabUploader::OUTBOX) / "act_x.json";
    EXPECT_EQ(file_text(written), "{\n  \"alpha\": {\n    \"a\": 1,\n    \"b\": 2\n  },\n  \"zeta\": 1\n}");
    EXPECT_FALSE(fs::exists(dir / "act_x.json")) << "the staged copy was moved, not left behind";
}

TEST(OutboxRecord, AFailedMoveLeavesNothingBehind)
{
    TempDir dir;
    // A folder standing where the file goes makes the rename fail.
    fs::create_directories(dir / std::string(LabUploader::OUTBOX) / "session_x.json" / "inside");
    // The target is a folder with content, so a rename cannot replace it; the staged file must go
    // and the folder must stay.
    EXPECT_FALSE(OutboxRecord::write(dir.path(), "session_x.json", nlohmann::json { { "a", 1 } }));
    EXPECT_FALSE(fs::exists(dir / "session_x.json"));
    EXPECT_TRUE(fs::is_directory(dir / std::string(LabUploader::OUTBOX) / "session_x.json"));
}

TEST(OutboxRecord, AnUnwritablePrivateFolderIsAnError)
{
    TempDir dir;
    // A regular file takes the folder's place, so nothing can be created below it.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(OutboxRecord::write(dir / "file", "a.json", nlohmann::json::object()));
}
