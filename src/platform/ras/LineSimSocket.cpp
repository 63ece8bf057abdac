/*
 * Works out where the socket lives, vets the folder and the peer, and opens the client's
 * connection. No state is kept between calls, and the descriptor connectUnixSocket returns is the
 * caller's to close.
 */
#include "platform/ras/LineSimSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/PrivateFolder.h"

namespace zelvori::ras {

std::filesystem::path lineSimSocketDir() {
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    // An unset, empty or relative value falls through to /tmp, where uid 1000 gets
    // /tmp/zelvori-1000.
    if (rt != nullptr && rt[0] == '/') return std::filesystem::path(rt) / "zelvori";
    return std::filesystem::path("/tmp") / ("zelvori-" + std::to_string(getuid()));
}

std::filesystem::path lineSimSocketPath() {
    return lineSimSocketDir() / "linesim.sock";
}

bool prepareSocketDir(const std::filesystem::path& dir, std::string& error) {
    return preparePrivateFolder(dir, error);
}

std::optional<uid_t> socketPeerUid(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
        return std::nullopt;
    }
    return cred.uid;
}

bool peerUidAllowed(uid_t peer, uid_t self) {
    return peer == self;
}

int connectUnixSocket(const std::filesystem::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string p = path.string();
    // sun_path is a fixed array, 108 bytes on Linux: a path of 107 bytes fits with its terminating
    // zero, a longer one is refused, not cut.
    if (p.size() >= sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace zelvori::ras
