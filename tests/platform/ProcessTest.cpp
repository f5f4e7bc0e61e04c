/*
 * Runs real programs and small scripts through Process and run_process and checks what comes back:
 * lines, exit code, signal or start error. Output and exit are delivered while the harness is
 * pumped, so handlers can be set after start, and the tests wait with pump_until. Process::start
 * hands out an owned object whose destruction ends the program, while run_process gives an
 * awaitable whose result await_into stores in a local. Process ids that scripts write to files
 * show whether a program has really ended.
 */
#include "platform/Process.h"
#include "platform/ProcessWait.h"
#include "runtime/Log.h"
#include "tests/support/PumpUntil.h"
#include "tests/platform/StandInProgram.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sys/types.h>

namespace tlw::test {

namespace {

namespace fs = std::filesystem;

// Gone, or a zombie nobody has reaped yet (its parent was the killed script).
bool process_gone(long pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string id, name, state;
    // The stat line begins with id, name and state, so the third word is the state as long as the
    // name has no blanks, as with sleep. A failed read means the entry vanished after the check
    // above.
    stat >> id >> name >> state;
    return !stat || state == "Z";
}

std::optional<long> read_pid(const fs::path& file)
{
    std::ifstream in(file);
    long pid = 0;
    // A file that is missing or still empty gives nullopt, so a caller can poll until the script
    // has written its id.
    if (in >> pid)
        return pid;
    return std::nullopt;
}

// The task keeps a reference to out, so that variable must outlive it. It stays empty until the
// result is there, which the tests use as their sign of completion.
Task<void> await_into(ProcessWait wait, std::optional<ProcessResult>& out) { out = co_await std::move(wait); }

} // namespace

TEST(Process, OutputLinesErrorLinesAndExitCode)
{
    AppHarness h;
    TempDir dir;
    // The text holds a CRLF ending, an empty line and a last line without an ending. They must
    // arrive as four lines, with the carriage return removed and the last one not lost.
    auto program = write_program(dir / "tool",
        "printf 'first\\r\\nsecond\\n\\nfourth'\n"
        "printf 'oops\\n' >&2\n"
        "exit 3\n");
    auto started = Process::start(h.app(), { program.string() });
    ASSERT_TRUE(started) << started.error();
    auto process = std::move(*started);
    std::vector<std::string> seen;
    std::optional<ProcessResult> exit;
    process->on_output_line = [&](const std::string& line) {
        EXPECT_FALSE(exit) << "every line comes before the exit";
        seen.push_back(line);
    };
    process->on_exit = [&](const ProcessResult& result) { exit = result; };
    ASSERT_TRUE(pump_until(h, [&] { return exit.has_value(); }));

    std::vector<std::string> expected = { "first", "second", "", "fourth" };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(exit->output_lines, expected);
    EXPECT_EQ(exit->error_lines, std::vector<std::string> { "oops" });
    EXPECT_EQ(exit->exit_code, 3);
    EXPECT_EQ(exit->signal, 0);
    EXPECT_TRUE(exit->started());
    EXPECT_FALSE(exit->ok());
    EXPECT_FALSE(process->is_running());
}

TEST(Process, ArgumentsReachTheProgramExactlyAndNeverThroughAShell)
{
    AppHarness h;
    TempDir dir;
    std::string marker = (dir / "pwned").string();
    // A shell would run, expand or split most of these texts, and those naming the marker would
    // create that file. Handed over as they stand, they are just printed.
    std::vector<std::string> hostile = {
        "two words",
        "",
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "; touch " + marker,
        "&& touch " + marker,
        "| tee " + marker,
        "> " + marker,
        "*",
        "\"quoted\" 'single'",
        "$HOME",
        "back\\slash",
        "line\nbreak",
    };
    // printf repeats its format while arguments remain, so each text comes out with a line break
    // after it, the empty one as an empty line.
    std::vector<std::string> arguments = { "printf", "%s\\n" };
    arguments.insert(arguments.end(), hostile.begin(), hostile.end());
    std::optional<ProcessResult> result;
    h.screen().start(await_into(run_process(h.app(), arguments), result));
    ASSERT_TRUE(pump_until(h, [&] { return result.has_value(); }));
    ASSERT_TRUE(result->ok()) << result->error;

    std::vector<std::string> expected;
    for (const auto& argument : hostile) {
        if (argument == "line\nbreak") {
            expected.push_back("line");
            expected.push_back("break");
        } else {
            expected.push_back(argument);
        }
    }
    EXPECT_EQ(result->output_lines, expected);
    EXPECT_FALSE(fs::exists(marker)) << "a shell read the arguments";
}

TEST(Process, AWorkingFolderIsEnteredAsGivenEvenWithBlanksAndQuotes)
{
    AppHarness h;
    TempDir dir;
    // The last name would close a single-quoted path and run touch if the folder were entered
    // through a shell command.
    const char* names[] = { "plain", "two words", "it's here", "'; touch pwned; '" };
    for (const char* name : names) {
        const fs::path folder = dir / name;
        fs::create_directories(folder);
        write_program(folder / "tool", "pwd\n");
        ProcessOptions options;
        options.working_folder = folder;
        std::optional<ProcessResult> result;
        // A relative program path is found from the working folder.
        h.screen().start(await_into(run_process(h.app(), { "./tool" }, options), result));
        ASSERT_TRUE(pump_until(h, [&] { return result.has_value(); })) << name;
        ASSERT_TRUE(result->ok()) << name << ": " << result->error;
        // The path is resolved first, because the temporary folder may lie behind a symbolic link.
        EXPECT_EQ(result->output_lines, std::vector<std::string> { fs::canonical(folder).string() }) << name;
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    ProcessOptions missing;
    missing.working_folder = dir / "no such folder";
    LogCapture log;
    EXPECT_FALSE(Process::start(h.app(), { "pwd" }, missing));
}

TEST(Process, ErrorsIntoOutputKeepTheOrderWritten)
{
    AppHarness h;
    TempDir dir;
    auto program = write_program(dir / "tool",
        "echo one\n"
        "echo two >&2\n"
        "echo three\n"
        "echo four >&2\n"
        "exit 1\n");
    ProcessOptions options;
    // In one shared stream the lines keep the order of writing; two separate streams carry no
    // order between them.
    options.errors_into_output = true;
    std::optional<ProcessResult> result;
    h.screen().start(await_into(run_process(h.app(), { program.string() }, options), result));
    ASSERT_TRUE(pump_until(h, [&] { return result.has_value(); }));
    EXPECT_EQ(result->output_lines, (std::vector<std::string> { "one", "two", "three", "four" }));
    EXPECT_TRUE(result->error_lines.empty());
    EXPECT_EQ(result->exit_code, 1);
}

TEST(Process, ProgramsThatCannotStartAreErrorValues)
{
    AppHarness h;
    TempDir dir;
    // A plain stream creates the file without execute permission, so this script cannot be started
    // although its content is valid.
    std::ofstream(dir / "not_executable") << "#!/bin/sh\necho hi\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        { "nothing", {} },
        { "an empty name", { "" } },
        { "not on PATH", { "tlw-no-such-program" } },
        { "a missing path", { (dir / "missing").string() } },
        { "not executable", { (dir / "not_executable").string() } },
    };
    for (auto& c : cases) {
        LogCapture log;
        auto started = Process::start(h.app(), c.arguments);
        EXPECT_FALSE(started) << c.name;

        // The awaiting form must finish as well: a failed start becomes a result with an error
        // text, so the task is not left waiting.
        std::optional<ProcessResult> result;
        h.screen().start(await_into(run_process(h.app(), c.arguments), result));
        ASSERT_TRUE(pump_until(h, [&] { return result.has_value(); })) << c.name;
        EXPECT_FALSE(result->started()) << c.name;
        EXPECT_FALSE(result->ok()) << c.name;
        EXPECT_FALSE(result->error.empty()) << c.name;
    }
}

TEST(Process, KillAndDestructionEndTheProgramAndWhatItStarted)
{
    AppHarness h;
    TempDir dir;
    // The script starts a child of its own and tells us its id.
    auto program = write_program(dir / "parent",
        "sleep 30 &\n"
        "echo $! > \"$1\"\n"
        "echo ready\n"
        "wait\n");

    for (bool by_kill : { true, false }) {
        fs::path pid_file = dir / (by_kill ? "killed.pid" : "destroyed.pid");
        auto started = Process::start(h.app(), { program.string(), pid_file.string() });
        ASSERT_TRUE(started) << started.error();
        auto process = std::move(*started);
        std::optional<ProcessResult> exit;
        process->on_exit = [&](const ProcessResult& result) { exit = result; };
        // The script writes its child's id before it prints ready, so once a line has arrived the
        // pid file can be read.
        ASSERT_TRUE(pump_until(h, [&] { return !process->result().output_lines.empty(); }));
        auto child = read_pid(pid_file);
        ASSERT_TRUE(child);
        // Without this check, a child that had already ended by itself would pass as killed below.
        ASSERT_FALSE(process_gone(*child));

        if (by_kill) {
            process->kill();
            ASSERT_TRUE(pump_until(h, [&] { return exit.has_value(); }));
            // A program ended by a signal has no exit code of its own, so exit_code holds -1 and
            // signal tells the cause.
            EXPECT_EQ(exit->signal, SIGKILL);
            EXPECT_EQ(exit->exit_code, -1);
            EXPECT_FALSE(exit->ok());
            EXPECT_EQ(exit->output_lines, std::vector<std::string> { "ready" });
        } else {
            process.reset();
            h.step(2);
            EXPECT_FALSE(exit) << "nothing is reported once the Process went";
        }
        EXPECT_TRUE(pump_until(h, [&] { return process_gone(*child); }, 5)) << "its child outlived it";
    }
}

TEST(Process, AwaitingTaskGetsTheResultAndAFreedTaskKillsTheProgram)
{
    AppHarness h;
    std::optional<ProcessResult> result;
    h.screen().start(await_into(run_process(h.app(), { "printf", "%s\\n", "one", "two" }), result));
    EXPECT_FALSE(result) << "the task resumes in a later frame";
    ASSERT_TRUE(pump_until(h, [&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok());
    EXPECT_EQ(result->output_lines, (std::vector<std::string> { "one", "two" }));

    TempDir dir;
    // exec replaces the shell with sleep under the same id, so the id in the file is that of the
    // program that must end.
    auto program = write_program(dir / "slow", "echo $$ > \"$1\"\nexec sleep 30\n");
    auto& node = h.screen().add<Node>("waiter");
    bool resumed = false;
    // The lambda is a temporary that is gone after this statement while its coroutine runs on, so
    // captures would dangle. Parameters live in the coroutine frame instead; resumed is a
    // reference to the local above.
    node.start([](App& app, std::vector<std::string> arguments, bool& resumed) -> Task<void> {
        co_await run_process(app, std::move(arguments));
        resumed = true;
    }(h.app(), { program.string(), (dir / "slow.pid").string() }, resumed));
    ASSERT_TRUE(pump_until(h, [&] { return read_pid(dir / "slow.pid").has_value(); }));
    long pid = *read_pid(dir / "slow.pid");
    // Freeing the node takes its task along, and the destroyed wait must end the program.
    node.free_later();
    h.step();
    EXPECT_TRUE(pump_until(h, [&] { return process_gone(pid); }, 5)) << "the program outlived its task";
    // These further frames would give a coroutine that was wrongly kept the chance to resume.
    pump_for(h, 0.1);
    EXPECT_FALSE(resumed);
}

} // namespace tlw::test
