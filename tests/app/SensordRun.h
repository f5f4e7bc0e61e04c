#pragma once
// SensordRun: the external sensor service zysb-sensord started by a test on a
// source (a camera-replay folder or a recorded skeleton .csv) and a channel
// prefix, its output into a file. The test may stop it (SIGSTOP: it neither
// writes frames nor beats its heartbeat, as a hung service) and let it go on
// (SIGCONT). It is ended when the run is destroyed.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace tlw::test {

class SensordRun {
public:
    SensordRun(const std::filesystem::path& source, const std::filesystem::path& log, const std::string& channel_prefix)
    {
        std::string program = TLW_SENSORD;
        std::string source_text = source.string();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("ZYSB_CHANNEL_PREFIX", channel_prefix.c_str(), 1);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            char* argv[] = { program.data(), source_text.data(), nullptr };
            ::execv(argv[0], argv);
            ::_exit(127);
        }
    }
    ~SensordRun() { end(); }
    SensordRun(const SensordRun&) = delete;
    SensordRun& operator=(const SensordRun&) = delete;

    bool started() const { return m_pid > 0; }
    void stop()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGSTOP);
    }
    void go_on()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
    }
    // Asks it to close its channel (SIGTERM), killing it if it has not ended within 5 s.
    void end()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGCONT);
        ::kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::waitpid(m_pid, nullptr, WNOHANG) != m_pid) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

} // namespace tlw::test
