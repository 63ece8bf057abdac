/*
 * Carries IPv4 TCP traffic over blocking sockets and turns readability into one-shot
 * notifications. asyncSelect stores a registration and arms the watcher; when the socket turns
 * readable, onReadable disarms it, works out which event applies and posts that to the sink. A
 * later accept or recv arms it again, so a sink that does neither hears nothing more. Addresses
 * and ports are in host byte order everywhere outside the sockaddr structures.
 */
#include "platform/PosixSocketApi.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace zelvori {
namespace {

sockaddr_in toSockaddr(std::uint32_t ip, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

bool setNonBlocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

// Socket 0 means "no socket" or "every socket" to the control's callers, and
// 1 and 2 are the standard streams; keep sockets above them.
int aboveStandardStreams(int fd) {
    if (fd < 0 || fd > 2) return fd;
    // F_DUPFD_CLOEXEC picks the lowest free descriptor from 3 up; if that fails, the caller gets
    // -1, as from a failed socket call.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

std::optional<SocketAddress> fromSockaddr(const sockaddr_storage& st) {
    if (st.ss_family != AF_INET) return std::nullopt;
    sockaddr_in a{};
    std::memcpy(&a, &st, sizeof a);
    return SocketAddress{ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
}

}  // namespace

// The watcher's callbacks hold this object's pointer, so none may stay behind. The watcher must
// therefore outlive this object.
PosixSocketApi::~PosixSocketApi() {
    for (const auto& [s, r] : selected_) watcher_.unwatch(s);
}

std::optional<std::uint32_t> PosixSocketApi::resolveIPv4(const std::string& host) {
    in_addr a{};
    // A dotted address is converted directly, without a name lookup that could block.
    if (inet_pton(AF_INET, host.c_str(), &a) == 1) return ntohl(a.s_addr);
    if (host.empty()) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || res == nullptr)
        return std::nullopt;
    std::optional<std::uint32_t> ip;
    // The first IPv4 entry wins; its address is copied out before the list is freed.
    for (addrinfo* p = res; p != nullptr; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in sa{};
            std::memcpy(&sa, p->ai_addr, sizeof sa);
            ip = ntohl(sa.sin_addr.s_addr);
            break;
        }
    }
    freeaddrinfo(res);
    return ip;
}

SocketId PosixSocketApi::createTcp() {
    const int fd = aboveStandardStreams(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd < 0) return kNoSocket;
    timeval tv{kSendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    return fd;
}

bool PosixSocketApi::connect(SocketId s, std::uint32_t ip, std::uint16_t port,
                             std::int64_t timeoutMs) {
    const sockaddr_in a = toSockaddr(ip, port);
    if (!setNonBlocking(s, true)) return false;
    bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    // EINPROGRESS means the handshake goes on in the background; another error is final.
    if (!ok && errno == EINPROGRESS) {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
        for (;;) {
            // Recomputed on each pass, so signals do not stretch the limit: with 5000 ms allowed
            // and a signal after 2000, the next poll gets about 3000.
            const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
            if (left <= 0) break;
            pollfd p{s, POLLOUT, 0};
            const int n = poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                // A failed connection also ends the poll, so only SO_ERROR tells success from
                // refusal.
                int err = 0;
                socklen_t len = sizeof err;
                ok = getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
            break;
        }
    }
    // Blocking mode comes back even after a failure, hence the call stands before ok; send depends
    // on it.
    return setNonBlocking(s, false) && ok;
}

bool PosixSocketApi::bindAny(SocketId s, std::uint16_t port) {
    // A program restarted on the same port should not wait out TIME_WAIT.
    const int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = toSockaddr(INADDR_ANY, port);
    return ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
}

bool PosixSocketApi::listen(SocketId s, int backlog) {
    return ::listen(s, backlog) == 0;
}

SocketId PosixSocketApi::accept(SocketId listening) {
    // Non-blocking: a connection announced and then reset must not hang the loop.
    int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    fd = aboveStandardStreams(fd);
    if (fd < 0) return kNoSocket;
    // The new socket must block, or send would fail at once on a full buffer instead of waiting
    // out its timeout.
    setNonBlocking(fd, false);
    timeval tv{kSendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // Arms the watch that onReadable took away, so the next waiting connection is announced.
    if (auto it = selected_.find(listening); it != selected_.end()) watch(listening);
    return fd;
}

long PosixSocketApi::recv(SocketId s, char* buffer, std::size_t size) {
    // Never waits: with nothing to read the result is -1, and 0 means the peer has closed.
    const ssize_t n = ::recv(s, buffer, size, MSG_DONTWAIT);
    // Reading re-enables the read notification.
    if (selected_.count(s) != 0) watch(s);
    return static_cast<long>(n);
}

// Returns the full size or -1; after -1 part of the data may already have gone out. The send
// timeout applies to each system call, not to the whole buffer.
long PosixSocketApi::send(SocketId s, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end
        // the program.
        const ssize_t n = ::send(s, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

void PosixSocketApi::close(SocketId s) {
    // Must precede the close: the system may hand the same number to a new socket at once, which
    // would inherit the old registration.
    if (selected_.erase(s) != 0) watcher_.unwatch(s);
    if (s >= 0) ::close(s);
}

std::optional<SocketAddress> PosixSocketApi::localAddress(SocketId s) {
    sockaddr_storage st{};
    socklen_t len = sizeof st;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&st), &len) != 0) return std::nullopt;
    return fromSockaddr(st);
}

std::optional<SocketAddress> PosixSocketApi::peerAddress(SocketId s) {
    sockaddr_storage st{};
    socklen_t len = sizeof st;
    if (getpeername(s, reinterpret_cast<sockaddr*>(&st), &len) != 0) return std::nullopt;
    return fromSockaddr(st);
}

bool PosixSocketApi::asyncSelect(SocketId s, SocketMessageSink* sink, unsigned message, long mask) {
    if (s < 0) return false;
    if (mask == 0 || sink == nullptr) {
        if (selected_.erase(s) != 0) watcher_.unwatch(s);
        return true;
    }
    // The type itself is not used; the query only rejects descriptors that are not open sockets.
    int type = 0;
    socklen_t len = sizeof type;
    if (getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &len) != 0) return false;
    // accept is called only when a connection is announced, and must not
    // block when it has gone again by then.
    if ((mask & kFdAccept) != 0 && !setNonBlocking(s, true)) return false;
    selected_[s] = Registration{sink, message, mask};
    watch(s);
    return true;
}

void PosixSocketApi::watch(SocketId s) {
    // The callback captures only the socket number and looks the registration up when it runs, so
    // a replaced sink or mask takes effect without arming again.
    watcher_.watchReadable(s, [this, s] { onReadable(s); });
}

void PosixSocketApi::post(const Registration& r, SocketId s, std::uint16_t event, int error) {
    if ((r.mask & event) == 0) return;
    // Event in the low 16 bits, error in the high: event 1 with error 104 gives 0x00680001.
    const auto lParam =
        static_cast<std::uint32_t>(event) | (static_cast<std::uint32_t>(error & 0xFFFF) << 16);
    r.sink->socketMessage(r.message, s, lParam);
}

void PosixSocketApi::onReadable(SocketId s) {
    auto it = selected_.find(s);
    if (it == selected_.end()) {
        watcher_.unwatch(s);
        return;
    }
    // A copy, because the sink may close or reselect the socket during the call and so change the
    // map entry. The watch is dropped before posting for a similar reason: a recv inside the sink
    // arms it again, and a later unwatch would undo that.
    const Registration r = it->second;
    // Until the socket is read from (or accepted on), say nothing more.
    watcher_.unwatch(s);
    if ((r.mask & kFdAccept) != 0) {
        post(r, s, kFdAccept);
        return;
    }
    char probe = 0;
    // Peeking leaves the byte in place for the sink's own recv, while still telling data from an
    // orderly close (0) and from an error.
    const ssize_t n = ::recv(s, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
        post(r, s, kFdRead);
    } else if (n == 0) {
        post(r, s, kFdClose);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        // The wake-up brought nothing to report, so no recv will follow to arm the watch; it is
        // done here.
        if (selected_.count(s) != 0) watch(s);
    } else {
        post(r, s, kFdClose, errno);
    }
}

}  // namespace zelvori
