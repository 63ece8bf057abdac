#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvori::test {

// A program started in the background (no shell), its output discarded. The
// destructor kills it if it still runs.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool running();
    // The exit code once it ended within the time, polling with short waits.
    std::optional<int> waitExit(int timeoutMs);
    void kill(int signal);

private:
    pid_t pid_ = -1;
    std::optional<int> exit_;
};

}  // namespace zelvori::test
