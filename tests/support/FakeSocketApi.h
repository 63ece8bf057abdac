#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/SocketApi.h"

namespace zelvori::test {

// A scripted socket layer. Sockets are numbered from 100; the test decides
// what connects, what arrives, and posts notifications with notify().
class FakeSocketApi final : public SocketApi {
public:
    struct Selection {
        SocketMessageSink* sink = nullptr;
        unsigned message = 0;
        long mask = 0;
    };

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

    // Posts a notification for s as the layer would; false when s is not selected.
    bool notify(SocketId s, std::uint16_t event, std::uint16_t error = 0);

    // Script.
    std::map<std::string, std::uint32_t> hosts;  // names that resolve
    bool failCreate = false;
    bool failConnect = false;
    bool failBind = false;
    bool failSelect = false;
    bool failSend = false;
    std::deque<SocketId> pendingAccepts;                   // accept() hands these out
    std::map<SocketId, std::deque<std::string>> incoming;  // each entry one recv
    std::map<SocketId, long> recvResult;                   // when no data queued (default -1)
    std::map<SocketId, SocketAddress> local, peer;

    // Record.
    SocketId nextSocket = 100;
    std::vector<SocketId> created;
    std::set<SocketId> open;
    std::vector<SocketId> closedSockets;
    std::map<SocketId, std::vector<std::string>> sent;  // each entry one send call
    std::map<SocketId, Selection> selections;
    struct ConnectCall {
        SocketId s;
        std::uint32_t ip;
        std::uint16_t port;
        std::int64_t timeoutMs;
    };
    std::vector<ConnectCall> connects;
    std::vector<std::size_t> recvSizes;
};

}  // namespace zelvori::test
