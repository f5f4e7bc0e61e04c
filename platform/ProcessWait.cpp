/*
 * Starts an external program when the awaiting coroutine suspends, and holds its outcome until
 * that coroutine resumes. A failed start and a normal exit both store m_result before they call
 * schedule_resume, which is why await_resume can count on a result being there.
 */
#include "platform/ProcessWait.h"

#include <cassert>

namespace tlw {

ProcessWait::ProcessWait(App& app, std::vector<std::string> arguments)
    : m_app(&app)
    , m_arguments(std::move(arguments))
{
}

ProcessWait::ProcessWait(App& app, std::vector<std::string> arguments, ProcessOptions options)
    : m_app(&app)
    , m_arguments(std::move(arguments))
    , m_options(std::move(options))
{
}

ProcessWait::ProcessWait(ProcessWait&& other) noexcept
    : m_app(other.m_app)
    , m_arguments(std::move(other.m_arguments))
    , m_options(other.m_options)
    , m_result(std::move(other.m_result))
{
    // The exit callback set in begin captures this, so a move after that point would leave the
    // callback writing to the old object.
    assert(!other.m_process && "a ProcessWait cannot move while it waits");
}

// The Process goes with the awaiting task's frame, killing the program.
ProcessWait::~ProcessWait() = default;

void ProcessWait::begin(const TaskContext& context, std::coroutine_handle<> h)
{
    // The arguments are moved into the process, so one object can start its program only once.
    auto started = Process::start(*m_app, std::move(m_arguments), m_options);
    if (!started) {
        ProcessResult failed;
        failed.error = started.error();
        m_result = std::move(failed);
        schedule_resume(context, h);
        return;
    }
    m_process = std::move(*started);
    // on_exit runs from a timer owned by the Process, so never after it went.
    m_process->on_exit = [this, context, h](const ProcessResult& result) {
        m_result = result;
        schedule_resume(context, h);
    };
}

ProcessResult ProcessWait::await_resume()
{
    assert(m_result && "a ProcessWait resumed without a result");
    return std::move(*m_result);
}

} // namespace tlw
