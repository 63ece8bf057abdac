#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zelvori {

// A socket handle as the socket control's callers see it: 32-bit, -1 for none.
using SocketId = std::int32_t;
constexpr SocketId kNoSocket = -1;

// Notification events, as the low 16 bits of a notification's lParam.
constexpr std::uint16_t kFdRead = 1;
constexpr std::uint16_t kFdWrite = 2;
constexpr std::uint16_t kFdOob = 4;
constexpr std::uint16_t kFdAccept = 8;
constexpr std::uint16_t kFdConnect = 16;
constexpr std::uint16_t kFdClose = 32;
// Connected and accepted sockets ask for read, write, out-of-band, connect and close.
constexpr long kConnectedMask = kFdRead | kFdWrite | kFdOob | kFdConnect | kFdClose;  // 55
// A listening socket asks for connect and accept.
constexpr long kListeningMask = kFdAccept | kFdConnect;  // 24

// Where socket notifications go: a message number, the socket as wParam and
// the event (low 16 bits) with an error code (high 16 bits) as lParam.
class SocketMessageSink {
public:
    virtual ~SocketMessageSink() = default;
    virtual void socketMessage(unsigned message, SocketId socket, std::uint32_t lParam) = 0;
};

// An IPv4 address in host byte order with a port.
struct SocketAddress {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
};

// The socket layer under the socket control: TCP over IPv4 with
// notifications delivered as messages, the way the control expects them.
class SocketApi {
public:
    virtual ~SocketApi() = default;

    // A dotted IPv4 text first; otherwise the host name's first IPv4 address.
    virtual std::optional<std::uint32_t> resolveIPv4(const std::string& host) = 0;
    virtual SocketId createTcp() = 0;
    // Blocks until the connection stands, fails, or timeoutMs have passed.
    virtual bool connect(SocketId s, std::uint32_t ip, std::uint16_t port,
                         std::int64_t timeoutMs) = 0;
    virtual bool bindAny(SocketId s, std::uint16_t port) = 0;
    virtual bool listen(SocketId s, int backlog) = 0;
    // kNoSocket when no connection could be accepted.
    virtual SocketId accept(SocketId listening) = 0;
    // Bytes read, 0 at the peer's close, -1 on error or when nothing is there.
    virtual long recv(SocketId s, char* buffer, std::size_t size) = 0;
    // Bytes sent, or -1.
    virtual long send(SocketId s, const char* data, std::size_t size) = 0;
    virtual void close(SocketId s) = 0;
    virtual std::optional<SocketAddress> localAddress(SocketId s) = 0;
    virtual std::optional<SocketAddress> peerAddress(SocketId s) = 0;
    // Asks for the events in mask on s to be posted to sink as `message`;
    // mask 0 cancels. Returns false when the request cannot be made.
    virtual bool asyncSelect(SocketId s, SocketMessageSink* sink, unsigned message, long mask) = 0;
};

}  // namespace zelvori
