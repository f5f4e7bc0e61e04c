#pragma once
// ReplayLabPull: the replay lab's cloud pull. Runs the development tree's
// tools/pull_cloud.sh with the configured shell from an argument vector
// [shell, <tree root>/tools/pull_cloud.sh], started in the tree root, so no
// command line is ever parsed by a shell and any folder name is safe.
// Standard error is joined to the output, so the log shows both in the order
// written. The program is polled by the frame loop and never blocks it; its
// end is handed back once, on the main thread in the task phase. At most one
// pull runs at a time; destroying the ReplayLabPull kills a running one.

#include "platform/Process.h"
#include "runtime/Lifetime.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class App;

class ReplayLabPull {
public:
    static constexpr std::string_view SCRIPT = "tools/pull_cloud.sh";

    // `code`: the exit code, -1 when the program could not start or was
    // killed by a signal; `output`: everything it wrote, lines joined by "\n"
    // (the start error when it could not start).
    using Done = std::function<void(int code, const std::string& output)>;

    explicit ReplayLabPull(App& app);
    ~ReplayLabPull();
    ReplayLabPull(const ReplayLabPull&) = delete;
    ReplayLabPull& operator=(const ReplayLabPull&) = delete;

    static std::vector<std::string> arguments(const std::string& shell, const std::filesystem::path& tree_root);

    // False, doing nothing, while a pull runs.
    bool start(const std::string& shell, const std::filesystem::path& tree_root, Done on_done);
    bool is_running() const { return m_running; }

private:
    void finish(int code, std::string output);

    App& m_app;
    Lifetime m_lifetime;
    std::unique_ptr<Process> m_process;
    Done m_on_done;
    bool m_running = false;
};

} // namespace tlw
