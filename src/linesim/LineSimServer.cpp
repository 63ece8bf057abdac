/*
 * Serves the daemon's clients from a single poll loop that also drives the timers. A turn accepts
 * at most one client, reads requests, hands complete lines to the request handler and sends what
 * is queued. Simulator events arrive through a sink and are only queued, so raising one never
 * removes a client. Clients are mapped by descriptor, while the simulator knows them by id. At the
 * end of a turn quiet clients are let go and idleness is judged, which ends the loop when nobody
 * needs the daemon.
 */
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
                             PollTimerService& timers, const Clock& clock, Limits limits)
    : listenFd_(listenFd),
      signalFd_(signalFd),
      line_(line),
      timers_(timers),
      clock_(clock),
      limits_(limits),
      handler_(line, phonebook,
               RequestHandler::Diagnostics{static_cast<long>(getpid()), &wakeups_}) {
    line_.setSink([this](const LineEvent& e) { onEvent(e); });
    // Starts the idle period at once, so a daemon that no client ever reaches ends too.
    reviewIdle();
}

LineSimServer::~LineSimServer() {
    // The sink and the idle timer's callback hold this, so they are taken away before the object
    // goes.
    line_.setSink({});
    timers_.stop(quietTimer_);
    timers_.stop(idleTimer_);
    for (auto& [fd, c] : clients_) ::close(fd);
}

void LineSimServer::run() {
    while (turn(true)) {
    }
}

bool LineSimServer::turn(bool wait) {
    if (signalled_ || endedIdle_) return false;
    std::vector<pollfd> fds;
    fds.reserve(clients_.size() + 2);
    fds.push_back({signalFd_, POLLIN, 0});
    // Always listened to: a full house makes room rather than leave a newcomer
    // hanging in the backlog.
    fds.push_back({listenFd_, POLLIN, 0});
    for (const auto& [fd, c] : clients_) {
        // A closing client is no longer read, only written to. poll reports errors and hang-ups
        // even when no event is asked for.
        short ev = c.closing ? 0 : POLLIN;
        if (!c.out.empty()) ev |= POLLOUT;
        fds.push_back({fd, ev, 0});
    }
    const int rc = ::poll(fds.data(), fds.size(), wait ? timers_.nextTimeoutMs() : 0);
    ++wakeups_;
    // An interrupted poll still goes on to the timers; another error ends the loop.
    if (rc < 0 && errno != EINTR) return false;
    if (rc > 0) {
        if (fds[0].revents != 0) {
            signalled_ = true;
            return false;
        }
        if ((fds[1].revents & POLLIN) != 0) accept();
        for (std::size_t i = 2; i < fds.size(); ++i) {
            // Clients are looked up anew by descriptor, as making room or reading may have removed
            // them since the poll.
            const int fd = fds[i].fd;
            auto it = clients_.find(fd);
            if (it == clients_.end() || fds[i].revents == 0) continue;
            if ((fds[i].revents & POLLIN) != 0) readFrom(fd, it->second);
            it = clients_.find(fd);
            if (it == clients_.end()) continue;
            // A hang-up that comes with input does not drop the client yet: what it sent before
            // closing is read first, and a later recv returning 0 drops it.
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
    // Collected first because flush can drop a client, and erasing it would invalidate this loop's
    // iterator.
    for (const auto& [fd, c] : clients_) {
        if (!c.out.empty()) pending.push_back(fd);
    }
    for (const int fd : pending) {
        auto it = clients_.find(fd);
        if (it != clients_.end()) flush(fd, it->second);
    }
    dropQuietClients();
    if (idleDue_) {
        idleDue_ = false;
        // A client knocking at this very moment keeps the daemon; it is taken next turn.
        if (clients_.empty() && line_.idle() && !connectionPending()) {
            endedIdle_ = true;
            return false;
        }
    }
    reviewIdle();
    return true;
}

bool LineSimServer::connectionPending() const {
    pollfd p{listenFd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// While idleness lasts a running timer is left alone, so the period counts from its beginning and
// not from the latest turn. A client or a busy line stops the timer, and the next idle period
// starts in full.
void LineSimServer::reviewIdle() {
    if (limits_.idleEndMs <= 0) return;
    if (!clients_.empty() || !line_.idle()) {
        timers_.stop(idleTimer_);
        idleTimer_ = 0;
        return;
    }
    if (idleTimer_ != 0 || idleDue_) return;
    idleTimer_ = timers_.singleShot(limits_.idleEndMs, [this] {
        idleTimer_ = 0;
        idleDue_ = true;
    });
}

// A client that subscribed to events or calls, or whose dial is unfinished, may stay silent
// without limit; both dropQuietClients and makeRoom pass it over.
bool LineSimServer::waitsByRight(const Client& c) const {
    return c.interest.events || c.interest.calls || line_.ownsUnfinishedDial(c.id);
}

// Drops the clients past their quiet limit and sets a timer for the next one due. With a limit of
// 1000, a client last active at 5000 and the time at 5400, next is 6000 and the timer runs for 600
// ms.
void LineSimServer::dropQuietClients() {
    const std::int64_t now = clock_.tickMs();
    std::vector<int> quiet;
    std::int64_t next = -1;
    for (const auto& [fd, c] : clients_) {
        if (waitsByRight(c)) continue;
        const std::int64_t due = c.lastActive + limits_.clientQuietMs;
        if (due <= now) {
            quiet.push_back(fd);
        } else if (next < 0 || due < next) {
            next = due;
        }
    }
    for (const int fd : quiet) drop(fd);
    if (next < 0) {
        timers_.stop(quietTimer_);
        quietTimer_ = 0;
        quietTimerDue_ = -1;
        return;
    }
    // Left alone while the nearest due time is unchanged, so a busy loop does not set the timer
    // anew on each turn.
    if (next == quietTimerDue_ && timers_.isActive(quietTimer_)) return;
    timers_.stop(quietTimer_);
    // Only wakes the loop: the quiet are let go at the end of every turn.
    quietTimer_ = timers_.singleShot(next - now, [] {});
    quietTimerDue_ = next;
}

// Drops the client that has been inactive longest. False means that all of them wait by right, and
// the newcomer is then turned away.
bool LineSimServer::makeRoom() {
    int quietest = -1;
    std::int64_t since = 0;
    for (const auto& [fd, c] : clients_) {
        if (waitsByRight(c)) continue;
        if (quietest < 0 || c.lastActive < since) {
            quietest = fd;
            since = c.lastActive;
        }
    }
    if (quietest < 0) return false;
    drop(quietest);
    return true;
}

void LineSimServer::accept() {
    // The new descriptor is opened before makeRoom closes an old one, so it cannot get a number
    // that is still in this turn's poll list.
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const auto peer = ras::socketPeerUid(fd);
    // The order matters: makeRoom runs last, so a client gives way only to a peer whose user was
    // accepted.
    if (!peer || !ras::peerUidAllowed(*peer, getuid()) ||
        (clients_.size() >= limits_.maxClients && !makeRoom())) {
        ::close(fd);
        return;
    }
    Client c;
    // The system reuses descriptor numbers, so ownership of dials goes by this id instead.
    c.id = nextClientId_++;
    c.lastActive = clock_.tickMs();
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
    c.lastActive = clock_.tickMs();
    c.in.append(buf, static_cast<std::size_t>(n));
    std::string line;
    // One recv may bring several requests or part of one; an unfinished line stays in c.in for a
    // later read.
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
    // With replies still queued the drop is left to flush, which does it after the last byte.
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
            // The rest stays queued, and the next turn asks poll for POLLOUT.
            if (errno == EAGAIN || errno == EINTR) return;
            drop(fd);
            return;
        }
        c.out.erase(0, static_cast<std::size_t>(n));
        if (n > 0) c.lastActive = clock_.tickMs();
    }
    // drop destroys c, so nothing may touch it afterwards.
    if (c.closing) drop(fd);
}

void LineSimServer::drop(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    const std::uint64_t id = it->second.id;
    // Taken out of the map before ownerGone, so events the line raises over this loss are not
    // queued for the lost client. The id was copied first because erasing ends the iterator.
    clients_.erase(it);
    ::close(fd);
    line_.ownerGone(id);
}

// Dial states go only to the client that owns the dial, the other kinds to those that subscribed.
// A closing client gets nothing after its last reply.
void LineSimServer::onEvent(const LineEvent& e) {
    const std::string text = RequestHandler::eventLine(e);
    for (auto& [fd, c] : clients_) {
        if (c.closing) continue;
        bool wants = false;
        switch (e.kind) {
            case LineEvent::Kind::DialState:
                wants = c.id == e.owner;
                break;
            case LineEvent::Kind::ConnectionCreated:
            case LineEvent::Kind::ConnectionEnded:
                wants = c.interest.events;
                break;
            case LineEvent::Kind::CallState:
                wants = c.interest.calls;
                break;
        }
        if (wants) queue(c, text);
    }
}

}  // namespace zelvori::linesim
