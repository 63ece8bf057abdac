#include "linesim/LineSimServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/ras/LineSimSocket.h"

namespace zelvori::linesim {

LineSimServer::LineSimServer(int listenFd, int signalFd, LineSimulator& line, Phonebook& phonebook,
                             PollTimerService& timers)
    : listenFd_(listenFd),
      signalFd_(signalFd),
      line_(line),
      timers_(timers),
      handler_(line, phonebook, RequestHandler::Diagnostics{static_cast<long>(getpid()), &wakeups_}) {
    line_.setSink([this](const LineEvent& e) { onEvent(e); });
}

LineSimServer::~LineSimServer() {
    line_.setSink({});
    for (auto& [fd, c] : clients_) ::close(fd);
}

void LineSimServer::run() {
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({signalFd_, POLLIN, 0});
        fds.push_back({listenFd_, static_cast<short>(clients_.size() < kMaxClients ? POLLIN : 0), 0});
        for (const auto& [fd, c] : clients_) {
            short ev = c.closing ? 0 : POLLIN;
            if (!c.out.empty()) ev |= POLLOUT;
            fds.push_back({fd, ev, 0});
        }
        const int rc = ::poll(fds.data(), fds.size(), timers_.nextTimeoutMs());
        ++wakeups_;
        if (rc < 0 && errno != EINTR) return;
        if (rc > 0) {
            if (fds[0].revents != 0) return;
            if ((fds[1].revents & POLLIN) != 0) accept();
            for (std::size_t i = 2; i < fds.size(); ++i) {
                const int fd = fds[i].fd;
                auto it = clients_.find(fd);
                if (it == clients_.end() || fds[i].revents == 0) continue;
                if ((fds[i].revents & POLLIN) != 0) readFrom(fd, it->second);
                it = clients_.find(fd);
                if (it == clients_.end()) continue;
                if ((fds[i].revents & (POLLERR | POLLNVAL)) != 0 ||
                    ((fds[i].revents & POLLHUP) != 0 && (fds[i].revents & POLLIN) == 0)) {
                    drop(fd);
                    continue;
                }
                if (!it->second.out.empty()) flush(fd, it->second);
            }
        }
        timers_.runDue();
        // Events raised by the timers wait in the clients' queues.
        std::vector<int> pending;
        for (const auto& [fd, c] : clients_) {
            if (!c.out.empty()) pending.push_back(fd);
        }
        for (const int fd : pending) {
            auto it = clients_.find(fd);
            if (it != clients_.end()) flush(fd, it->second);
        }
    }
}

void LineSimServer::accept() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const auto peer = ras::socketPeerUid(fd);
    if (!peer || !ras::peerUidAllowed(*peer, getuid()) || clients_.size() >= kMaxClients) {
        ::close(fd);
        return;
    }
    Client c;
    c.id = nextClientId_++;
    clients_.emplace(fd, std::move(c));
}

void LineSimServer::readFrom(int fd, Client& c) {
    char buf[16384];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        drop(fd);
        return;
    }
    if (n < 0) return;
    c.in.append(buf, static_cast<std::size_t>(n));
    std::string line;
    while (!c.closing && c.in.next(line)) {
        if (line.size() > ras::proto::kMaxRequestLine) {
            queue(c, "ERR 87");
            c.closing = true;
            break;
        }
        queue(c, handler_.handle(c.id, c.interest, line));
    }
    if (!c.closing && c.in.overflowed()) {
        // No valid request is this long: answer once and hang up on the client.
        queue(c, "ERR 87");
        c.closing = true;
    }
    if (clients_.count(fd) != 0 && c.closing && c.out.empty()) drop(fd);
}

void LineSimServer::queue(Client& c, const std::string& line) {
    if (c.out.size() + line.size() + 1 > kMaxQueuedOutput) {
        // A client that does not read its replies is not allowed to grow the daemon.
        c.closing = true;
        c.out.clear();
        return;
    }
    c.out += line;
    c.out += '\n';
}

void LineSimServer::flush(int fd, Client& c) {
    while (!c.out.empty()) {
        const ssize_t n = ::send(fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) return;
            drop(fd);
            return;
        }
        c.out.erase(0, static_cast<std::size_t>(n));
    }
    if (c.closing) drop(fd);
}

void LineSimServer::drop(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    const std::uint64_t id = it->second.id;
    clients_.erase(it);
    ::close(fd);
    line_.ownerGone(id);
}

void LineSimServer::onEvent(const LineEvent& e) {
    const std::string text = RequestHandler::eventLine(e);
    for (auto& [fd, c] : clients_) {
        if (c.closing) continue;
        bool wants = false;
        switch (e.kind) {
            case LineEvent::Kind::DialState: wants = c.id == e.owner; break;
            case LineEvent::Kind::ConnectionCreated:
            case LineEvent::Kind::ConnectionEnded: wants = c.interest.events; break;
            case LineEvent::Kind::CallState: wants = c.interest.calls; break;
        }
        if (wants) queue(c, text);
    }
}

}  // namespace zelvori::linesim
