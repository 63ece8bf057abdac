/*
 * Opens a per-user file and takes a non-blocking flock on it; the open descriptor carries the lock
 * until the destructor closes it. The outcome is settled once, in the constructor.
 */
#include "platform/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/Registry.h"

namespace zelvori {
namespace fs = std::filesystem;

fs::path SingleInstanceLock::lockFile(std::string_view programName) {
    fs::path dir;
    // An unset, empty or relative value falls through to the settings folder.
    if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt != nullptr && *rt == '/') {
        dir = rt;
    } else {
        dir = Registry::defaultPath().parent_path();
    }
    return dir / ("Halvenic-" + std::string(programName) + ".lock");
}

SingleInstanceLock::SingleInstanceLock(std::string_view programName)
    : file_(lockFile(programName)) {
    std::error_code ec;
    // The error is not examined: if the folder is still absent, open fails and the state stays
    // Unavailable.
    fs::create_directories(file_.parent_path(), ec);
    // CLOEXEC: a program started by this one must not inherit, and so keep, the lock.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Acquired;
        return;
    }
    // Must come before close, which may overwrite errno.
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace zelvori
