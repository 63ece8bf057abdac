#pragma once

#include <filesystem>
#include <string_view>

namespace zelvori {

// One copy of a program per user: an exclusive lock (flock) on a file in
// $XDG_RUNTIME_DIR, held for the life of the process. The system drops the lock
// when the process ends however it ends, so a crash leaves nothing stale.
class SingleInstance {
public:
    enum class State { Acquired, HeldByOther, Unavailable };

    explicit SingleInstance(std::string_view programName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Unavailable when the lock file cannot be made: the caller runs anyway.
    State state() const { return state_; }
    const std::filesystem::path& lockFile() const { return path_; }

    static std::filesystem::path lockFileFor(std::string_view programName);

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::filesystem::path path_;
};

}  // namespace zelvori
