/*
 * Turns poll() into a small callback loop: each pass polls a snapshot of the watched descriptors,
 * then looks every ready one up again, so callbacks may watch or unwatch while it runs.
 */
#include "PollFdWatcher.h"

#include <poll.h>

#include <chrono>
#include <vector>

namespace zelvori::test {

void PollFdWatcher::watchReadable(int fd, std::function<void()> onReadable) {
    watched_[fd] = std::move(onReadable);
}

void PollFdWatcher::unwatch(int fd) {
    watched_.erase(fd);
}

int PollFdWatcher::runOnce(int timeoutMs) {
    std::vector<pollfd> fds;
    for (const auto& [fd, cb] : watched_) fds.push_back({fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return 0;
    int ran = 0;
    for (const pollfd& p : fds) {
        if (p.revents == 0) continue;
        auto it = watched_.find(p.fd);  // an earlier callback may have unwatched it
        if (it == watched_.end()) continue;
        // The copy keeps the function alive if the callback unwatches its own descriptor.
        auto cb = it->second;
        cb();
        ++ran;
    }
    return ran;
}

bool PollFdWatcher::runUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // Slices of 20 ms get done() checked again even when no descriptor turns readable.
        runOnce(20);
    }
    return true;
}

}  // namespace zelvori::test
