#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/FdWatcher.h"

namespace zelvori::test {

// An event loop of its own for tests that use real sockets without Qt.
class PollFdWatcher final : public FdWatcher {
public:
    void watchReadable(int fd, std::function<void()> onReadable) override;
    void unwatch(int fd) override;

    // Waits up to timeoutMs for readable descriptors and runs their callbacks
    // once; returns how many ran.
    int runOnce(int timeoutMs);
    // Runs until done() holds or timeoutMs of real time have passed.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    bool watching(int fd) const { return watched_.count(fd) != 0; }

private:
    std::map<int, std::function<void()>> watched_;
};

}  // namespace zelvori::test
