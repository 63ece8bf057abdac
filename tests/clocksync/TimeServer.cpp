/*
 * Runs a small TCP server for the tests on a thread of its own. The constructor opens the
 * listening socket and starts the thread, which accepts connections one at a time and handles each
 * according to the mode. The destructor raises a stop flag that the loops check between short
 * polls, then joins the thread. Counters and flag are atomic because the test thread uses them
 * meanwhile.
 */
#include "TimeServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace zelvori::test {
namespace {

// Binds to port 0 so that the system picks a free port, which getsockname then reads back. The
// caller owns the returned descriptor.
int listenLoopback(std::uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0) {
        close(fd);
        throw std::runtime_error("bind/listen");
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

std::uint16_t unusedLocalPort() {
    std::uint16_t port = 0;
    close(listenLoopback(port));
    return port;
}

TimeServer::TimeServer(Mode mode, std::string reply, int delayMs)
    : mode_(mode), reply_(std::move(reply)), delayMs_(delayMs) {
    // Listening starts before the thread does, so port() is valid once the constructor returns and
    // an early client waits in the queue.
    listenFd_ = listenLoopback(port_);
    thread_ = std::thread([this] { run(); });
}

TimeServer::TimeServer(std::vector<std::string> pieces, int gapMs)
    : mode_(Mode::Pieces), pieces_(std::move(pieces)), delayMs_(gapMs) {
    listenFd_ = listenLoopback(port_);
    thread_ = std::thread([this] { run(); });
}

TimeServer::~TimeServer() {
    stop_ = true;
    // Joined before the close, because the thread still polls and accepts on listenFd_.
    thread_.join();
    close(listenFd_);
}

void TimeServer::run() {
    std::vector<int> kept;
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms timeout bounds how long a stop request goes unnoticed.
        if (poll(&p, 1, 20) <= 0) continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        if (mode_ == Mode::Silent) {
            // Held until the server stops: closing it would look to the client like an answer with
            // no bytes.
            kept.push_back(fd);
        } else {
            serve(fd);
        }
    }
    for (int fd : kept) close(fd);
}

void TimeServer::serve(int fd) {
    switch (mode_) {
        case Mode::Reply:
            if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
            // Without MSG_NOSIGNAL, a client that has already gone would raise SIGPIPE and end the
            // whole test program.
            if (!reply_.empty()) (void)!::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            break;
        case Mode::Pieces: {
            // Each piece leaves in a segment of its own, a pause after the
            // last, so that the peer reads them one by one.
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            for (const std::string& piece : pieces_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
                (void)!::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
            }
            break;
        }
        case Mode::Flood: {
            const std::string junk(4096, '\xA5');
            while (!stop_) {
                pollfd p{fd, POLLOUT, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                // MSG_DONTWAIT keeps a full send buffer from blocking the thread, so stop_ is
                // still seen. Any error but EAGAIN means the connection is finished.
                const ssize_t n = ::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno != EAGAIN) break;
                if (n > 0) flooded_ += n;
            }
            break;
        }
        // CloseAtOnce ends up here and goes straight to the close below.
        default:
            break;
    }
    close(fd);
}

}  // namespace zelvori::test
