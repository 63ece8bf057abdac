#pragma once

#include "platform/ProcessIdentity.h"

namespace zelvori {

// Tells when one process has ended, whatever ended it (a crash, SIGKILL, a
// normal exit), without being its parent. Where the kernel offers a process
// descriptor (pidfd) the event loop can wait on fd(), which turns readable at
// the end; without one, alive() asks /proc each time.
class ProcessExitWatch {
public:
    explicit ProcessExitWatch(const ProcessIdentity& who);
    ~ProcessExitWatch();
    ProcessExitWatch(const ProcessExitWatch&) = delete;
    ProcessExitWatch& operator=(const ProcessExitWatch&) = delete;

    // Readable once the process has ended; -1 when there is no descriptor.
    int fd() const { return pidfd_; }
    bool alive() const;

private:
    ProcessIdentity who_;
    int pidfd_ = -1;
    bool goneAtStart_ = false;
};

}  // namespace zelvori
