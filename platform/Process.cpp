#include "platform/Process.h"

#include "runtime/App.h"
#include "runtime/Log.h"

namespace tlw {

Result<std::unique_ptr<Process>> Process::start(App& app, std::vector<std::string> arguments, ProcessOptions options)
{
    if (arguments.empty() || arguments[0].empty())
        return make_error("no program to start");
    std::unique_ptr<Process> process(new Process(app, std::move(arguments), options));
    auto spawned = process->native_spawn();
    if (!spawned) {
        Log::warn("[Process] cannot start %s: %s", process->m_arguments[0].c_str(), spawned.error().c_str());
        return make_error(strf("cannot start %s: %s", process->m_arguments[0].c_str(), spawned.error().c_str()));
    }
    app.add_poll(process->m_lifetime.observe(), [raw = process.get()] { raw->poll(); });
    return process;
}

Process::Process(App& app, std::vector<std::string> arguments, ProcessOptions options)
    : m_app(app)
    , m_arguments(std::move(arguments))
    , m_options(options)
{
}

Process::~Process()
{
    m_lifetime.end();
    if (!m_finished && m_pid > 0 && !m_options.keep_running_when_destroyed)
        native_kill_and_reap();
    native_close(m_output.handle);
    native_close(m_errors.handle);
}

void Process::kill()
{
    if (!m_finished && m_pid > 0)
        native_kill_and_reap();
    // The next poll collects what is left in the pipes and reports the exit.
}

void Process::poll()
{
    if (m_finished)
        return;
    auto fresh = std::make_shared<std::vector<std::string>>();
    read_stream(m_output, m_result.output_lines, fresh.get());
    read_stream(m_errors, m_result.error_lines, nullptr);
    bool exited = native_try_wait();
    if (exited) {
        // Everything the program wrote before it exited is in the pipes now.
        read_stream(m_output, m_result.output_lines, fresh.get());
        read_stream(m_errors, m_result.error_lines, nullptr);
        for (Stream* stream : { &m_output, &m_errors }) {
            if (!stream->partial.empty())
                take_line(std::move(stream->partial), stream == &m_output ? m_result.output_lines : m_result.error_lines,
                    stream == &m_output ? fresh.get() : nullptr);
            stream->partial.clear();
            native_close(stream->handle);
        }
        m_finished = true;
    }
    if (fresh->empty() && !exited)
        return;
    // Handed over in the task phase, outside the poll.
    m_app.scheduler().add_timer(m_lifetime.observe(), 0, [this, fresh, exited] {
        auto alive = m_lifetime.observe();
        for (const auto& line : *fresh) {
            if (!on_output_line)
                break;
            on_output_line(line);
            if (alive.expired())
                return;
        }
        if (exited && on_exit)
            on_exit(m_result);
    });
}

void Process::read_stream(Stream& stream, std::vector<std::string>& lines, std::vector<std::string>* fresh)
{
    if (!stream.open())
        return;
    for (;;) {
        std::string chunk;
        ReadOutcome outcome = native_read(stream.handle, chunk);
        if (outcome == ReadOutcome::NOTHING_WAITING)
            return;
        if (outcome == ReadOutcome::CLOSED) {
            native_close(stream.handle);
            return;
        }
        stream.partial += chunk;
        size_t start = 0;
        for (size_t end; (end = stream.partial.find('\n', start)) != std::string::npos; start = end + 1)
            take_line(stream.partial.substr(start, end - start), lines, fresh);
        stream.partial.erase(0, start);
    }
}

void Process::take_line(std::string line, std::vector<std::string>& lines, std::vector<std::string>* fresh)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (fresh)
        fresh->push_back(line);
    lines.push_back(std::move(line));
}

} // namespace tlw
