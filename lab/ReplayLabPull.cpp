/*
 * Runs one external script at a time and reports its end through a callback. start() sets the
 * running flag, and both outcomes, a failed start and an exit, reach finish() through a zero-delay
 * timer. So the callback does not run inside start() or inside the Process's own exit call.
 */
#include "lab/ReplayLabPull.h"

#include "runtime/App.h"

namespace tlw {

ReplayLabPull::ReplayLabPull(App& app)
    : m_app(app)
{
}

// The pending timers observe this lifetime; ending it first keeps them from calling finish() on a
// destroyed object.
ReplayLabPull::~ReplayLabPull() { m_lifetime.end(); }

std::vector<std::string> ReplayLabPull::arguments(const std::string& shell, const std::filesystem::path& tree_root)
{
    return { shell, (tree_root / SCRIPT).string() };
}

bool ReplayLabPull::start(const std::string& shell, const std::filesystem::path& tree_root, Done on_done)
{
    if (m_running)
        return false;
    m_running = true;
    m_on_done = std::move(on_done);
    ProcessOptions options;
    options.working_folder = tree_root;
    options.errors_into_output = true;
    auto started = Process::start(m_app, arguments(shell, tree_root), options);
    if (!started) {
        // Copied out because `started` is gone when the timer fires. Until then is_running() stays
        // true.
        std::string error = started.error();
        m_app.scheduler().add_timer(m_lifetime.observe(), 0, [this, error] { finish(-1, error); });
        return true;
    }
    m_process = std::move(*started);
    m_process->on_exit = [this](const ProcessResult& result) {
        std::string output;
        for (const std::string& line : result.output_lines)
            output += (output.empty() ? "" : "\n") + line;
        // A signal overrides the exit code: signal 9 gives -1, while signal 0 with exit code 3
        // gives 3.
        const int code = result.signal == 0 ? result.exit_code : -1;
        // The Process is still inside this call; it is let go on the next turn.
        m_app.scheduler().add_timer(m_lifetime.observe(), 0,
            [this, code, output = std::move(output)]() mutable { finish(code, std::move(output)); });
    };
    return true;
}

void ReplayLabPull::finish(int code, std::string output)
{
    m_process.reset();
    m_running = false;
    // The callback is moved out and the running flag already cleared, so it may call start() again
    // without its new callback being overwritten here.
    Done done = std::move(m_on_done);
    m_on_done = nullptr;
    if (done)
        done(code, output);
}

} // namespace tlw
