#include "platform/ProcessExitWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zelvori {

namespace {
int openPidfd(int pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}
}  // namespace

ProcessExitWatch::ProcessExitWatch(const ProcessIdentity& who) : who_(who) {
    pidfd_ = openPidfd(who.pid);
    if (pidfd_ >= 0) ::fcntl(pidfd_, F_SETFD, FD_CLOEXEC);
    // The descriptor names whichever process has the id now. Asked after it
    // was opened, /proc tells whether that is still the one meant: if it had
    // ended before, its id could by now belong to a stranger.
    if (processIdentity(who.pid) != who) goneAtStart_ = true;
}

ProcessExitWatch::~ProcessExitWatch() {
    if (pidfd_ >= 0) ::close(pidfd_);
}

bool ProcessExitWatch::alive() const {
    if (goneAtStart_) return false;
    if (pidfd_ >= 0) {
        pollfd p{pidfd_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }
    return processIdentity(who_.pid) == who_;
}

}  // namespace zelvori
