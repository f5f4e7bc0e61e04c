#pragma once
// ProcessWait: an external program awaited from a Task.
//   ProcessResult r = co_await run_process(app, { "unzip", "-l", path });
// The program starts when the task awaits it and the task resumes after it
// exited and its last line was read. When the awaiting task is destroyed (its
// node freed) the program and its process group are killed and the task never
// resumes. A program that cannot start resumes the task with result.error set.

#include "platform/Process.h"
#include "runtime/Task.h"

#include <coroutine>
#include <memory>
#include <optional>

namespace tlw {

class [[nodiscard]] ProcessWait {
public:
    // Overloads rather than a default argument: g++ 12 destroys a default
    // argument of a non-trivial type twice inside a co_await expression.
    ProcessWait(App& app, std::vector<std::string> arguments);
    ProcessWait(App& app, std::vector<std::string> arguments, ProcessOptions options);
    ProcessWait(ProcessWait&& other) noexcept;
    ProcessWait& operator=(ProcessWait&&) = delete;
    ~ProcessWait();

    bool await_ready() const noexcept { return false; }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        begin(detail::context_of(h), h);
    }
    ProcessResult await_resume();

private:
    void begin(const TaskContext& context, std::coroutine_handle<> h);

    App* m_app;
    std::vector<std::string> m_arguments;
    ProcessOptions m_options;
    std::unique_ptr<Process> m_process;
    std::optional<ProcessResult> m_result;
};

inline ProcessWait run_process(App& app, std::vector<std::string> arguments)
{
    return ProcessWait(app, std::move(arguments));
}

inline ProcessWait run_process(App& app, std::vector<std::string> arguments, ProcessOptions options)
{
    return ProcessWait(app, std::move(arguments), std::move(options));
}

} // namespace tlw
