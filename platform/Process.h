#pragma once
// Process: an external program started from an argument vector, never
// through a shell: arguments[0] is the program (looked up on PATH when it has
// no slash) and every argument reaches it exactly as given. Its standard input
// is empty; its standard output and standard error are read without blocking
// by a poll of the frame loop and split into lines (a trailing "\r" dropped).
// Lines and the exit reach on_output_line and on_exit in the task phase.
// ProcessOptions can start it in another folder and join standard error to
// standard output.
//
// Destroying the Process kills the program and everything it started (its
// own process group) unless ProcessOptions says to leave it running. To await
// a program from a Task, see ProcessWait (run_process).
//
// The OS side lives in ProcessPosix.cpp; another system adds its own file.

#include "runtime/Lifetime.h"
#include "runtime/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tlw {

class App;

struct ProcessResult {
    int exit_code = -1; // the program's exit status; -1 when it did not exit by itself
    int signal = 0; // the signal that ended it, 0 when none did
    std::vector<std::string> output_lines; // standard output
    std::vector<std::string> error_lines; // standard error
    std::string error; // why it could not start; empty when it did

    bool started() const { return error.empty(); }
    bool ok() const { return started() && signal == 0 && exit_code == 0; }
};

struct ProcessOptions {
    // Leaves the program running when the Process goes (a launcher such as
    // xdg-open, whose work outlives its caller).
    bool keep_running_when_destroyed = false;
    // The folder the program starts in; empty for the caller's own. A
    // relative program path is then found from that folder. A folder that
    // cannot be entered makes the start fail.
    std::filesystem::path working_folder;
    // Standard error goes into the same pipe as standard output, so that
    // output_lines (and on_output_line) hold both in the order they were
    // written; error_lines then stay empty.
    bool errors_into_output = false;
};

class Process {
public:
    // The Process must not outlive the App.
    static Result<std::unique_ptr<Process>> start(App& app, std::vector<std::string> arguments, ProcessOptions options = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool is_running() const { return !m_finished; }
    int64_t id() const { return m_pid; }
    const std::vector<std::string>& arguments() const { return m_arguments; }
    // Lines so far; the exit code and signal once it has finished.
    const ProcessResult& result() const { return m_result; }
    // Ends the program and its process group at once.
    void kill();

    std::function<void(const std::string& line)> on_output_line;
    std::function<void(const ProcessResult&)> on_exit; // once, after the last line

private:
    struct Stream {
        intptr_t handle = -1;
        std::string partial;
        bool open() const { return handle >= 0; }
    };
    enum class ReadOutcome { DATA, NOTHING_WAITING, CLOSED };

    Process(App& app, std::vector<std::string> arguments, ProcessOptions options);
    void poll();
    void read_stream(Stream& stream, std::vector<std::string>& lines, std::vector<std::string>* fresh);
    void take_line(std::string line, std::vector<std::string>& lines, std::vector<std::string>* fresh);

    // OS side.
    Result<void> native_spawn();
    static ReadOutcome native_read(intptr_t handle, std::string& into);
    bool native_try_wait(); // true once exited; fills exit_code and signal
    void native_kill_and_reap();
    static void native_close(intptr_t& handle);

    Lifetime m_lifetime;
    App& m_app;
    std::vector<std::string> m_arguments;
    ProcessOptions m_options;
    int64_t m_pid = -1;
    Stream m_output;
    Stream m_errors;
    ProcessResult m_result;
    bool m_reaped = false; // the OS has reported the exit
    bool m_finished = false; // the exit and every line have been collected
};

} // namespace tlw
