#pragma once
// AppRun: the real `trillowen` executable started with arguments on a private
// data folder and sensing channels of its own, its output into a file; the
// process is killed if it is still running when the run is destroyed. The
// channel prefix gets the process's id appended, unless the run shares its
// channels with a sensor service the test started on that very prefix.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tlw::test {

enum class ChannelPrefix { PER_PROCESS, AS_GIVEN };

class AppRun {
public:
    AppRun(const std::filesystem::path& private_data, const std::filesystem::path& log, std::vector<std::string> arguments,
        const std::string& channel_prefix, ChannelPrefix form = ChannelPrefix::PER_PROCESS)
    {
        arguments.insert(arguments.begin(), TLW_TRILLOWEN_PATH);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("TLW_PRIVATE_DATA", private_data.c_str(), 1);
            const std::string prefix
                = form == ChannelPrefix::AS_GIVEN ? channel_prefix : channel_prefix + std::to_string(::getpid()) + "_";
            ::setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            std::vector<char*> argv;
            for (auto& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~AppRun() { kill(); }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    // The exit code once it ended by itself within `seconds`; -1 otherwise.
    int wait(double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

} // namespace tlw::test
