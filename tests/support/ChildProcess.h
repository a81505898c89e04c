#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Another program run by a test (the shipped game, for tests that play it end to end):
// its standard output can be read, its standard error goes to a file, and it can be
// killed outright. A child still running when this goes away is killed and reaped, so a
// failed assertion leaves no process behind.
class ChildProcess {
  public:
    // `argv[0]` is the program's path. Nothing when it could not be started.
    static std::optional<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::string& stderrPath,
                                             bool captureStdout = false);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Becomes readable (for poll) when the child has ended.
    int exitFd() const { return pidFd_; }
    // SIGKILL, then waits for the end. True when the signal ended it (it had not ended
    // on its own before).
    bool Kill();
    // Reads the captured output to its end and waits for the child, at most
    // `timeoutSeconds` (then it is killed). The exit code, or 128 + the signal that
    // ended it, or nothing on the timeout.
    std::optional<int> Wait(int timeoutSeconds, std::string* output = nullptr);

  private:
    ChildProcess(pid_t pid, int pidFd, int outFd) : pid_(pid), pidFd_(pidFd), outFd_(outFd) {}
    int Reap();

    pid_t pid_ = -1;
    int pidFd_ = -1;
    int outFd_ = -1;
    std::optional<int> status_;
    bool killedBySignal_ = false;
};

}  // namespace testing_support
