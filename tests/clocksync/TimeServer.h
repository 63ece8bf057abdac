#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace zelvori::test {

// A TIME server on 127.0.0.1 (a free port) on its own thread, serving every
// connection the same way until it is destroyed.
class TimeServer {
public:
    enum class Mode {
        Reply,        // send `reply` (after `delayMs`), then close
        Silent,       // accept and say nothing, keeping the connection open
        CloseAtOnce,  // accept and close without a byte
        Flood,        // send garbage as fast as the peer takes it
        Pieces,       // send `pieces` one by one, `delayMs` apart, then close
    };

    explicit TimeServer(Mode mode, std::string reply = {}, int delayMs = 0);
    // A reply cut into pieces, each sent on its own after a pause of gapMs.
    TimeServer(std::vector<std::string> pieces, int gapMs);
    ~TimeServer();
    TimeServer(const TimeServer&) = delete;
    TimeServer& operator=(const TimeServer&) = delete;

    std::uint16_t port() const { return port_; }
    int connections() const { return connections_.load(); }
    long long floodedBytes() const { return flooded_.load(); }

private:
    void run();
    void serve(int fd);

    Mode mode_;
    std::string reply_;
    std::vector<std::string> pieces_;
    int delayMs_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<long long> flooded_{0};
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
std::uint16_t unusedLocalPort();

// A good four-byte reply cut as TCP may deliver it: 2 + 2 and 1 + 1 + 1 + 1.
inline std::vector<std::vector<std::string>> replyInPieces(const std::string& reply) {
    return {{reply.substr(0, 2), reply.substr(2)},
            {reply.substr(0, 1), reply.substr(1, 1), reply.substr(2, 1), reply.substr(3)}};
}

}  // namespace zelvori::test
