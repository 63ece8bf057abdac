/*
 * Serves one connection at a time on a background thread that sleeps in poll() on the listening
 * socket and on a pipe. start() opens both before it launches the thread; stop() writes to the
 * pipe, joins the thread and only then closes them. The request heads are shared with the test
 * under a mutex and the request count is atomic.
 */
#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace zelvori::test {

HttpTestServer::HttpTestServer(std::string statusLine) : status_(std::move(statusLine)) {}

HttpTestServer::HttpTestServer(Responder responder) : responder_(std::move(responder)) {}

HttpTestServer::~HttpTestServer() {
    // Destroying a std::thread that is still joinable ends the program, so the thread must be
    // joined first.
    stop();
}

bool HttpTestServer::start() {
    if (running()) return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 on the first start lets the system pick a free port. getsockname() below reads the
    // choice back into port_, so a later start asks for the same one.
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        ::close(fd);
        return false;
    }
    // Set only once the socket and the pipe both exist, because running() is judged by this field.
    // The thread gets copies of the descriptors and does not read the members.
    listenFd_ = fd;
    thread_ = std::thread([this, fd, w = wake_[0]] { serve(fd, w); });
    return true;
}

void HttpTestServer::stop() {
    if (!running()) return;
    (void)!::write(wake_[1], "x", 1);
    // Joining before the closes keeps the thread from polling a descriptor that is closed or
    // already reused. A request in progress is finished first.
    thread_.join();
    ::close(listenFd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    listenFd_ = -1;
    wake_[0] = wake_[1] = -1;
}

std::vector<std::string> HttpTestServer::heads() const {
    std::lock_guard<std::mutex> g(mu_);
    return heads_;
}

void HttpTestServer::serve(int listenFd, int wakeFd) {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Checked before the listening socket, so a stop takes precedence over connections still
        // waiting.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        // Read the request head (up to the blank line), waiting at most a second.
        std::string head;
        char buf[1024];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (head.find("\r\n\r\n") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{c, POLLIN, 0};
            // Short waits of 100 ms let the loop look at the deadline again when a client sends
            // nothing. A head cut short by the deadline or a closed connection is still recorded
            // and answered.
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            head.append(buf, static_cast<std::size_t>(n));
        }
        // Counted before the answer goes out: the client may act on it at once.
        {
            std::lock_guard<std::mutex> g(mu_);
            heads_.push_back(head);
        }
        // Raised after the head is stored, so a test that sees a count of n finds at least n
        // heads.
        ++requests_;
        // The lock is already released here, so a responder may call heads() without blocking
        // itself.
        const Answer a = responder_ ? responder_(head) : Answer{status_, {}};
        const std::string answer = a.statusLine +
                                   "\r\nContent-Length: " + std::to_string(a.body.size()) +
                                   "\r\nConnection: close\r\n\r\n" + a.body;
        (void)!::write(c, answer.data(), answer.size());
        ::close(c);
    }
}

}  // namespace zelvori::test
