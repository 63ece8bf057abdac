#pragma once

// Mounts for tests that run in a mount namespace of their own (see
// OwnNamespace.h): a small tmpfs, a folder made read-only, a disk filled up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace zelvori::test {

// A mount of the test's namespace, gone with the object.
class Mount {
public:
    Mount(const std::filesystem::path& source, const std::filesystem::path& target,
          const char* type, unsigned long flags, const char* options)
        : target_(target) {
        ok_ = ::mount(source.c_str(), target.c_str(), type, flags, options) == 0;
    }
    ~Mount() {
        if (ok_) ::umount2(target_.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool ok() const { return ok_; }

private:
    std::filesystem::path target_;
    bool ok_ = false;
};

// A small tmpfs on `folder` ("64k").
inline std::unique_ptr<Mount> tmpfsOn(const std::filesystem::path& folder, const char* size) {
    std::filesystem::create_directories(folder);
    const std::string options = std::string("size=") + size;
    return std::make_unique<Mount>("tmpfs", folder, "tmpfs", 0, options.c_str());
}

// `folder` read-only from here on, through a bind mount over itself.
inline std::unique_ptr<Mount> readOnly(const std::filesystem::path& folder) {
    auto bind = std::make_unique<Mount>(folder, folder, nullptr, MS_BIND, nullptr);
    if (bind->ok() &&
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ADD_FAILURE() << "cannot make " << folder << " read-only";
    }
    return bind;
}

// Fills the file system of `folder` (with the file "filler") until it has
// no byte left.
inline void fill(const std::filesystem::path& folder) {
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string chunk(4096, 'x');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    while (::write(fd, chunk.data(), 1) > 0) {
    }
    ::close(fd);
}

// Runs the test again inside `unshare -rm`; skips it where no namespace can
// be made, and ends the outer run once the inner one is checked.
#define ZELVORI_RUN_IN_OWN_MOUNT_NAMESPACE()                                          \
    do {                                                                              \
        std::string whyNot;                                                           \
        const auto where = ::zelvori::test::runInOwnNamespace("-rm", whyNot);         \
        if (where == ::zelvori::test::Namespace::Unavailable) GTEST_SKIP() << whyNot; \
        if (where == ::zelvori::test::Namespace::RanInside) return;                   \
    } while (false)

}  // namespace zelvori::test
