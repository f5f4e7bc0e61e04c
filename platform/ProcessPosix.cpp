// The POSIX side of Process (Linux, Android): posix_spawn with pipes, a
// process group of its own, and waitpid without blocking.
#include "platform/Process.h"

#include "runtime/Log.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tlw {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    ~Pipe()
    {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
    }
};

bool open_pipe(Pipe& pipe)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    pipe.read = ends[0];
    pipe.write = ends[1];
    return ::fcntl(pipe.read, F_SETFL, ::fcntl(pipe.read, F_GETFL) | O_NONBLOCK) == 0;
}

} // namespace

Result<void> Process::native_spawn()
{
    Pipe output;
    Pipe errors;
    const bool joined = m_options.errors_into_output;
    if (!open_pipe(output) || (!joined && !open_pipe(errors)))
        return make_error(strf("pipe: %s", std::strerror(errno)));

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.write, 1);
    posix_spawn_file_actions_adddup2(&actions, joined ? output.write : errors.write, 2);
    // The child changes folder before it runs the program; glibc reports a
    // folder it cannot enter as the spawn's error.
    const std::string folder = m_options.working_folder.string();
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // Its own process group (so that it and its children end together), the
    // default signal dispositions and an empty signal mask.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (auto& argument : m_arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    bool search_path = m_arguments[0].find('/') == std::string::npos;
    int code = search_path ? ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
                           : ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (code != 0)
        return make_error(std::strerror(code));

    m_pid = pid;
    m_output.handle = std::exchange(output.read, -1);
    m_errors.handle = std::exchange(errors.read, -1);
    return {}; // the write ends close with the Pipes, so the reads see the end
}

Process::ReadOutcome Process::native_read(intptr_t handle, std::string& into)
{
    char buffer[16384];
    ssize_t got;
    do {
        got = ::read(static_cast<int>(handle), buffer, sizeof(buffer));
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        into.assign(buffer, static_cast<size_t>(got));
        return ReadOutcome::DATA;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return ReadOutcome::NOTHING_WAITING;
    return ReadOutcome::CLOSED;
}

bool Process::native_try_wait()
{
    if (m_reaped)
        return true;
    int status = 0;
    pid_t done = ::waitpid(static_cast<pid_t>(m_pid), &status, WNOHANG);
    if (done == 0)
        return false;
    m_reaped = true;
    if (done < 0) {
        Log::warn("[Process] lost track of %s: %s", m_arguments[0].c_str(), std::strerror(errno));
        return true;
    }
    if (WIFEXITED(status))
        m_result.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_result.signal = WTERMSIG(status);
    return true;
}

void Process::native_kill_and_reap()
{
    if (m_reaped)
        return;
    ::kill(-static_cast<pid_t>(m_pid), SIGKILL); // the whole group
    ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(static_cast<pid_t>(m_pid), &status, 0);
    } while (done < 0 && errno == EINTR);
    m_reaped = true;
    if (done > 0 && WIFEXITED(status))
        m_result.exit_code = WEXITSTATUS(status);
    else if (done > 0 && WIFSIGNALED(status))
        m_result.signal = WTERMSIG(status);
}

void Process::native_close(intptr_t& handle)
{
    if (handle >= 0)
        ::close(static_cast<int>(handle));
    handle = -1;
}

} // namespace tlw
