#pragma once

#include <map>

#include "platform/FdWatcher.h"
#include "platform/SocketApi.h"

namespace zelvori {

// The socket layer on POSIX sockets. Readability reported by the event loop
// becomes the notifications the control expects: accept on a listening
// socket, read while data waits, close (once) when the peer has closed or the
// connection failed. As with the original layer, a read notification is not
// repeated until the socket has been read from.
class PosixSocketApi final : public SocketApi {
public:
    // Sends give up when the peer takes nothing for this long.
    static constexpr int kSendTimeoutSeconds = 5;

    explicit PosixSocketApi(FdWatcher& watcher) : watcher_(watcher) {}
    ~PosixSocketApi() override;

    std::optional<std::uint32_t> resolveIPv4(const std::string& host) override;
    SocketId createTcp() override;
    bool connect(SocketId s, std::uint32_t ip, std::uint16_t port, std::int64_t timeoutMs) override;
    bool bindAny(SocketId s, std::uint16_t port) override;
    bool listen(SocketId s, int backlog) override;
    SocketId accept(SocketId listening) override;
    long recv(SocketId s, char* buffer, std::size_t size) override;
    long send(SocketId s, const char* data, std::size_t size) override;
    void close(SocketId s) override;
    std::optional<SocketAddress> localAddress(SocketId s) override;
    std::optional<SocketAddress> peerAddress(SocketId s) override;
    bool asyncSelect(SocketId s, SocketMessageSink* sink, unsigned message, long mask) override;

private:
    struct Registration {
        SocketMessageSink* sink = nullptr;
        unsigned message = 0;
        long mask = 0;
    };
    void watch(SocketId s);
    void onReadable(SocketId s);
    void post(const Registration& r, SocketId s, std::uint16_t event, int error = 0);

    FdWatcher& watcher_;
    std::map<SocketId, Registration> selected_;
};

}  // namespace zelvori
