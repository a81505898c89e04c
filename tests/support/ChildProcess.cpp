/*
 * Runs a program as a child process and follows it through a pid file descriptor and, when asked,
 * a pipe on its standard output. Start hands back an owner of both descriptors; Wait polls them
 * until the pipe is closed and the child has ended. Wait, Kill and the destructor all collect the
 * exit status through Reap, which stores it, so waitpid is not repeated on an id the system may
 * have given away.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace testing_support {

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                const std::string& stderrPath, bool captureStdout) {
    if (argv.empty())
        return std::nullopt;
    int pipeFds[2] = {-1, -1};
    if (captureStdout && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made by dup2 stays open across exec, while both original pipe ends are
    // close-on-exec and vanish from the child.
    if (captureStdout)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, reading the pipe would never reach its end.
    if (captureStdout)
        ::close(pipeFds[1]);
    if (spawned != 0) {
        if (captureStdout)
            ::close(pipeFds[0]);
        return std::nullopt;
    }
    // glibc's header declares pidfd_open without C linkage; the system call is the same.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        if (captureStdout)
            ::close(pipeFds[0]);
        return std::nullopt;
    }
    return ChildProcess(pid, pidFd, captureStdout ? pipeFds[0] : -1);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_),
      pidFd_(other.pidFd_),
      outFd_(other.outFd_),
      status_(other.status_),
      killedBySignal_(other.killedBySignal_) {
    // The destructor of the moved-from object still runs: with -1 everywhere it neither kills the
    // child nor closes descriptors that now belong to this one.
    other.pid_ = -1;
    other.pidFd_ = -1;
    other.outFd_ = -1;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_)
        Kill();
    if (pidFd_ >= 0)
        ::close(pidFd_);
    if (outFd_ >= 0)
        ::close(outFd_);
}

int ChildProcess::Reap() {
    if (!status_) {
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        // Exit code 3 gives 3, SIGKILL (9) gives 137. A program that itself exits with 137 gives
        // the same number, so killedBySignal_ is kept apart.
        status_ = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
        killedBySignal_ = WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL;
    }
    return *status_;
}

bool ChildProcess::Kill() {
    if (status_)
        return false;
    // Not reaped yet, so the id is still this child's.
    ::kill(pid_, SIGKILL);
    Reap();
    return killedBySignal_;
}

std::optional<int> ChildProcess::Wait(int timeoutSeconds, std::string* output) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool ended = status_.has_value();
    while (outFd_ >= 0 || !ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // The time left is cut to whole milliseconds, so with 0.4 ms left this is already the
        // timeout.
        if (left <= 0) {
            Kill();
            return std::nullopt;
        }
        pollfd fds[2] = {{pidFd_, POLLIN, 0}, {outFd_, POLLIN, 0}};
        const int n = ::poll(fds, outFd_ >= 0 ? 2 : 1, static_cast<int>(left));
        if (n < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            ended = true;
        // Any event counts, not only POLLIN: once the writers are gone poll may report just
        // POLLHUP, and the read returning 0 is what closes the pipe.
        if (outFd_ >= 0 && fds[1].revents) {
            char buffer[4096];
            const ssize_t got = ::read(outFd_, buffer, sizeof buffer);
            if (got > 0) {
                if (output)
                    output->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(outFd_);
                outFd_ = -1;
            }
        }
    }
    return Reap();
}

}  // namespace testing_support
