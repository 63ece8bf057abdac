/*
 * Lets one copy of a program per user hold a lock, taken with flock on a file named after the
 * program. The open descriptor is the lock: the destructor or the end of the process releases it,
 * and the file left behind means nothing.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zelvori {

std::filesystem::path SingleInstance::lockFileFor(std::string_view programName) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path dir;
    if (runtime && *runtime) {
        dir = runtime;
    } else {
        // No runtime folder: a per-user name in the temporary folder.
        dir = std::filesystem::temp_directory_path();
        return dir / (std::string(programName) + "-" + std::to_string(::getuid()) + ".lock");
    }
    return dir / (std::string(programName) + ".lock");
}

SingleInstance::SingleInstance(std::string_view programName)
    : path_(lockFileFor(programName)) {
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor and holding the
    // lock after this process ends.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Acquired;
        return;
    }
    // errno is read before close, which may overwrite it.
    state_ = errno == EWOULDBLOCK ? State::HeldByOther : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace zelvori
