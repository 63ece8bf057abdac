#pragma once

#include <filesystem>
#include <string_view>

namespace zelvori {

// One copy of a program per user: an exclusive lock on a file in
// $XDG_RUNTIME_DIR (the settings folder when that is unset). The kernel drops
// the lock when the process ends, however it ends.
class SingleInstanceLock {
public:
    enum class State { Acquired, HeldElsewhere, Unavailable };

    explicit SingleInstanceLock(std::string_view programName);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Unavailable: no lock file could be made; the caller decides whether to run.
    State state() const { return state_; }
    const std::filesystem::path& file() const { return file_; }

    static std::filesystem::path lockFile(std::string_view programName);

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::filesystem::path file_;
};

}  // namespace zelvori
