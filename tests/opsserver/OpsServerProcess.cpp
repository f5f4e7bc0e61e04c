/*
 * Starts the server as a child process with its output and errors on one pipe, and learns address
 * and port by reading that pipe until the listening line appears. The same reader later empties
 * the pipe while stop() waits for the exit.
 */
#include "tests/opsserver/OpsServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>

namespace tlw::test {

OpsServerProcess::OpsServerProcess(const std::filesystem::path& data, std::vector<std::string> extra)
{
    std::vector<std::string> arguments = { TLW_OPSSERVER_PATH, "serve", "--data", data.string(), "--host", "127.0.0.1",
        "--port", "0" };
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    int pipe_ends[2];
    // Close-on-exec keeps the pipe's own descriptors out of the server; the copies made by dup2
    // lose the flag and stay open as 1 and 2.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(pipe_ends[1], 1);
        ::dup2(pipe_ends[1], 2);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    // With the parent's writing end closed, a read can report the end of output once no process
    // holds that end any more.
    m_out = pipe_ends[0];
    read_output(30.0, true);
}

OpsServerProcess::~OpsServerProcess()
{
    stop();
}

void OpsServerProcess::read_output(double seconds, bool until_listening)
{
    static const std::regex LISTENING(R"(\[opsserver\] listening on (https?://[^:]+:(\d+)))");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (m_out >= 0 && std::chrono::steady_clock::now() < deadline) {
        if (until_listening) {
            std::smatch found;
            if (std::regex_search(m_output, found, LISTENING)) {
                m_url = found[1];
                m_port = std::stoi(found[2]);
                return;
            }
        }
        pollfd waiting { m_out, POLLIN, 0 };
        // The short wait of 100 ms lets the loop look at its deadline even when the server is
        // silent.
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        char buffer[4096];
        ssize_t got = ::read(m_out, buffer, sizeof buffer);
        if (got <= 0)
            break;
        m_output.append(buffer, static_cast<size_t>(got));
    }
}

std::unique_ptr<httplib::Client> OpsServerProcess::client() const
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
    client->set_read_timeout(10, 0);
    return client;
}

int OpsServerProcess::stop()
{
    // A second call ends here, such as the destructor's after an explicit stop(). It matters
    // because kill() with -1 would signal every process it may reach.
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    int code = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // Keeps emptying the pipe: a server blocked on a full one could never exit.
        read_output(0.05, false);
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
    }
    if (code == -1 && ::waitpid(m_pid, &status, WNOHANG) == 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    read_output(0.5, false);
    if (m_out >= 0)
        ::close(m_out);
    m_out = -1;
    m_pid = -1;
    return code;
}

} // namespace tlw::test
