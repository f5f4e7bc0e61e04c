// tools/pull_cloud.sh, the real script, in a fixture development tree with a
// local source folder, run by the replay lab's cloud button.
#include "lab/ReplayLabScreen.h"

#include "platform/Files.h"
#include "platform/ProcessWait.h"
#include "runtime/Label.h"
#include "tests/lab/ReplayLabRig.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using namespace tlw;
using namespace tlw::test;

namespace {

namespace fs = std::filesystem;

constexpr const char* NAME = "rec_20260905T101530_arm_curl_p0.csv";

// Bridges a coroutine wait to plain test code: the result lands in `out`, which the caller polls.
// The wait is taken by value so that the coroutine owns it while suspended.
Task<void> await_into(ProcessWait wait, std::optional<ProcessResult>& out) { out = co_await std::move(wait); }

// Runs a process on the app's own loop and pumps that loop until the result arrives. Gives nullopt
// when the limit passes first, so callers assert on the optional before they look at the exit
// code.
std::optional<ProcessResult> run(AppHarness& h, std::vector<std::string> arguments, ProcessOptions options = {})
{
    std::optional<ProcessResult> result;
    h.screen().start(await_into(run_process(h.app(), std::move(arguments), options), result));
    if (!pump_until(h, [&] { return result.has_value(); }, 60))
        return std::nullopt;
    return result;
}

// The fixture tree: the real script in tools/, and the source in the
// configuration when `source` is not empty.
void make_tree(ReplayLabRig& rig, const fs::path& source)
{
    fs::create_directories(rig.tree() / "tools");
    // A copy of the script is run, so its downloads land below the fixture tree and not in the
    // checkout.
    fs::copy_file(TLW_PULL_SCRIPT, rig.tree() / "tools" / "pull_cloud.sh");
    if (!source.empty())
        std::ofstream(rig.tree() / "tools" / "pull_cloud.conf") << "# where the uploads are\nsource=" << source.string()
                                                                << "\n";
}

// False when the screen is still pulling at the limit.
bool finish(ReplayLabRig& rig) { return pump_until(rig.h, [&] { return !rig.screen->pulling(); }, 60); }

} // namespace

TEST(PullCloudScript, BringsAndUnpacksTheUploadsThatTheLabThenLists)
{
    ReplayLabRig rig;
    // This folder and the server folder below have a blank in their names, so a path left unquoted
    // in the script would break here.
    rig.tree_root = rig.dir / "dev tree";
    fs::create_directories(rig.resources());
    const fs::path server = rig.dir / "ops server" / "lab_uploads";
    const fs::path day = server / "alice" / "20260905";
    const fs::path csv = rig.record(NAME, 20, day);
    // xz replaces its input by the packed file, so the server then holds just the .lzma, as the
    // two asserts below confirm. The "--" ends the options.
    auto packed = run(rig.h, { "xz", "--format=lzma", "--", csv.string() });
    ASSERT_TRUE(packed && packed->ok());
    ASSERT_TRUE(fs::exists(day / (std::string(NAME) + ".lzma")));
    ASSERT_FALSE(fs::exists(csv));
    make_tree(rig, server);

    auto& screen = rig.open();
    // The list must start empty; otherwise the row found later would not prove that the pull
    // brought it.
    ASSERT_TRUE(screen.rows().empty());
    screen.pull_cloud();
    ASSERT_TRUE(finish(rig));
    EXPECT_EQ(screen.new_label().text(), "＋1 個新錄製");
    // The collector and day folders of the server are kept below the local lab_uploads, and the
    // name has lost its .lzma.
    const fs::path landed = rig.tree() / "tools/ops_data/lab_uploads/alice/20260905" / NAME;
    EXPECT_TRUE(fs::exists(landed));
    ASSERT_EQ(screen.rows().size(), 1u);
    EXPECT_EQ(screen.rows()[0].path, landed.string());
    // The collector in the label comes from the folder name "alice".
    EXPECT_NE(screen.rows()[0].label.find("｜ alice"), std::string::npos) << screen.rows()[0].label;
    EXPECT_EQ(screen.session().frames().size(), 20u) << "the first row was loaded";

    // A second run brings nothing new and leaves the unpacked file alone.
    std::ofstream(landed, std::ios::app) << "\n";
    // Read after the extra newline was added, so the local copy now differs from the source.
    // Unpacking it again would drop that newline and the comparison below would fail.
    const std::string before = Files::read_text(landed).value_or("");
    auto again = run(rig.h, { "bash", (rig.tree() / "tools/pull_cloud.sh").string() }, { .working_folder = rig.tree() });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->exit_code, 0);
    EXPECT_EQ(Files::read_text(landed).value_or(""), before);
}

TEST(PullCloudScript, WithoutASourceItExitsTwoAndTheLabSaysSo)
{
    ReplayLabRig rig;
    fs::create_directories(rig.resources());
    // An empty source writes no pull_cloud.conf at all.
    make_tree(rig, {});
    // Error output is merged into the captured lines, so the message can be found there wherever
    // the script prints it.
    auto direct = run(rig.h, { "bash", (rig.tree() / "tools/pull_cloud.sh").string() },
        { .working_folder = rig.tree(), .errors_into_output = true });
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->exit_code, 2);
    ASSERT_FALSE(direct->output_lines.empty());
    EXPECT_NE(direct->output_lines[0].find("no source configured"), std::string::npos);

    auto& screen = rig.open();
    // The same failure through the button: the exit code is not shown, just the label that points
    // to the terminal.
    screen.pull_cloud();
    ASSERT_TRUE(finish(rig));
    EXPECT_EQ(screen.new_label().text(), "雲端拉取失敗（看終端機）");
}

TEST(PullCloudScript, AFileThatIsNoArchiveFailsTheRun)
{
    ReplayLabRig rig;
    fs::create_directories(rig.resources());
    const fs::path server = rig.dir / "server";
    fs::create_directories(server / "bob" / "20260906");
    // The name is that of a packed upload but the content is plain text, so copying works and
    // unpacking fails.
    std::ofstream(server / "bob" / "20260906" / "rec_20260906T101530_squat_p0.csv.lzma") << "not compressed";
    make_tree(rig, server);
    auto result = run(rig.h, { "bash", (rig.tree() / "tools/pull_cloud.sh").string() },
        { .working_folder = rig.tree(), .errors_into_output = true });
    ASSERT_TRUE(result);
    // 1 stands for a failed run here, apart from the 2 of a missing source.
    EXPECT_EQ(result->exit_code, 1);
    const fs::path day = rig.tree() / "tools/ops_data/lab_uploads/bob/20260906";
    EXPECT_FALSE(fs::exists(day / "rec_20260906T101530_squat_p0.csv"));
    EXPECT_FALSE(fs::exists(day / "rec_20260906T101530_squat_p0.csv.part")) << "no half-unpacked file is left";
}
