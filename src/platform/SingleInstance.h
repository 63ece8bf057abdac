#pragma once

#include <filesystem>
#include <string>

namespace zelvori {

// One running copy of a program per user: an flock on "<name>.lock" in
// $XDG_RUNTIME_DIR (or a per-user file in the temporary folder when that is
// not set). The lock goes with the process, however it ends.
class SingleInstance {
public:
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another copy holds the lock (or the lock file cannot be made).
    bool acquired() const { return fd_ >= 0; }
    // True when the lock is held elsewhere, as opposed to the file failing.
    bool heldElsewhere() const { return heldElsewhere_; }
    const std::filesystem::path& path() const { return path_; }

    static std::filesystem::path lockPath(const std::string& name);

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace zelvori
