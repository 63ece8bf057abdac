/*
 * Plays the socket layer from scripted maps, queues and failure flags, and records what its
 * callers do. A socket enters `open` through createTcp() or accept() and leaves it in close(),
 * which also ends its notifications. Data moves only when a caller asks: recv() drains what the
 * test queued and send() stores what it is given. asyncSelect() registers the sink that notify()
 * later calls directly, on the caller's stack.
 */
#include "FakeSocketApi.h"

#include <algorithm>
#include <cstring>

namespace zelvori::test {

std::optional<std::uint32_t> FakeSocketApi::resolveIPv4(const std::string& host) {
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a < 256 &&
        b < 256 && c < 256 && d < 256) {
        return (a << 24) | (b << 16) | (c << 8) | d;
    }
    auto it = hosts.find(host);
    if (it == hosts.end()) return std::nullopt;
    return it->second;
}

SocketId FakeSocketApi::createTcp() {
    if (failCreate) return kNoSocket;
    const SocketId s = nextSocket++;
    created.push_back(s);
    open.insert(s);
    return s;
}

bool FakeSocketApi::connect(SocketId s, std::uint32_t ip, std::uint16_t port,
                            std::int64_t timeoutMs) {
    connects.push_back({s, ip, port, timeoutMs});
    return !failConnect;
}

bool FakeSocketApi::bindAny(SocketId, std::uint16_t) {
    return !failBind;
}
bool FakeSocketApi::listen(SocketId, int) {
    return true;
}

SocketId FakeSocketApi::accept(SocketId) {
    if (pendingAccepts.empty()) return kNoSocket;
    const SocketId s = pendingAccepts.front();
    pendingAccepts.pop_front();
    open.insert(s);
    return s;
}

long FakeSocketApi::recv(SocketId s, char* buffer, std::size_t size) {
    recvSizes.push_back(size);
    auto& q = incoming[s];
    // With nothing queued the scripted result is returned, so a test can set 0 for a closed peer,
    // as BSD sockets report it, or leave the default -1.
    if (q.empty()) {
        auto it = recvResult.find(s);
        return it == recvResult.end() ? -1 : it->second;
    }
    std::string& front = q.front();
    // A chunk larger than the buffer is delivered in pieces: "abcdef" read with size 4 gives
    // "abcd", then "ef". Two chunks are never joined in one call.
    const std::size_t n = std::min(size, front.size());
    std::memcpy(buffer, front.data(), n);
    front.erase(0, n);
    if (front.empty()) q.pop_front();
    return static_cast<long>(n);
}

long FakeSocketApi::send(SocketId s, const char* data, std::size_t size) {
    if (failSend) return -1;
    sent[s].emplace_back(data, size);
    return static_cast<long>(size);
}

void FakeSocketApi::close(SocketId s) {
    closedSockets.push_back(s);
    open.erase(s);
    selections.erase(s);
}

std::optional<SocketAddress> FakeSocketApi::localAddress(SocketId s) {
    auto it = local.find(s);
    if (it == local.end()) return std::nullopt;
    return it->second;
}

std::optional<SocketAddress> FakeSocketApi::peerAddress(SocketId s) {
    auto it = peer.find(s);
    if (it == peer.end()) return std::nullopt;
    return it->second;
}

bool FakeSocketApi::asyncSelect(SocketId s, SocketMessageSink* sink, unsigned message, long mask) {
    // Deselecting comes before the failSelect check, so it succeeds even when selecting is set to
    // fail.
    if (mask == 0 || sink == nullptr) {
        selections.erase(s);
        return true;
    }
    if (failSelect) return false;
    selections[s] = {sink, message, mask};
    return true;
}

bool FakeSocketApi::notify(SocketId s, std::uint16_t event, std::uint16_t error) {
    auto it = selections.find(s);
    if (it == selections.end()) return false;
    // Copied because the sink may close or reselect the socket during the call, which would erase
    // or change the map entry.
    const Selection sel = it->second;
    sel.sink->socketMessage(sel.message, s,
                            static_cast<std::uint32_t>(event) | (std::uint32_t{error} << 16));
    return true;
}

}  // namespace zelvori::test
